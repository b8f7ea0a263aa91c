/* The yardstick of start-up with drawing: SDL's video, a 640x480 OpenGL 3.3 window, one
 * frame drawn with a shader from a texture into a framebuffer of its own, copied into
 * the window and shown, the end. */
#include <SDL.h>
#include <epoxy/gl.h>

/* The corner positions double as texture coordinates, so the vertices need no second attribute: -1
   * 0.5 + 0.5 = 0 and 1 * 0.5 + 0.5 = 1. */
static const char* const kVertex = "#version 330 core\n"
                                   "layout(location = 0) in vec2 a_pos;\n"
                                   "out vec2 v_uv;\n"
                                   "void main() { v_uv = a_pos * 0.5 + 0.5; gl_Position = vec4(a_pos, 0.0, 1.0); }\n";
/* u_tex is not set from C: a sampler uniform starts at 0 after linking, the texture unit main
   binds its texture to. */
static const char* const kFragment = "#version 330 core\n"
                                     "in vec2 v_uv;\n"
                                     "uniform sampler2D u_tex;\n"
                                     "out vec4 o;\n"
                                     "void main() { o = texture(u_tex, v_uv); }\n";

/* The compile status is not asked for here; a shader that failed to compile makes the link fail,
   which main checks. */
static GLuint Compile(GLenum kind, const char* source)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, NULL);
    glCompileShader(s);
    return s;
}

int main(void)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    /* Version and profile must be set before the window is created, or they would not shape it and
       its context. */
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("textured", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                                          SDL_WINDOW_OPENGL);
    if (!window)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return 1;

    GLuint program = glCreateProgram(), vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        return 1;
    glUseProgram(program);

    /* The cast keeps the low byte, so the pattern wraps: i = 36 gives 252, i = 37 gives 259 - 256
       = 3. */
    static unsigned char texels[32 * 32 * 4];
    for (int i = 0; i < 32 * 32 * 4; ++i)
        texels[i] = (unsigned char)(i * 7);
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    /* The default minifying filter wants mipmaps; with level 0 alone the texture would be
       incomplete and sample as black. */
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);

    GLuint colour, fbo;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 640, 480);
    glGenFramebuffers(1, &fbo);
    /* Drawing now lands in the renderbuffer, until the draw binding goes back to 0 for the copy
       into the window. */
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return 1;

    static const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    GLuint vao, vbo;
    glGenVertexArrays(1, &vao);
    /* A core profile cannot draw without a bound vertex array, and it must be bound before the
       attribute calls it records. */
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    /* Stride 0 means tightly packed pairs, 8 bytes apart; the last 0 is an offset into the bound
       buffer. */
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);

    glViewport(0, 0, 640, 480);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 6);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, 640, 480, 0, 0, 640, 480, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window);
    /* Must be read while the context still exists; an error left by an earlier GL call makes the
       exit code 1. */
    const int ok = glGetError() == GL_NO_ERROR;

    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return ok ? 0 : 1;
}
