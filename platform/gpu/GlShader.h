#pragma once
// The programs that stand in for the fixed-function pipeline. Each one is built for one
// combination of what the texture stage gives, the alpha test, fog and shading, so no
// pixel decides any of that by branching on a uniform; the device picks the program
// when the state changes.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>

namespace platform::gl {

// What one channel group (colour or alpha) of texture stage 0 comes out as.
enum class StageSource : uint8_t { Diffuse, Texel, Modulate, TexelSquared, DiffuseSquared };

// The stage's outcome for an operation and its two arguments, with the meanings of the
// stage states: ops 1 disable, 2 select 1, 3 select 2, 4 modulate; arguments 0 diffuse,
// 1 current (the diffuse colour at the first stage), 2 texture.
StageSource Shader_StageSource(uint32_t op, uint32_t arg1, uint32_t arg2);

struct ShaderVariant {
    // Diffuse for both when no texture is selected.
    StageSource color = StageSource::Diffuse, alpha = StageSource::Diffuse;
    // 0 when no pixel is discarded; else the compare function 1 (never) .. 7.
    uint8_t alphaFunc = 0;
    bool fog = false;
    bool flat = false;
    // Vertex colours come from the lights, the ambient light and the material.
    bool lit = false;
    // The texel comes from the unit each vertex names (kShaderUnits of them), not unit 0.
    bool units = false;

    uint32_t Key() const
    {
        return (((((uint32_t(color) * 5 + uint32_t(alpha)) * 8 + alphaFunc) * 2 + (fog ? 1 : 0)) * 2 + (flat ? 1 : 0)) * 2 +
                (lit ? 1 : 0)) * 2 +
               (units ? 1 : 0);
    }
};

struct ShaderUniforms {
    GLint world = -1, view = -1, projection = -1;
    GLint pixelOffset = -1;
    GLint alphaRef = -1;
    GLint fogColor = -1, fogStart = -1, fogEnd = -1;
    // Only the lit programs have these.
    GLint normalMatrix = -1, normalize = -1, ambient = -1, materialAmbient = -1, materialEmissive = -1;
    GLint lightCount = -1, lightDiffuse = -1, lightAmbient = -1, lightPosition = -1, lightDirection = -1,
          lightAttenuation = -1;
};

// Lights one program takes at once.
constexpr int kShaderLights = 8;

// Texture units a program of several units samples from.
constexpr int kShaderUnits = 8;

// Attribute locations, fixed before linking.
constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrDiffuse = 2, kAttrTexCoord = 3, kAttrUnit = 4;

// Compiles and links the program of one variant, its sampler on unit 0; it is left in
// use. 0 with `error` filled on failure.
GLuint Shader_Build(const ShaderVariant& variant, ShaderUniforms& uniforms, std::string& error);

}  // namespace platform::gl
