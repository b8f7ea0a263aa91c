#include "platform/gpu/GlShader.h"

#include <vector>

namespace platform::gl {
namespace {

// Positions arrive in the device's own conventions and are turned into the library's
// here: y is flipped so the top row of a target is stored first, the picture moves half
// a pixel so whole coordinates are pixel centres, and depth 0..1 becomes -1..1.
// Lighting will be computed where the colour is chosen (LightVertex): ambient, eight
// lights with range and the material come in as further uniforms then.
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_diffuse;
layout(location = 3) in vec2 a_texcoord;
uniform mat4 u_world;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec2 u_pixelOffset;
out vec4 v_color;
flat out vec4 v_colorFlat;
out vec2 v_texcoord;
out float v_eyeDepth;

vec4 LightVertex(vec4 diffuse) { return diffuse; }

void main()
{
    vec4 eye = u_view * (u_world * vec4(a_position, 1.0));
    vec4 c = u_projection * eye;
    gl_Position = vec4(c.x + c.w * u_pixelOffset.x, -c.y + c.w * u_pixelOffset.y, 2.0 * c.z - c.w, c.w);
    vec4 colour = LightVertex(a_diffuse);
    v_color = colour;
    v_colorFlat = colour;
    v_texcoord = a_texcoord;
    v_eyeDepth = eye.z;
}
)";

// Stage 0 of the texture stages: arguments 0 diffuse, 1 current (the diffuse colour at
// the first stage), 2 texture; operations 1 disable, 2 select 1, 3 select 2, 4 modulate.
const char* kFragmentSource = R"(#version 330 core
in vec4 v_color;
flat in vec4 v_colorFlat;
in vec2 v_texcoord;
in float v_eyeDepth;
uniform sampler2D u_sampler;
uniform bool u_hasTexture;
uniform int u_colorOp, u_colorArg1, u_colorArg2;
uniform int u_alphaOp, u_alphaArg1, u_alphaArg2;
uniform bool u_alphaTest;
uniform int u_alphaFunc;
uniform float u_alphaRef;
uniform bool u_flatShading;
uniform bool u_fogEnable;
uniform vec3 u_fogColor;
uniform float u_fogStart, u_fogEnd;
out vec4 o_color;

vec4 Argument(int which, vec4 diffuse, vec4 texel) { return which == 2 ? texel : diffuse; }

vec4 Operation(int op, vec4 a1, vec4 a2, vec4 diffuse)
{
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    return diffuse;
}

bool Passes(int func, float a, float ref)
{
    if (func == 1) return false;
    if (func == 2) return a < ref;
    if (func == 3) return a == ref;
    if (func == 4) return a <= ref;
    if (func == 5) return a > ref;
    if (func == 6) return a != ref;
    if (func == 7) return a >= ref;
    return true;
}

void main()
{
    vec4 diffuse = u_flatShading ? v_colorFlat : v_color;
    vec4 colour = diffuse;
    if (u_hasTexture) {
        vec4 texel = texture(u_sampler, v_texcoord);
        vec4 c = Operation(u_colorOp, Argument(u_colorArg1, diffuse, texel), Argument(u_colorArg2, diffuse, texel), diffuse);
        vec4 a = Operation(u_alphaOp, Argument(u_alphaArg1, diffuse, texel), Argument(u_alphaArg2, diffuse, texel), diffuse);
        colour = vec4(c.rgb, a.a);
    }
    if (u_alphaTest && !Passes(u_alphaFunc, floor(colour.a * 255.0 + 0.5), u_alphaRef))
        discard;
    if (u_fogEnable) {
        float range = u_fogEnd - u_fogStart;
        float f = range != 0.0 ? clamp((u_fogEnd - v_eyeDepth) / range, 0.0, 1.0) : 1.0;
        colour.rgb = mix(u_fogColor, colour.rgb, f);
    }
    o_color = colour;
}
)";

GLuint Compile(GLenum kind, const char* source, std::string& error)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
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

GLuint Shader_Build(ShaderUniforms& u, std::string& error)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource, error);
    if (!vs)
        return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentSource, error);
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
        {&u.world, "u_world"}, {&u.view, "u_view"}, {&u.projection, "u_projection"}, {&u.pixelOffset, "u_pixelOffset"},
        {&u.hasTexture, "u_hasTexture"}, {&u.colorOp, "u_colorOp"}, {&u.colorArg1, "u_colorArg1"},
        {&u.colorArg2, "u_colorArg2"}, {&u.alphaOp, "u_alphaOp"}, {&u.alphaArg1, "u_alphaArg1"},
        {&u.alphaArg2, "u_alphaArg2"}, {&u.alphaTest, "u_alphaTest"}, {&u.alphaFunc, "u_alphaFunc"},
        {&u.alphaRef, "u_alphaRef"}, {&u.flatShading, "u_flatShading"}, {&u.fogEnable, "u_fogEnable"},
        {&u.fogColor, "u_fogColor"}, {&u.fogStart, "u_fogStart"}, {&u.fogEnd, "u_fogEnd"}, {&u.sampler, "u_sampler"},
    };
    for (const Place& p : places)
        *p.where = glGetUniformLocation(program, p.name);
    return program;
}

}  // namespace platform::gl
