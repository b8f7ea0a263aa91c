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
#include <initializer_list>
#include <vector>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Process.h"
#include "platform/Window.h"

// The raw sides' colour: the texel at v_uv of the texture on unit 0 (u_tex), as it is.
inline const char* const kBenchTexturedFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 o;
void main() { o = texture(u_tex, v_uv); }
)";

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

// A raw side: its program, and one vertex buffer of float attributes of the given sizes
// in locations 0, 1 and on, bound while it lives; the bindings found before it are
// bound again when it goes.
class CBenchRawBatch {
public:
    CBenchRawBatch(const char* vertexSource, const char* fragmentSource, std::initializer_list<int> sizes)
        : m_program(Bench_RawProgram(vertexSource, fragmentSource))
    {
        glUseProgram(m_program);
        glGenVertexArrays(1, &m_vao);
        glBindVertexArray(m_vao);
        glGenBuffers(1, &m_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        for (int size : sizes)
            m_floats += size;
        GLuint location = 0;
        size_t at = 0;
        for (int size : sizes) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location++, size, GL_FLOAT, GL_FALSE, GLsizei(m_floats * sizeof(float)),
                                  reinterpret_cast<void*>(at * sizeof(float)));
            at += size_t(size);
        }
    }
    ~CBenchRawBatch()
    {
        glDeleteBuffers(1, &m_vbo);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteProgram(m_program);
    }
    CBenchRawBatch(const CBenchRawBatch&) = delete;
    CBenchRawBatch& operator=(const CBenchRawBatch&) = delete;

    GLint Uniform(const char* name) const { return glGetUniformLocation(m_program, name); }
    // Binds the program and the vertex array again, for a raw side that draws in turn with
    // the device (which then needs its own bindings back: CBenchGlBindings around it).
    void Bind() const
    {
        glUseProgram(m_program);
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    }
    // Sends the vertices, draws them as one list of triangles and waits for the drawing.
    void Draw(const std::vector<float>& vertices) const
    {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size() / size_t(m_floats)));
        uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel[0]);
    }

private:
    CBenchGlBindings m_bindings;
    GLuint m_program = 0, m_vao = 0, m_vbo = 0;
    int m_floats = 0;
};

// Runs the benchmarks on a device of width x height: `prepare` after the device is made
// (false ends the run), `finish` before it goes.
inline int Bench_RunOnDevice(int argc, char** argv, int width, int height, const std::function<bool()>& prepare,
                             const std::function<void()>& finish)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    // The heap set up as the runner's start sets it, before the device's frame storage.
    platform::Memory_SetUp();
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
