#include "platform/gpu/GlShader.h"

namespace platform::gl {
namespace {

// Positions arrive in the device's own conventions and are turned into the library's
// here: y is flipped so the top row of a target is stored first, the picture moves half
// a pixel so whole coordinates are pixel centres, and depth 0..1 becomes -1..1.
// Lit programs work out each vertex's colour as the fixed-function pipeline does, in
// world space (the view is a rigid one, so distances and angles are the same as in eye
// space): the material's emissive part, its ambient part under the ambient light and
// each light's ambient, and the vertex colour as the diffuse part under each light,
// by the angle to the light. A point light lights nothing beyond its range. Alpha is
// the vertex's own.
const char* kVertexSource = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_diffuse;
layout(location = 3) in vec2 a_texcoord;
#if UNITS
layout(location = 4) in int a_unit;
flat out int v_unit;
#endif
uniform mat4 u_world;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec2 u_pixelOffset;
SHADING out vec4 v_color;
out vec2 v_texcoord;
#if FOG
out float v_eyeDepth;
#endif

#if LIT
uniform mat3 u_normalMatrix;
uniform bool u_normalize;
uniform vec4 u_ambient;
uniform vec4 u_materialAmbient;
uniform vec4 u_materialEmissive;
uniform int u_lightCount;
uniform vec4 u_lightDiffuse[LIGHTS];
uniform vec4 u_lightAmbient[LIGHTS];
uniform vec4 u_lightPosition[LIGHTS];     // w 1 for a point light
uniform vec3 u_lightDirection[LIGHTS];    // towards a directional light
uniform vec4 u_lightAttenuation[LIGHTS];  // a0, a1, a2, range

vec4 LightVertex(vec4 diffuse, vec3 world)
{
    vec3 n = u_normalMatrix * a_normal;
    float len = length(n);
    if (u_normalize && len > 0.0)
        n /= len;
    vec3 c = u_materialEmissive.rgb + u_materialAmbient.rgb * u_ambient.rgb;
    for (int i = 0; i < u_lightCount; ++i) {
        vec3 l = u_lightDirection[i];
        float attenuation = 1.0;
        if (u_lightPosition[i].w > 0.5) {
            vec3 d = u_lightPosition[i].xyz - world;
            float dist = length(d);
            if (dist > u_lightAttenuation[i].w)
                continue;
            l = dist > 0.0 ? d / dist : vec3(0.0);
            float fade = u_lightAttenuation[i].x + dist * (u_lightAttenuation[i].y + dist * u_lightAttenuation[i].z);
            attenuation = fade > 0.0 ? 1.0 / fade : 1.0;
        }
        c += attenuation * (u_materialAmbient.rgb * u_lightAmbient[i].rgb + diffuse.rgb * u_lightDiffuse[i].rgb * max(dot(n, l), 0.0));
    }
    return vec4(clamp(c, 0.0, 1.0), diffuse.a);
}
#else
vec4 LightVertex(vec4 diffuse, vec3 world) { return diffuse; }
#endif

void main()
{
    vec4 world = u_world * vec4(a_position, 1.0);
    vec4 eye = u_view * world;
    vec4 c = u_projection * eye;
    gl_Position = vec4(c.x + c.w * u_pixelOffset.x, -c.y + c.w * u_pixelOffset.y, 2.0 * c.z - c.w, c.w);
    v_color = LightVertex(a_diffuse, world.xyz);
    v_texcoord = a_texcoord;
#if UNITS
    v_unit = a_unit;
#endif
#if FOG
    v_eyeDepth = eye.z;
#endif
}
)";

// COLOR_SOURCE and ALPHA_SOURCE are expressions of `diffuse` and `texel`; ALPHA_PASSES
// compares the alpha byte with the reference. A program of several units samples the
// unit its vertex names, the same over each triangle.
const char* kFragmentSource = R"(
SHADING in vec4 v_color;
in vec2 v_texcoord;
#if UNITS
flat in int v_unit;
uniform sampler2D u_samplers[UNITS];
vec4 UnitTexel(vec2 at) { return texture(u_samplers[v_unit], at); }
#else
uniform sampler2D u_sampler;
#endif
#if ALPHA_TEST
uniform float u_alphaRef;
#endif
#if FOG
in float v_eyeDepth;
uniform vec3 u_fogColor;
uniform float u_fogStart, u_fogEnd;
#endif
out vec4 o_color;

void main()
{
    vec4 diffuse = v_color;
#if TEXTURED && UNITS
    vec4 texel = UnitTexel(v_texcoord);
#elif TEXTURED
    vec4 texel = texture(u_sampler, v_texcoord);
#endif
    vec4 c = COLOR_SOURCE;
    vec4 a = ALPHA_SOURCE;
    vec4 colour = vec4(c.rgb, a.a);
#if ALPHA_TEST
    float alphaByte = floor(colour.a * 255.0 + 0.5);
    if (!(ALPHA_PASSES))
        discard;
#endif
#if FOG
    float range = u_fogEnd - u_fogStart;
    float f = range != 0.0 ? clamp((u_fogEnd - v_eyeDepth) / range, 0.0, 1.0) : 1.0;
    colour.rgb = mix(u_fogColor, colour.rgb, f);
#endif
    o_color = colour;
}
)";

const char* SourceExpression(StageSource s)
{
    switch (s) {
    case StageSource::Diffuse: return "diffuse";
    case StageSource::Texel: return "texel";
    case StageSource::Modulate: return "texel * diffuse";
    case StageSource::TexelSquared: return "texel * texel";
    case StageSource::DiffuseSquared: return "diffuse * diffuse";
    }
    return "diffuse";
}

const char* AlphaComparison(int func)
{
    static const char* const kCompare[] = {"true",
                                           "false",
                                           "alphaByte < u_alphaRef",
                                           "alphaByte == u_alphaRef",
                                           "alphaByte <= u_alphaRef",
                                           "alphaByte > u_alphaRef",
                                           "alphaByte != u_alphaRef",
                                           "alphaByte >= u_alphaRef"};
    return func >= 1 && func <= 7 ? kCompare[func] : kCompare[0];
}

bool UsesTexel(StageSource s) { return s == StageSource::Texel || s == StageSource::Modulate || s == StageSource::TexelSquared; }

std::string Header(const ShaderVariant& v)
{
    std::string h;
    h += std::string("#define SHADING ") + (v.flat ? "flat" : "") + "\n";
    h += std::string("#define FOG ") + (v.fog ? "1" : "0") + "\n";
    h += std::string("#define LIT ") + (v.lit ? "1" : "0") + "\n";
    h += "#define LIGHTS " + std::to_string(kShaderLights) + "\n";
    h += "#define UNITS " + std::to_string(v.units ? kShaderUnits : 0) + "\n";
    h += std::string("#define TEXTURED ") + (UsesTexel(v.color) || UsesTexel(v.alpha) ? "1" : "0") + "\n";
    h += std::string("#define COLOR_SOURCE ") + SourceExpression(v.color) + "\n";
    h += std::string("#define ALPHA_SOURCE ") + SourceExpression(v.alpha) + "\n";
    h += std::string("#define ALPHA_TEST ") + (v.alphaFunc ? "1" : "0") + "\n";
    h += std::string("#define ALPHA_PASSES ") + AlphaComparison(v.alphaFunc) + "\n";
    return h;
}

GLuint Compile(GLenum kind, const std::string& header, const char* body, std::string& error)
{
    GLuint shader = glCreateShader(kind);
    const char* parts[] = {header.c_str(), body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

StageSource Shader_StageSource(uint32_t op, uint32_t arg1, uint32_t arg2)
{
    auto of = [](uint32_t arg) { return arg == 2 ? StageSource::Texel : StageSource::Diffuse; };
    switch (op) {
    case 2: return of(arg1);
    case 3: return of(arg2);
    case 4: {
        int textures = (arg1 == 2) + (arg2 == 2);
        return textures == 2 ? StageSource::TexelSquared : textures == 1 ? StageSource::Modulate : StageSource::DiffuseSquared;
    }
    default: return StageSource::Diffuse;
    }
}

GLuint Shader_Build(const ShaderVariant& variant, ShaderUniforms& u, std::string& error)
{
    std::string header = Header(variant);
    // Only the sampling by a unit's index needs the extension; the positions are worked out
    // as in every other program.
    GLuint vs = Compile(GL_VERTEX_SHADER, "#version 330 core\n" + header, kVertexSource, error);
    if (!vs)
        return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER,
                        (variant.units ? "#version 330 core\n#extension GL_ARB_gpu_shader5 : require\n" : "#version 330 core\n") + header,
                        kFragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(program);
        return 0;
    }
    struct Place {
        GLint* where;
        const char* name;
    };
    const Place places[] = {
        {&u.world, "u_world"},       {&u.view, "u_view"},         {&u.projection, "u_projection"},
        {&u.pixelOffset, "u_pixelOffset"}, {&u.alphaRef, "u_alphaRef"}, {&u.fogColor, "u_fogColor"},
        {&u.fogStart, "u_fogStart"}, {&u.fogEnd, "u_fogEnd"},
        {&u.normalMatrix, "u_normalMatrix"}, {&u.normalize, "u_normalize"}, {&u.ambient, "u_ambient"},
        {&u.materialAmbient, "u_materialAmbient"}, {&u.materialEmissive, "u_materialEmissive"},
        {&u.lightCount, "u_lightCount"}, {&u.lightDiffuse, "u_lightDiffuse"}, {&u.lightAmbient, "u_lightAmbient"},
        {&u.lightPosition, "u_lightPosition"}, {&u.lightDirection, "u_lightDirection"},
        {&u.lightAttenuation, "u_lightAttenuation"},
    };
    for (const Place& p : places)
        *p.where = glGetUniformLocation(program, p.name);
    glUseProgram(program);
    if (variant.units) {
        GLint units[kShaderUnits];
        for (int k = 0; k < kShaderUnits; ++k)
            units[k] = k;
        glUniform1iv(glGetUniformLocation(program, "u_samplers"), kShaderUnits, units);
    } else {
        glUniform1i(glGetUniformLocation(program, "u_sampler"), 0);
    }
    return program;
}

}  // namespace platform::gl
