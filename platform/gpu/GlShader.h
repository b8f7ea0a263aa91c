#pragma once
// The one program that stands in for the fixed-function pipeline, and the places of
// its uniforms.
#include <epoxy/gl.h>

#include <string>

namespace platform::gl {

struct ShaderUniforms {
    GLint world = -1, view = -1, projection = -1;
    GLint pixelOffset = -1;
    GLint hasTexture = -1, colorOp = -1, colorArg1 = -1, colorArg2 = -1, alphaOp = -1, alphaArg1 = -1, alphaArg2 = -1;
    GLint alphaTest = -1, alphaFunc = -1, alphaRef = -1;
    GLint flatShading = -1;
    GLint fogEnable = -1, fogColor = -1, fogStart = -1, fogEnd = -1;
    GLint sampler = -1;
};

// Attribute locations, fixed before linking.
constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrDiffuse = 2, kAttrTexCoord = 3;

// Compiles and links the program; 0 with `error` filled on failure.
GLuint Shader_Build(ShaderUniforms& uniforms, std::string& error);

}  // namespace platform::gl
