#pragma once
// What the benches that draw share: the device on a headless window around the run of
// the benchmarks, the raw OpenGL programs of their reference sides, and the bindings a
// raw side changes, put back when it ends. Headless on llvmpipe unless SDL_VIDEODRIVER
// says otherwise.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Window.h"

inline GLuint Bench_RawProgram(const char* vertexSource, const char* fragmentSource)
{
    auto compile = [](GLenum kind, const char* src) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram(), vs = compile(GL_VERTEX_SHADER, vertexSource), fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return p;
}

// The program, vertex array, buffer and texture bound when it was made, bound again
// when it goes, so the device finds them as it left them.
class CBenchGlBindings {
public:
    CBenchGlBindings()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_buffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_texture);
    }
    ~CBenchGlBindings()
    {
        glUseProgram(GLuint(m_program));
        glBindVertexArray(GLuint(m_vao));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(m_buffer));
        glBindTexture(GL_TEXTURE_2D, GLuint(m_texture));
    }
    CBenchGlBindings(const CBenchGlBindings&) = delete;
    CBenchGlBindings& operator=(const CBenchGlBindings&) = delete;

private:
    GLint m_program = 0, m_vao = 0, m_buffer = 0, m_texture = 0;
};

// Runs the benchmarks on a device of width x height: `prepare` after the device is made
// (false ends the run), `finish` before it goes.
inline int Bench_RunOnDevice(int argc, char** argv, int width, int height, const std::function<bool()>& prepare,
                             const std::function<void()>& finish)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    auto window = platform::Window::Create("bench", true);
    if (!window) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    Window_SetForm(window.get());
    if (!GR_D3D_Init(*window, width, height, false) || !prepare()) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    finish();
    GR_D3D_Free();
    Window_SetForm(nullptr);
    return 0;
}
