// The graphics device on OpenGL 3.3 core. Every picture is drawn into framebuffers of
// our own (the back buffer too, as large as the desktop) and shown by copying the
// drawing area into the window, so the back buffer keeps its contents between presents
// and reads back the same whether a display is there or not.
#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/Clock.h"
#include "platform/Gpu.h"
#include "platform/gpu/GlShader.h"
#include "platform/Window.h"
#include "platform/window/DisplayModeSdl.h"

namespace platform {
namespace gl {
namespace {

constexpr GLsizeiptr kStreamBytes = 4 << 20;
// A stream cursor past the end: the buffer gets its storage when first written to, so a
// game that draws no primitives never has the driver clear 8 MiB for them.
constexpr GLintptr kStreamUnallocated = kStreamBytes + 1;
// Vertices the stream buffer holds at most (the shortest vertex is a position alone): the
// texture units of a batch's vertices are kept at their vertices' own indices.
constexpr GLsizeiptr kStreamVertices = kStreamBytes / 12 + 1;

GLenum BlendFactor(uint32_t d3d)
{
    static constexpr GLenum kFactors[] = {GL_ONE,        GL_ZERO,          GL_ONE,       GL_SRC_COLOR,
                                          GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
                                          GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                                          GL_SRC_ALPHA_SATURATE};
    return d3d >= 1 && d3d <= 11 ? kFactors[d3d] : GL_ONE;
}

GLenum PrimitiveMode(GpuPrimitive kind)
{
    switch (kind) {
    case GpuPrimitive::PointList: return GL_POINTS;
    case GpuPrimitive::LineList: return GL_LINES;
    case GpuPrimitive::LineStrip: return GL_LINE_STRIP;
    case GpuPrimitive::TriangleList: return GL_TRIANGLES;
    case GpuPrimitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case GpuPrimitive::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_POINTS;
}

// Vertices a primitive count needs, or 0 for an unknown kind.
int VertexCount(GpuPrimitive kind, int count)
{
    switch (kind) {
    case GpuPrimitive::PointList: return count;
    case GpuPrimitive::LineList: return count * 2;
    case GpuPrimitive::LineStrip: return count + 1;
    case GpuPrimitive::TriangleList: return count * 3;
    case GpuPrimitive::TriangleStrip:
    case GpuPrimitive::TriangleFan: return count + 2;
    }
    return 0;
}

GpuMatrix Identity()
{
    GpuMatrix m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1;
    return m;
}

float Channel(uint32_t argb, int shift) { return float((argb >> shift) & 0xFF) / 255.0f; }

float FloatBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Address space held for the driver, so that what it needs to draw is not the first
// thing that cannot be had once game code has taken all there is: building a program
// (and the driver's own code for its first draw), and the storage of the stream and
// depth buffers, which are made when first needed. The block is given back while the
// device makes one of those and taken again when the draw that needed it is done, as
// large as it can be then (what the driver kept of it is missing from it until that is
// free again). Only address space is held: the block is never touched.
class CDriverReserve {
public:
    static constexpr size_t kBytes = size_t(64) << 20, kLeast = size_t(4) << 20;
    CDriverReserve() { Take(); }
    ~CDriverReserve() { Give(); }
    CDriverReserve(const CDriverReserve&) = delete;
    CDriverReserve& operator=(const CDriverReserve&) = delete;
    // Gives the block back for what the device makes now, once until Take.
    void Give()
    {
        if (m_block)
            (void)munmap(m_block, m_size);
        m_block = nullptr;
    }
    void Take()
    {
        if (m_block)
            return;
        for (size_t size = kBytes; size >= kLeast; size /= 2) {
            void* block = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (block != MAP_FAILED) {
                m_block = block;
                m_size = size;
                return;
            }
        }
    }

private:
    void* m_block = nullptr;
    size_t m_size = kBytes;
};

// The context lives as long as this link says; textures made on it check it before they
// delete their objects, whatever order the owners go in. Through it they also have the
// draws still waiting in the batch made before their pixels change or they go, and tell
// the device they are going, so that it never holds one that is gone as its current
// texture, target or depth buffer.
struct DeviceLink {
    bool alive = true;
    std::function<void()> flush;
    std::function<void(const void*)> going;
};
using Alive = std::shared_ptr<DeviceLink>;

void FlushBefore(const Alive& link)
{
    if (link->alive && link->flush)
        link->flush();
}

// The draws made with the object first, then the device lets go of it.
void BeforeGoing(const Alive& link, const void* object)
{
    FlushBefore(link);
    if (link->alive && link->going)
        link->going(object);
}

class GlTexture final : public GpuTexture {
public:
    GlTexture(Alive alive, GLuint name, int w, int h, bool rt) : m_alive(std::move(alive)), m_name(name), m_w(w), m_h(h), m_rt(rt) {}
    ~GlTexture() override
    {
        BeforeGoing(m_alive, this);
        if (m_alive->alive)
            glDeleteTextures(1, &m_name);
    }
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    bool IsRenderTarget() const override { return m_rt; }
    bool Upload(int x, int y, int w, int h, const uint8_t* bgra, int pitch) override
    {
        if (!m_alive->alive || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > m_w || y + h > m_h || pitch < w * 4 || pitch % 4)
            return false;
        FlushBefore(m_alive);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, m_name);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        bool whole = x == 0 && y == 0 && w == m_w && h == m_h;
        m_opaque = (whole || m_opaque) && Opaque(w, h, bgra, pitch);
        return glGetError() == GL_NO_ERROR;
    }
    // Every texel's alpha is 255: known from the uploads since the last time the texture
    // was drawn into or copied to, and false until a whole upload.
    bool IsOpaque() const { return m_opaque; }
    // The storage was made with these pixels, all of it.
    void Filled(const uint8_t* bgra, int pitch) { m_opaque = Opaque(m_w, m_h, bgra, pitch); }
    void Overwritten() { m_opaque = false; }
    void Preload() override
    {
        if (!m_alive->alive)
            return;
        FlushBefore(m_alive);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, m_name);
        // The pixels handed over so far are sent on their way to the device now.
        glFlush();
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    }
    GLuint Name() const { return m_name; }

private:
    static bool Opaque(int w, int h, const uint8_t* bgra, int pitch)
    {
        for (int row = 0; row < h; ++row) {
            const uint8_t* p = bgra + size_t(row) * size_t(pitch) + 3;
            for (int i = 0; i < w; ++i, p += 4)
                if (*p != 0xFF)
                    return false;
        }
        return true;
    }

    Alive m_alive;
    GLuint m_name;
    int m_w, m_h;
    bool m_rt;
    bool m_opaque = false;
};

class GlDepthBuffer final : public GpuDepthBuffer {
public:
    GlDepthBuffer(Alive alive, GLuint name, int w, int h) : m_alive(std::move(alive)), m_name(name), m_w(w), m_h(h) {}
    ~GlDepthBuffer() override
    {
        BeforeGoing(m_alive, this);
        if (m_alive->alive)
            glDeleteRenderbuffers(1, &m_name);
    }
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    GLuint Name() const { return m_name; }

private:
    Alive m_alive;
    GLuint m_name;
    int m_w, m_h;
};

class GlVertexBuffer final : public GpuVertexBuffer {
public:
    GlVertexBuffer(Alive alive, GLuint name, int bytes) : m_alive(std::move(alive)), m_name(name), m_bytes(bytes) {}
    ~GlVertexBuffer() override
    {
        if (m_alive->alive)
            glDeleteBuffers(1, &m_name);
    }
    int Bytes() const override { return m_bytes; }
    bool Upload(int offset, const void* data, int bytes) override
    {
        if (!m_alive->alive || offset < 0 || bytes < 0 || bytes > m_bytes - offset || (!data && bytes))
            return false;
        if (!bytes)
            return true;
        // The stream buffer stays bound for the batch; this one is bound only meanwhile.
        GLint bound = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
        glBindBuffer(GL_ARRAY_BUFFER, m_name);
        glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, data);
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(bound));
        return glGetError() == GL_NO_ERROR;
    }
    GLuint Name() const { return m_name; }

private:
    Alive m_alive;
    GLuint m_name;
    int m_bytes;
};

// A light by index, as set and switched.
struct LightSlot {
    GpuLight light;
    bool enabled = false;
};

// A clear of the back buffer's depth or stencil made before the buffer had storage.
struct DepthClear {
    GpuViewport rect;
    GLbitfield mask;  // GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT or both
    float z;
    GLint stencil;
};

// Clears kept for a depth buffer that has no storage yet; beyond this many the storage
// is made and they are done there.
constexpr size_t kDepthClearsKept = 8;

// The back buffer: colour and depth, multisampled when asked, with a plain colour
// buffer that a multisampled picture is resolved into before it is read or shown.
// The depth buffer gets its storage when the first draw tests depth: until then its
// clears are remembered, in order, and made on the storage when it comes, so that
// a game that never tests depth (most 2-D games) never has the driver keep one as
// large as the desktop.
struct BackBuffer {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
    int width = 0, height = 0, samples = 0;
    // Where the picture is known to be one colour, and that colour: the last clear of the
    // colour's viewport when nothing has been drawn since (none when `plain` is false).
    bool plain = false;
    GpuViewport plainRect;
    uint32_t plainArgb = 0;
    GLenum depthFormat = GL_DEPTH24_STENCIL8, depthAttachment = GL_DEPTH_STENCIL_ATTACHMENT;
    std::vector<DepthClear> depthClears;
};

// Draws of one kind of primitive that can go to the library as one without changing
// what they draw: triangle lists and fans become one indexed triangle list, point and
// line lists one list, strips one multi-draw of their own kind.
enum class Join { Triangles, Points, Lines, LineStrips, TriangleStrips };

Join JoinOf(GpuPrimitive kind)
{
    switch (kind) {
    case GpuPrimitive::PointList: return Join::Points;
    case GpuPrimitive::LineList: return Join::Lines;
    case GpuPrimitive::LineStrip: return Join::LineStrips;
    case GpuPrimitive::TriangleStrip: return Join::TriangleStrips;
    default: return Join::Triangles;
    }
}

// The draws made since the last state change, kept in memory until something needs
// them drawn: every setter that changes what a draw would look like, a texture's pixels
// changing, a change of target, a copy, a read-back, the end of the frame.
struct Batch {
    int draws = 0;
    GpuPrimitive first = GpuPrimitive::TriangleList;  // the kind of the first draw
    uint32_t fvf = 0;
    int stride = 0;
    int vertices = 0;
    bool white = true;   // every vertex's diffuse colour opaque white
    bool opaque = true;  // every vertex's diffuse alpha 255
    std::vector<uint8_t> bytes;
    // The textures the draws sample, each on the unit of its place here, and each
    // vertex's unit; none for draws without a texture.
    std::vector<GlTexture*> textures;
    std::vector<uint8_t> units;
    std::vector<GLuint> indices;  // triangles, vertices counted from the batch's first
    std::vector<GLint> firsts;    // strips
    std::vector<GLsizei> counts;

    // Whether n more vertices of this kind and layout can join, within `limit` bytes of
    // vertices and of indices (a draw adds at most three indices a vertex).
    bool Takes(GpuPrimitive kind, uint32_t format, int vertexStride, int n, GLsizeiptr limit) const
    {
        return !draws || (JoinOf(kind) == JoinOf(first) && format == fvf && vertexStride == stride &&
                          GLsizeiptr(bytes.size()) + GLsizeiptr(n) * vertexStride <= limit &&
                          GLsizeiptr(indices.size() + 3 * size_t(n)) * GLsizeiptr(sizeof(GLuint)) <= limit);
    }

    void Add(GpuPrimitive kind, int count, const void* data, int n, int vertexStride, uint32_t format, uint8_t unit)
    {
        if (!draws) {
            first = kind;
            fvf = format;
            stride = vertexStride;
        }
        size_t at = bytes.size(), size = size_t(n) * size_t(vertexStride);
        bytes.resize(at + size);
        std::memcpy(bytes.data() + at, data, size);
        // Without a diffuse colour in the format every vertex has opaque white; a stride
        // too short for the colour leaves the batch to the multiply.
        size_t colourAt = (format & kFvfNormal) ? 24 : 12;
        if (opaque && (format & kFvfDiffuse) && size_t(vertexStride) < colourAt + 4)
            white = opaque = false;
        if (opaque && (format & kFvfDiffuse)) {
            const uint8_t* colour = static_cast<const uint8_t*>(data) + colourAt;
            for (int i = 0; i < n && opaque; ++i, colour += vertexStride) {
                uint32_t argb;
                std::memcpy(&argb, colour, sizeof argb);
                white = white && argb == 0xFFFFFFFFu;
                opaque = argb >> 24 == 0xFF;
            }
        }
        GLuint base = GLuint(vertices);
        switch (kind) {
        case GpuPrimitive::TriangleList: {
            size_t i0 = indices.size();
            indices.resize(i0 + size_t(n));
            for (int i = 0; i < n; ++i)
                indices[i0 + size_t(i)] = base + GLuint(i);
            break;
        }
        case GpuPrimitive::TriangleFan: {
            // With the first vertex leading, triangle t of a fan is (t + 1, t + 2, 0): its
            // flat colour comes from vertex t + 1, as a fan gives it.
            size_t i0 = indices.size();
            indices.resize(i0 + 3 * size_t(count));
            GLuint* out = indices.data() + i0;
            for (int t = 0; t < count; ++t) {
                *out++ = base + GLuint(t) + 1;
                *out++ = base + GLuint(t) + 2;
                *out++ = base;
            }
            break;
        }
        case GpuPrimitive::LineStrip:
        case GpuPrimitive::TriangleStrip:
            firsts.push_back(GLint(base));
            counts.push_back(n);
            break;
        default: break;
        }
        units.resize(units.size() + size_t(n), unit);
        vertices += n;
        ++draws;
    }

    // The unit of `texture` in this batch, given one when it has none yet; -1 when every
    // unit is taken.
    int UnitOf(GlTexture* texture, size_t limit)
    {
        for (size_t k = 0; k < textures.size(); ++k)
            if (textures[k] == texture)
                return int(k);
        if (textures.size() == limit)
            return -1;
        textures.push_back(texture);
        return int(textures.size() - 1);
    }

    void Clear()
    {
        draws = 0;
        vertices = 0;
        white = true;
        opaque = true;
        bytes.clear();
        textures.clear();
        units.clear();
        indices.clear();
        firsts.clear();
        counts.clear();
    }
};

struct Program {
    GLuint name = 0;
    ShaderUniforms u;
    uint64_t uniformGeneration = 0;  // of the device state its uniforms were set from
};

class GlDevice final : public GpuDevice {
public:
    GlDevice(SDL_Window* window, SDL_GLContext context) : m_window(window), m_context(context), m_alive(std::make_shared<DeviceLink>())
    {
        m_alive->flush = [this] { Flush(); };
        m_alive->going = [this](const void* object) { Forget(object); };
    }
    ~GlDevice() override;
    bool Init(const GpuPresentParams& params, std::string& error);

    const GpuCaps& Caps() const override { return m_caps; }
    const GpuPresentParams& PresentParams() const override { return m_params; }
    bool Reset(const GpuPresentParams& params) override;
    bool MultisampleSupported(int samples) const override { return samples == 0 || (samples >= 2 && samples <= m_maxSamples); }

    void SetRenderState(GpuState state, uint32_t value) override;
    uint32_t GetRenderState(GpuState state) const override { return m_states[size_t(state)]; }
    void SetStageState(GpuStageState state, uint32_t value) override;
    uint32_t GetStageState(GpuStageState state) const override { return m_stage[size_t(state)]; }
    void SetTransform(GpuTransform which, const GpuMatrix& matrix) override;
    GpuMatrix GetTransform(GpuTransform which) const override { return m_transforms[size_t(which)]; }
    void SetViewport(const GpuViewport& viewport) override;
    GpuViewport GetViewport() const override { return m_viewport; }
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void BeginScene() override {}
    void EndScene() override { Flush(); }

    std::unique_ptr<GpuTexture> CreateTexture(int width, int height, bool renderTarget) override;
    std::unique_ptr<GpuTexture> CreateTextureFrom(int width, int height, int w, int h, const uint8_t* bgra, int pitch) override;
    void SetTexture(GpuTexture* texture) override;
    std::unique_ptr<GpuDepthBuffer> CreateDepthBuffer(int width, int height, int format) override;
    void SetVertexFormat(uint32_t fvf) override;
    void DrawPrimitiveUP(GpuPrimitive kind, int count, const void* vertices, int stride) override;
    void SetLight(int index, const GpuLight& light) override;
    void LightEnable(int index, bool on) override;
    void SetMaterial(const GpuMaterial& material) override;
    std::unique_ptr<GpuVertexBuffer> CreateVertexBuffer(int bytes) override;
    void DrawPrimitiveVB(GpuPrimitive kind, int count, GpuVertexBuffer* buffer, int stride) override;

    bool SetRenderTarget(GpuTexture* target, GpuDepthBuffer* depth) override;
    GpuTexture* GetRenderTarget() const override { return m_target; }
    GpuDepthBuffer* GetDepthBuffer() const override { return m_targetDepth; }
    bool CopyRect(GpuTexture* source, int sx, int sy, int w, int h, GpuTexture* dest, int dx, int dy) override;
    bool ReadBackBuffer(int x, int y, int w, int h, std::vector<uint8_t>& bgra) override;
    bool ReadTexture(GpuTexture* texture, int x, int y, int w, int h, std::vector<uint8_t>& bgra) override;
    bool Present(int sourceW, int sourceH, int destX, int destY, int destW, int destH, uint32_t bandColor, bool waitForBlank) override;
    void WaitForVerticalBlank() override;

private:
    std::unique_ptr<GlTexture> NewTexture(int width, int height, bool renderTarget, const uint8_t* bgra, int pitch);
    bool MakeBackBuffer(const GpuPresentParams& params);
    bool MakeBackDepth();
    void ClearBackDepthLater(GLbitfield mask, float z, GLint stencil);
    void FreeBackBuffer();
    GLuint ResolvedBackBuffer();
    void TargetSize(int& w, int& h) const;
    void BindTarget();
    void ApplyViewport();
    void ApplyUniforms(Program& program);
    void ApplyLighting(Program& program);
    void SetLayout(uint32_t fvf, int stride);
    void ApplySampler();
    void ApplyBlendAndDepth();
    void ApplyCulling();
    ShaderVariant VariantOfState() const;
    Program* FindProgram(const ShaderVariant& variant, std::string& error);
    Program* ProgramFor(int draws, bool white, bool opaque, bool units, bool texturesOpaque);
    void BindBatchTextures(GLint base);
    bool JoinsAnotherTexture(GpuPrimitive kind, int n, const void* vertices, int stride) const;
    bool AlphaPasses(int func, uint32_t alpha) const;
    GLintptr Stream(GLenum target, GLintptr& cursor, GLsizeiptr align, GLsizeiptr bytes, const void* data);
    void Flush();
    bool ReadFramebuffer(GLuint fbo, int x, int y, int w, int h, int limitW, int limitH, std::vector<uint8_t>& bgra);
    void RememberSwap() { m_lastSwapUs = Clock_Microseconds(); }
    void Forget(const void* object);

    SDL_Window* m_window;
    SDL_GLContext m_context;
    Alive m_alive;
    GpuCaps m_caps;
    GpuPresentParams m_params;
    int m_maxSamples = 0;
    GLuint m_vao = 0, m_vbo = 0, m_ibo = 0, m_unitVbo = 0, m_sampler = 0, m_targetFbo = 0, m_readFbo = 0, m_drawFbo = 0;
    std::unordered_map<uint32_t, Program> m_programs;
    std::unordered_set<uint32_t> m_unbuildable;  // variants the driver would not build
    GLuint m_usedProgram = 0;
    ShaderVariant m_stateVariant;
    bool m_programDirty = true;
    uint64_t m_uniformGeneration = 1;
    GLintptr m_streamOffset = kStreamUnallocated, m_indexOffset = kStreamUnallocated;
    BackBuffer m_back;
    Batch m_batch;

    std::array<uint32_t, size_t(GpuState::Count)> m_states{};
    std::array<uint32_t, size_t(GpuStageState::Count)> m_stage{};
    std::array<GpuMatrix, 3> m_transforms{Identity(), Identity(), Identity()};
    std::map<int, LightSlot> m_lights;
    GpuMaterial m_material;
    GpuViewport m_viewport;
    GlTexture* m_texture = nullptr;
    GlTexture* m_target = nullptr;
    GlDepthBuffer* m_targetDepth = nullptr;
    uint32_t m_fvf = 0;
    int m_layoutStride = -1;
    uint32_t m_layoutFvf = 0;
    bool m_samplerDirty = true;
    CDriverReserve m_reserve;
    // Draws of different textures may go as one (see SetTexture).
    bool m_joinTextures = false;
    int m_swapInterval = -1;
    int64_t m_lastSwapUs = 0;
};

GlDevice::~GlDevice()
{
    // What is still waiting in the batch is never shown: the device goes with it.
    m_alive->alive = false;
    m_alive->flush = nullptr;
    m_alive->going = nullptr;
    SDL_GL_MakeCurrent(m_window, m_context);
    FreeBackBuffer();
    GLuint buffers[] = {m_vbo, m_ibo, m_unitVbo};
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteSamplers(1, &m_sampler);
    GLuint fbos[] = {m_targetFbo, m_readFbo, m_drawFbo};
    glDeleteFramebuffers(3, fbos);
    for (auto& [key, program] : m_programs)
        glDeleteProgram(program.name);
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
}

bool GlDevice::Init(const GpuPresentParams& params, std::string& error)
{
    // Programs are built the first time a combination of the stage states is drawn with:
    // a game's first frame then waits only for those it draws, and a game that draws no
    // primitive builds none (the driver's shader compiler, once it has run, holds several
    // MiB). A program the driver cannot build is said on standard error, and draws that
    // need it draw nothing.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_caps.maxTextureSize);
    glGetIntegerv(GL_MAX_SAMPLES, &m_maxSamples);
    m_caps.maxPrimitiveCount = 1048575;
    m_caps.tableFog = true;
    m_caps.vertexFog = true;
    m_caps.rangeFog = false;
    for (int samples : {2, 4, 8, 16})
        if (MultisampleSupported(samples))
            m_caps.multisampleMask |= samples;
    // A batch of several textures picks each pixel's unit by an index that is the same
    // over each triangle. A software rasteriser shades one triangle at a time, so the
    // index is the same over every group of pixels shaded together, as the library
    // needs; a graphics card may shade pixels of several triangles together, and its
    // cost of a draw is small enough that the draws go one texture at a time there.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_joinTextures = epoxy_has_gl_extension("GL_ARB_gpu_shader5") && renderer && std::strstr(renderer, "llvmpipe");

    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glGenSamplers(1, &m_sampler);
    glBindSampler(0, m_sampler);
    glGenFramebuffers(1, &m_targetFbo);
    glGenFramebuffers(1, &m_readFbo);
    glGenFramebuffers(1, &m_drawFbo);
    glActiveTexture(GL_TEXTURE0);
    // Flat shading takes the first vertex's colour; point sprites stay one pixel.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    // The fixed-function pipeline's own defaults.
    auto set = [&](GpuState s, uint32_t v) { m_states[size_t(s)] = v; };
    set(GpuState::ZEnable, 0);
    set(GpuState::ZWriteEnable, 1);
    set(GpuState::AlphaFunc, 8);
    set(GpuState::SrcBlend, 2);
    set(GpuState::DestBlend, 1);
    set(GpuState::CullMode, 3);
    set(GpuState::Lighting, 1);
    set(GpuState::ShadeMode, 2);
    set(GpuState::FogEnd, 0x3F800000);  // 1.0f
    auto stage = [&](GpuStageState s, uint32_t v) { m_stage[size_t(s)] = v; };
    stage(GpuStageState::ColorOp, 4);
    stage(GpuStageState::ColorArg1, 2);
    stage(GpuStageState::ColorArg2, 1);
    stage(GpuStageState::AlphaOp, 2);
    stage(GpuStageState::AlphaArg1, 2);
    stage(GpuStageState::AlphaArg2, 1);
    stage(GpuStageState::MagFilter, 1);
    stage(GpuStageState::MinFilter, 1);
    stage(GpuStageState::AddressU, 1);
    stage(GpuStageState::AddressV, 1);

    if (!MakeBackBuffer(params)) {
        error = "the back buffer could not be made";
        return false;
    }
    BindTarget();
    m_viewport = {0, 0, m_back.width, m_back.height, 0, 1};
    ApplyViewport();
    ApplyBlendAndDepth();
    ApplyCulling();
    if (glGetError() != GL_NO_ERROR) {
        error = "the device could not be set up";
        return false;
    }
    return true;
}

bool GlDevice::MakeBackBuffer(const GpuPresentParams& params)
{
    int w = std::max(1, params.backBufferWidth), h = std::max(1, params.backBufferHeight);
    int samples = params.multiSample >= 2 && MultisampleSupported(params.multiSample) ? params.multiSample : 0;
    BackBuffer b;
    b.width = w;
    b.height = h;
    b.samples = samples;
    b.depthFormat = params.depthFormat == kDepthD16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8;
    b.depthAttachment = params.depthFormat == kDepthD16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT;
    glGenFramebuffers(1, &b.fbo);
    glGenRenderbuffers(1, &b.color);
    glBindRenderbuffer(GL_RENDERBUFFER, b.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples) {
        glGenFramebuffers(1, &b.resolveFbo);
        glGenRenderbuffers(1, &b.resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, b.resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, b.resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.resolveColor);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FreeBackBuffer();
    m_back = b;
    if (!ok) {
        FreeBackBuffer();
        return false;
    }
    m_params = params;
    m_params.backBufferWidth = w;
    m_params.backBufferHeight = h;
    m_params.multiSample = samples;
    return true;
}

// The back buffer's depth storage, made now, with the clears it was given so far.
bool GlDevice::MakeBackDepth()
{
    if (m_back.depth)
        return true;
    m_reserve.Give();
    glGenRenderbuffers(1, &m_back.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_back.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_back.samples, m_back.depthFormat, m_back.width, m_back.height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_back.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, m_back.depthAttachment, GL_RENDERBUFFER, m_back.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // A fresh buffer holds depth 0 and stencil 0 everywhere, as the driver's would.
        glDepthMask(GL_TRUE);
        glClearDepth(0);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        for (const DepthClear& c : m_back.depthClears) {
            glScissor(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
            glClearDepth(c.z);
            glClearStencil(c.stencil);
            glClear(c.mask);
        }
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(m_states[size_t(GpuState::ZWriteEnable)] ? GL_TRUE : GL_FALSE);
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, m_back.depthAttachment, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &m_back.depth);
        m_back.depth = 0;
    }
    m_back.depthClears.clear();
    m_back.depthClears.shrink_to_fit();
    BindTarget();
    m_reserve.Take();
    return ok;
}

// A clear of the back buffer's depth or stencil in the viewport while the buffer has no
// storage. One that covers an earlier one, with at least its planes, replaces it.
void GlDevice::ClearBackDepthLater(GLbitfield mask, float z, GLint stencil)
{
    const GpuViewport& r = m_viewport;
    auto& kept = m_back.depthClears;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const DepthClear& c) {
                                  return (c.mask & ~mask) == 0 && c.rect.x >= r.x && c.rect.y >= r.y &&
                                         c.rect.x + c.rect.width <= r.x + r.width && c.rect.y + c.rect.height <= r.y + r.height;
                              }),
               kept.end());
    kept.push_back({r, mask, z, stencil});
    if (kept.size() > kDepthClearsKept)
        (void)MakeBackDepth();  // without storage the depth test has nothing to test
}

void GlDevice::FreeBackBuffer()
{
    GLuint fbos[] = {m_back.fbo, m_back.resolveFbo};
    GLuint rbs[] = {m_back.color, m_back.depth, m_back.resolveColor};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, rbs);
    m_back = BackBuffer{};
}

bool GlDevice::Reset(const GpuPresentParams& params)
{
    SDL_GL_MakeCurrent(m_window, m_context);
    Flush();
    m_target = nullptr;
    m_targetDepth = nullptr;
    bool ok = MakeBackBuffer(params);
    BindTarget();
    ApplyViewport();
    return ok;
}

// The back buffer's picture in a single-sampled framebuffer.
GLuint GlDevice::ResolvedBackBuffer()
{
    if (!m_back.samples)
        return m_back.fbo;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_back.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_back.resolveFbo);
    glBlitFramebuffer(0, 0, m_back.width, m_back.height, 0, 0, m_back.width, m_back.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindTarget();
    return m_back.resolveFbo;
}

void GlDevice::TargetSize(int& w, int& h) const
{
    w = m_target ? m_target->Width() : m_back.width;
    h = m_target ? m_target->Height() : m_back.height;
}

void GlDevice::BindTarget() { glBindFramebuffer(GL_FRAMEBUFFER, m_target ? m_targetFbo : m_back.fbo); }

// Every setter that changes what a draw would look like first draws the batch made
// under the old value; setting a value again changes nothing and keeps the batch.
void GlDevice::SetRenderState(GpuState state, uint32_t value)
{
    if (m_states[size_t(state)] == value)
        return;
    Flush();
    m_states[size_t(state)] = value;
    switch (state) {
    case GpuState::ZEnable:
    case GpuState::ZWriteEnable:
    case GpuState::AlphaBlendEnable:
    case GpuState::SrcBlend:
    case GpuState::DestBlend: ApplyBlendAndDepth(); break;
    case GpuState::CullMode: ApplyCulling(); break;
    default:
        m_programDirty = true;
        ++m_uniformGeneration;
        break;
    }
}

void GlDevice::SetStageState(GpuStageState state, uint32_t value)
{
    if (m_stage[size_t(state)] == value)
        return;
    Flush();
    m_stage[size_t(state)] = value;
    switch (state) {
    case GpuStageState::MagFilter:
    case GpuStageState::MinFilter:
    case GpuStageState::AddressU:
    case GpuStageState::AddressV: m_samplerDirty = true; break;
    default: m_programDirty = true; break;
    }
}

void GlDevice::SetTransform(GpuTransform which, const GpuMatrix& matrix)
{
    GpuMatrix& m = m_transforms[size_t(which)];
    if (std::memcmp(&m, &matrix, sizeof m) == 0)
        return;
    Flush();
    m = matrix;
    ++m_uniformGeneration;
}

void GlDevice::SetViewport(const GpuViewport& viewport)
{
    // A viewport larger than the target is cut to it.
    int tw, th;
    TargetSize(tw, th);
    GpuViewport v = viewport;
    v.x = std::clamp(v.x, 0, tw);
    v.y = std::clamp(v.y, 0, th);
    v.width = std::clamp(v.width, 0, tw - v.x);
    v.height = std::clamp(v.height, 0, th - v.y);
    const GpuViewport& o = m_viewport;
    if (v.x == o.x && v.y == o.y && v.width == o.width && v.height == o.height && v.minZ == o.minZ && v.maxZ == o.maxZ)
        return;
    Flush();
    m_viewport = v;
    ApplyViewport();
}

void GlDevice::ApplyViewport()
{
    // Rows are stored from the top, so the viewport's top is its lowest row.
    glViewport(m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height);
    glDepthRange(m_viewport.minZ, m_viewport.maxZ);
    ++m_uniformGeneration;
}

void GlDevice::ApplyBlendAndDepth()
{
    auto s = [&](GpuState st) { return m_states[size_t(st)]; };
    if (s(GpuState::ZEnable))
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(s(GpuState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    if (s(GpuState::AlphaBlendEnable))
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBlendFunc(BlendFactor(s(GpuState::SrcBlend)), BlendFactor(s(GpuState::DestBlend)));
}

void GlDevice::ApplyCulling()
{
    // The picture is stored top row first, which turns the winding the library sees:
    // what is counter-clockwise on screen is clockwise to it.
    uint32_t mode = m_states[size_t(GpuState::CullMode)];
    if (mode == 2 || mode == 3) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(mode == 3 ? GL_CCW : GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void GlDevice::ApplySampler()
{
    auto st = [&](GpuStageState s) { return m_stage[size_t(s)]; };
    auto filter = [](uint32_t f) { return f == 1 ? GL_NEAREST : GL_LINEAR; };
    auto address = [](uint32_t a) { return a == 1 ? GL_REPEAT : a == 2 ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE; };
    glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, filter(st(GpuStageState::MagFilter)));
    glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, filter(st(GpuStageState::MinFilter)));
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, address(st(GpuStageState::AddressU)));
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, address(st(GpuStageState::AddressV)));
    m_samplerDirty = false;
}

void GlDevice::ApplyUniforms(Program& p)
{
    auto s = [&](GpuState st) { return m_states[size_t(st)]; };
    glUniformMatrix4fv(p.u.world, 1, GL_FALSE, &m_transforms[0].m[0][0]);
    glUniformMatrix4fv(p.u.view, 1, GL_FALSE, &m_transforms[1].m[0][0]);
    glUniformMatrix4fv(p.u.projection, 1, GL_FALSE, &m_transforms[2].m[0][0]);
    glUniform2f(p.u.pixelOffset, 1.0f / float(std::max(1, m_viewport.width)), 1.0f / float(std::max(1, m_viewport.height)));
    // A program without the alpha test or fog has no place for their values.
    glUniform1f(p.u.alphaRef, float(s(GpuState::AlphaRef) & 0xFF));
    uint32_t fc = s(GpuState::FogColor);
    glUniform3f(p.u.fogColor, Channel(fc, 16), Channel(fc, 8), Channel(fc, 0));
    glUniform1f(p.u.fogStart, FloatBits(s(GpuState::FogStart)));
    glUniform1f(p.u.fogEnd, FloatBits(s(GpuState::FogEnd)));
    if (p.u.lightCount >= 0)
        ApplyLighting(p);
    p.uniformGeneration = m_uniformGeneration;
}

// The inverse of the world's 3 x 3 part, transposed, takes normals as the world takes
// positions; a world that flattens space keeps its own part.
GpuMatrix NormalMatrix(const GpuMatrix& w)
{
    const float(&m)[4][4] = w.m;
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
        }
    float det = m[0][0] * cof[0][0] + m[0][1] * cof[0][1] + m[0][2] * cof[0][2];
    GpuMatrix n{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            n.m[r][c] = det != 0 ? cof[r][c] / det : m[r][c];
    return n;
}

void GlDevice::ApplyLighting(Program& p)
{
    GpuMatrix nm = NormalMatrix(m_transforms[0]);
    float n3[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            n3[r * 3 + c] = nm.m[r][c];
    // Rows of the row-vector matrix are the columns the library reads.
    glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, n3);
    glUniform1i(p.u.normalize, m_states[size_t(GpuState::NormalizeNormals)] ? 1 : 0);
    uint32_t a = m_states[size_t(GpuState::Ambient)];
    glUniform4f(p.u.ambient, Channel(a, 16), Channel(a, 8), Channel(a, 0), Channel(a, 24));
    glUniform4fv(p.u.materialAmbient, 1, m_material.ambient);
    glUniform4fv(p.u.materialEmissive, 1, m_material.emissive);
    float diffuse[kShaderLights][4] = {}, ambient[kShaderLights][4] = {}, position[kShaderLights][4] = {};
    float direction[kShaderLights][3] = {}, attenuation[kShaderLights][4] = {};
    int count = 0;
    for (const auto& [index, slot] : m_lights) {
        if (!slot.enabled || count == kShaderLights)
            continue;
        const GpuLight& l = slot.light;
        std::memcpy(diffuse[count], l.diffuse, sizeof diffuse[count]);
        std::memcpy(ambient[count], l.ambient, sizeof ambient[count]);
        bool point = l.type == GpuLight::Point;
        position[count][0] = l.position[0];
        position[count][1] = l.position[1];
        position[count][2] = l.position[2];
        position[count][3] = point ? 1.0f : 0.0f;
        // A directional light's direction is where it shines; surfaces face the other way.
        float len = std::sqrt(l.direction[0] * l.direction[0] + l.direction[1] * l.direction[1] + l.direction[2] * l.direction[2]);
        for (int k = 0; k < 3; ++k)
            direction[count][k] = len > 0 ? -l.direction[k] / len : 0.0f;
        attenuation[count][0] = l.attenuation0;
        attenuation[count][1] = l.attenuation1;
        attenuation[count][2] = l.attenuation2;
        attenuation[count][3] = l.range;
        ++count;
    }
    glUniform1i(p.u.lightCount, count);
    if (count) {
        glUniform4fv(p.u.lightDiffuse, count, &diffuse[0][0]);
        glUniform4fv(p.u.lightAmbient, count, &ambient[0][0]);
        glUniform4fv(p.u.lightPosition, count, &position[0][0]);
        glUniform3fv(p.u.lightDirection, count, &direction[0][0]);
        glUniform4fv(p.u.lightAttenuation, count, &attenuation[0][0]);
    }
}

ShaderVariant GlDevice::VariantOfState() const
{
    auto s = [&](GpuState st) { return m_states[size_t(st)]; };
    auto st = [&](GpuStageState x) { return m_stage[size_t(x)]; };
    ShaderVariant v;
    // A stage without a texture passes the diffuse colour.
    if (m_texture) {
        v.color = Shader_StageSource(st(GpuStageState::ColorOp), st(GpuStageState::ColorArg1), st(GpuStageState::ColorArg2));
        v.alpha = Shader_StageSource(st(GpuStageState::AlphaOp), st(GpuStageState::AlphaArg1), st(GpuStageState::AlphaArg2));
    }
    // "Always" (8), or a function the device does not know, lets every pixel through.
    uint32_t func = s(GpuState::AlphaTestEnable) ? s(GpuState::AlphaFunc) : 0;
    v.alphaFunc = func >= 1 && func <= 7 ? uint8_t(func) : 0;
    v.fog = s(GpuState::FogEnable) && (s(GpuState::FogTableMode) == 3 || s(GpuState::FogVertexMode) == 3);
    v.flat = s(GpuState::ShadeMode) == 1;
    v.lit = s(GpuState::Lighting) != 0;
    return v;
}

Program* GlDevice::FindProgram(const ShaderVariant& variant, std::string& error)
{
    auto found = m_programs.find(variant.Key());
    if (found != m_programs.end())
        return &found->second;
    Program p;
    m_reserve.Give();  // taken again when the batch that needs the program is drawn
    p.name = Shader_Build(variant, p.u, error);
    if (!p.name)
        return nullptr;
    // Building leaves the new program in use.
    m_usedProgram = p.name;
    return &m_programs.emplace(variant.Key(), p).first->second;
}

// The alpha test's comparison (1 never .. 7 greater or equal) of an alpha byte with the
// reference, as the shader makes it.
bool GlDevice::AlphaPasses(int func, uint32_t alpha) const
{
    uint32_t ref = m_states[size_t(GpuState::AlphaRef)] & 0xFF;
    switch (func) {
    case 1: return false;
    case 2: return alpha < ref;
    case 3: return alpha == ref;
    case 4: return alpha <= ref;
    case 5: return alpha > ref;
    case 6: return alpha != ref;
    case 7: return alpha >= ref;
    default: return true;
    }
}

Program* GlDevice::ProgramFor(int draws, bool white, bool opaque, bool units, bool texturesOpaque)
{
    if (m_programDirty) {
        m_stateVariant = VariantOfState();
        m_programDirty = false;
    }
    ShaderVariant v = m_stateVariant;
    // Modulating by opaque white gives the texel itself, so joined draws whose every
    // vertex is opaque white skip the multiply and the colour it needs from each vertex.
    // Fog mixes the colour on, where a last bit of interpolation could show, so it keeps
    // the multiply.
    if (draws > 1 && white && !v.fog && !v.lit) {
        if (v.color == StageSource::Modulate)
            v.color = StageSource::Texel;
        if (v.alpha == StageSource::Modulate)
            v.alpha = StageSource::Texel;
    }
    // Draws whose every vertex and texel is opaque give every pixel alpha 255: when the
    // alpha test lets that through it can drop no pixel, and without its discard the
    // library may test depth before it shades.
    if (v.alphaFunc && opaque && !v.lit && texturesOpaque && AlphaPasses(v.alphaFunc, 255))
        v.alphaFunc = 0;
    v.units = units;
    if (m_unbuildable.count(v.Key()))
        return nullptr;
    std::string error;
    Program* p = FindProgram(v, error);
    if (!p) {
        // Tried once: the same state would fail the same way at every draw.
        m_unbuildable.insert(v.Key());
        std::fprintf(stderr, "brontavel: the graphics device cannot build a shader program: %s\n", error.c_str());
    }
    if (p && p->name != m_usedProgram) {
        glUseProgram(p->name);
        m_usedProgram = p->name;
    }
    return p;
}

void GlDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    Flush();
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
        glClearColor(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24));
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
        glClearStencil(GLint(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask || m_viewport.width <= 0 || m_viewport.height <= 0)
        return;
    if (!m_target && (mask & GL_COLOR_BUFFER_BIT)) {
        m_back.plain = true;
        m_back.plainRect = m_viewport;
        m_back.plainArgb = argb;
    }
    const GLbitfield depthPlanes = mask & (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!m_target && !m_back.depth && depthPlanes) {
        ClearBackDepthLater(depthPlanes, std::clamp(z, 0.0f, 1.0f), GLint(stencil));
        mask &= ~depthPlanes;
        if (!mask) {
            glDepthMask(m_states[size_t(GpuState::ZWriteEnable)] ? GL_TRUE : GL_FALSE);
            return;
        }
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(m_states[size_t(GpuState::ZWriteEnable)] ? GL_TRUE : GL_FALSE);
}

// A texture's storage, made with `bgra` (`pitch` bytes a row) as its pixels, or left as
// it comes when that is null.
std::unique_ptr<GlTexture> GlDevice::NewTexture(int width, int height, bool renderTarget, const uint8_t* bgra, int pitch)
{
    if (width <= 0 || height <= 0 || width > m_caps.maxTextureSize || height > m_caps.maxTextureSize)
        return nullptr;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bgra ? pitch / 4 : 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, m_texture ? m_texture->Name() : 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return nullptr;
    }
    auto texture = std::make_unique<GlTexture>(m_alive, name, width, height, renderTarget);
    if (bgra)
        texture->Filled(bgra, pitch);
    return texture;
}

std::unique_ptr<GpuTexture> GlDevice::CreateTexture(int width, int height, bool renderTarget)
{
    if (width <= 0 || height <= 0 || width > m_caps.maxTextureSize || height > m_caps.maxTextureSize)
        return nullptr;
    // Fresh textures are transparent black, so what lies beside the image is defined.
    std::vector<uint8_t> zero(size_t(width) * size_t(height) * 4, 0);
    return NewTexture(width, height, renderTarget, zero.data(), width * 4);
}

// A picture that fills its texture is the texture's storage as it is made; one that does
// not has only what lies beside it cleared, and goes over the rest. Either way its texels
// are written once.
std::unique_ptr<GpuTexture> GlDevice::CreateTextureFrom(int width, int height, int w, int h, const uint8_t* bgra, int pitch)
{
    if (!bgra || w <= 0 || h <= 0 || w > width || h > height || pitch < w * 4 || pitch % 4)
        return nullptr;
    if (w == width && h == height)
        return NewTexture(width, height, false, bgra, pitch);
    auto texture = NewTexture(width, height, false, nullptr, 0);
    if (!texture)
        return nullptr;
    const size_t strip = std::max(size_t(width - w) * size_t(h), size_t(width) * size_t(height - h));
    const std::vector<uint8_t> zero(strip * 4, 0);
    if ((w < width && !texture->Upload(w, 0, width - w, h, zero.data(), (width - w) * 4)) ||
        (h < height && !texture->Upload(0, h, width, height - h, zero.data(), width * 4)) ||
        !texture->Upload(0, 0, w, h, bgra, pitch))
        return nullptr;
    return texture;
}

// A texture or depth buffer about to go. The current texture becomes none, as GL's
// binding does when the texture is deleted; a target that goes leaves the back buffer
// as the target, as freeing a surface that is drawn into does; a depth buffer that goes
// leaves the target without one. What goes is detached from the target's framebuffer
// now, so that its storage is released with it rather than at the next target.
void GlDevice::Forget(const void* object)
{
    if (object == m_texture) {
        m_texture = nullptr;
        glBindTexture(GL_TEXTURE_2D, 0);
        m_programDirty = true;
    }
    const bool target = m_target && object == m_target;
    const bool depth = m_targetDepth && object == m_targetDepth;
    if (!target && !depth)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_targetFbo);
    if (target)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    m_targetDepth = nullptr;
    if (target)
        m_target = nullptr;
    BindTarget();
}

void GlDevice::SetTexture(GpuTexture* texture)
{
    auto* t = static_cast<GlTexture*>(texture);
    if (t == m_texture)
        return;
    // Draws of one texture join the draws of another waiting in the batch, each sampling
    // its own unit, when the only difference is the texture: with one filter for near and
    // far, which texel a pixel gets does not depend on how the unit is picked.
    const bool joins = m_joinTextures && t && m_texture && m_stage[size_t(GpuStageState::MinFilter)] == m_stage[size_t(GpuStageState::MagFilter)];
    if (!joins)
        Flush();
    m_texture = t;
    glBindTexture(GL_TEXTURE_2D, t ? t->Name() : 0);
    m_programDirty = true;
}

std::unique_ptr<GpuDepthBuffer> GlDevice::CreateDepthBuffer(int width, int height, int format)
{
    if (width <= 0 || height <= 0 || width > m_caps.maxTextureSize || height > m_caps.maxTextureSize)
        return nullptr;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, format == kDepthD16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, width, height);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &name);
        return nullptr;
    }
    return std::make_unique<GlDepthBuffer>(m_alive, name, width, height);
}

void GlDevice::SetVertexFormat(uint32_t fvf) { m_fvf = fvf; }

void GlDevice::DrawPrimitiveUP(GpuPrimitive kind, int count, const void* vertices, int stride)
{
    int n = VertexCount(kind, count);
    if (count <= 0 || n <= 0 || !vertices || stride <= 0 || !(m_fvf & kFvfXyz))
        return;
    GLsizeiptr bytes = GLsizeiptr(n) * stride;
    if (bytes > kStreamBytes)
        return;
    if (!m_batch.Takes(kind, m_fvf, stride, n, kStreamBytes) || (m_texture && !JoinsAnotherTexture(kind, n, vertices, stride)))
        Flush();
    int unit = 0;
    if (m_texture && (unit = m_batch.UnitOf(m_texture, kShaderUnits)) < 0) {
        Flush();
        unit = m_batch.UnitOf(m_texture, kShaderUnits);
    }
    m_batch.Add(kind, count, vertices, n, stride, m_fvf, uint8_t(unit));
}

// Whether a draw of the current texture may join the batch when the batch's last draw is
// of another texture. A quad of free corners, joined to the draws before it, can differ
// in a pixel at its edge from the same quad drawn as the first of its batch; one that
// does not start a batch of its own then, as a draw of a new texture always did. A
// rectangle (a sprite or a glyph, scaled and turned or not) gives the same pixels joined.
bool GlDevice::JoinsAnotherTexture(GpuPrimitive kind, int n, const void* vertices, int stride) const
{
    const Batch& b = m_batch;
    if (!b.draws || b.textures.empty() || b.textures[b.units.back()] == m_texture)
        return true;
    if (kind != GpuPrimitive::TriangleFan || n != 4)
        return kind != GpuPrimitive::TriangleFan;
    float p[4][3];
    for (int k = 0; k < 4; ++k)
        std::memcpy(p[k], static_cast<const uint8_t*>(vertices) + size_t(k) * size_t(stride), sizeof p[k]);
    // The corners go round: the two diagonals share their middle and are as long.
    float middle = 0, diagonals = 0, size = 1;
    for (int c = 0; c < 3; ++c) {
        middle = std::max(middle, std::fabs(p[0][c] + p[2][c] - p[1][c] - p[3][c]));
        const float d1 = p[2][c] - p[0][c], d2 = p[3][c] - p[1][c];
        diagonals += d1 * d1 - d2 * d2;
        size = std::max({size, std::fabs(d1), std::fabs(d2)});
    }
    return middle <= 1e-3f * size && std::fabs(diagonals) <= 1e-3f * size * size;
}

// Points the attributes at the bound vertex buffer, with the layout of the format; what
// the format lacks takes its fixed value (no normal, opaque white, no coordinates).
void GlDevice::SetLayout(uint32_t fvf, int stride)
{
    size_t at = 12;
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    auto attribute = [&](uint32_t bit, GLuint index, GLint size, GLenum type, GLboolean norm, size_t bytesOf, float dx, float dy,
                         float dz, float dw) {
        if (fvf & bit) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, type, norm, stride, reinterpret_cast<const void*>(at));
            at += bytesOf;
        } else {
            glDisableVertexAttribArray(index);
            glVertexAttrib4f(index, dx, dy, dz, dw);
        }
    };
    attribute(kFvfNormal, kAttrNormal, 3, GL_FLOAT, GL_FALSE, 12, 0, 0, 0, 0);
    // ARGB in memory is b, g, r, a: the BGRA size reads it in that order.
    attribute(kFvfDiffuse, kAttrDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4, 1, 1, 1, 1);
    attribute(kFvfTex1, kAttrTexCoord, 2, GL_FLOAT, GL_FALSE, 8, 0, 0, 0, 0);
    m_layoutStride = stride;
    m_layoutFvf = fvf;
}

void GlDevice::SetLight(int index, const GpuLight& light)
{
    if (index < 0)
        return;
    Flush();
    m_lights[index].light = light;
    ++m_uniformGeneration;
}

void GlDevice::LightEnable(int index, bool on)
{
    if (index < 0)
        return;
    auto found = m_lights.find(index);
    if (found != m_lights.end() && found->second.enabled == on)
        return;
    Flush();
    m_lights[index].enabled = on;
    ++m_uniformGeneration;
}

void GlDevice::SetMaterial(const GpuMaterial& material)
{
    Flush();
    m_material = material;
    ++m_uniformGeneration;
}

std::unique_ptr<GpuVertexBuffer> GlDevice::CreateVertexBuffer(int bytes)
{
    if (bytes <= 0)
        return nullptr;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &name);
        return nullptr;
    }
    return std::make_unique<GlVertexBuffer>(m_alive, name, bytes);
}

void GlDevice::DrawPrimitiveVB(GpuPrimitive kind, int count, GpuVertexBuffer* buffer, int stride)
{
    auto* vb = static_cast<GlVertexBuffer*>(buffer);
    int n = VertexCount(kind, count);
    if (!vb || count <= 0 || n <= 0 || stride <= 0 || !(m_fvf & kFvfXyz) || int64_t(n) * stride > vb->Bytes())
        return;
    Flush();
    if (!m_target)
        m_back.plain = false;
    glBindBuffer(GL_ARRAY_BUFFER, vb->Name());
    SetLayout(m_fvf, stride);
    if (m_samplerDirty)
        ApplySampler();
    if (Program* program = ProgramFor(1, false, false, false, !m_texture || m_texture->IsOpaque())) {
        if (program->uniformGeneration != m_uniformGeneration)
            ApplyUniforms(*program);
        glDrawArrays(PrimitiveMode(kind), 0, n);
    }
    // The batch's layout points into the stream buffer: it is set again at its next draw.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    m_layoutStride = -1;
    m_reserve.Take();
}

// Copies data into a stream buffer at the next offset that is a multiple of `align`,
// going back to its start when it is full (giving it storage the first time); gives
// the offset.
GLintptr GlDevice::Stream(GLenum target, GLintptr& cursor, GLsizeiptr align, GLsizeiptr bytes, const void* data)
{
    GLintptr offset = (cursor + align - 1) / align * align;
    if (offset + bytes > kStreamBytes) {
        // The storage is made once and then written again from its start: a fresh store
        // at every turn costs the software rasteriser an allocation and the kernel its
        // page faults each frame, where writing over the old one costs nothing once
        // its draws are done.
        if (cursor == kStreamUnallocated) {
            m_reserve.Give();
            glBufferData(target, kStreamBytes, nullptr, GL_STREAM_DRAW);
        }
        offset = 0;
    }
    glBufferSubData(target, offset, bytes, data);
    cursor = offset + bytes;
    return offset;
}

void GlDevice::Flush()
{
    Batch& b = m_batch;
    if (!b.draws)
        return;
    if (!m_target)
        m_back.plain = false;
    // Vertices start at a multiple of the stride so the draw can start at a vertex index
    // and the layout stays put.
    GLint base = GLint(Stream(GL_ARRAY_BUFFER, m_streamOffset, b.stride, GLsizeiptr(b.bytes.size()), b.bytes.data()) / b.stride);
    if (m_layoutStride != b.stride || m_layoutFvf != b.fvf)
        SetLayout(b.fvf, b.stride);
    if (m_samplerDirty)
        ApplySampler();
    // The first draw into the back buffer that tests depth gives its depth buffer storage.
    if (!m_target && !m_back.depth && m_states[size_t(GpuState::ZEnable)])
        (void)MakeBackDepth();  // a buffer that cannot be made leaves the draw untested, as with no buffer
    const bool units = b.textures.size() > 1;
    bool texturesOpaque = true;
    for (const GlTexture* t : b.textures)
        texturesOpaque = texturesOpaque && t->IsOpaque();
    Program* program = ProgramFor(b.draws, b.white, b.opaque, units, texturesOpaque);
    const bool rebind = !b.textures.empty() && (units || b.textures[0] != m_texture);
    if (program && rebind)
        BindBatchTextures(base);
    if (program) {
        if (program->uniformGeneration != m_uniformGeneration)
            ApplyUniforms(*program);
        if (b.draws == 1) {
            // A draw on its own goes as it came.
            glDrawArrays(PrimitiveMode(b.first), base, b.vertices);
        } else {
            switch (JoinOf(b.first)) {
            case Join::Triangles: {
                GLsizeiptr size = GLsizeiptr(b.indices.size() * sizeof(GLuint));
                GLintptr at = Stream(GL_ELEMENT_ARRAY_BUFFER, m_indexOffset, sizeof(GLuint), size, b.indices.data());
                glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(b.indices.size()), GL_UNSIGNED_INT, reinterpret_cast<const void*>(at),
                                         base);
                break;
            }
            case Join::Points:
            case Join::Lines: glDrawArrays(PrimitiveMode(b.first), base, b.vertices); break;
            case Join::LineStrips:
            case Join::TriangleStrips:
                for (GLint& f : b.firsts)
                    f += base;
                glMultiDrawArrays(PrimitiveMode(b.first), b.firsts.data(), b.counts.data(), GLsizei(b.firsts.size()));
                break;
            }
        }
    }
    if (program && rebind) {
        if (units)
            glDisableVertexAttribArray(kAttrUnit);
        glBindTexture(GL_TEXTURE_2D, m_texture ? m_texture->Name() : 0);
    }
    b.Clear();
    m_reserve.Take();
}

// The batch's textures on their units (its one texture on unit 0 when it has one), and
// for several, each vertex's unit at the vertex's own index of the stream buffer, so that
// the attribute needs no offset of its own. Unit 0 gets the current texture back after
// the draw.
void GlDevice::BindBatchTextures(GLint base)
{
    Batch& b = m_batch;
    if (b.textures.size() > 1) {
        glBindBuffer(GL_ARRAY_BUFFER, m_unitVbo);
        if (!m_unitVbo) {
            glGenBuffers(1, &m_unitVbo);
            glBindBuffer(GL_ARRAY_BUFFER, m_unitVbo);
            glBufferData(GL_ARRAY_BUFFER, kStreamVertices, nullptr, GL_STREAM_DRAW);
            glVertexAttribIPointer(kAttrUnit, 1, GL_UNSIGNED_BYTE, 1, nullptr);
            for (GLuint k = 1; k < GLuint(kShaderUnits); ++k)
                glBindSampler(k, m_sampler);
        }
        glBufferSubData(GL_ARRAY_BUFFER, base, GLsizeiptr(b.units.size()), b.units.data());
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glEnableVertexAttribArray(kAttrUnit);
    }
    for (size_t k = b.textures.size(); k-- > 0;) {
        glActiveTexture(GLenum(GL_TEXTURE0 + k));
        glBindTexture(GL_TEXTURE_2D, b.textures[k]->Name());
    }
}

bool GlDevice::SetRenderTarget(GpuTexture* target, GpuDepthBuffer* depth)
{
    auto* t = static_cast<GlTexture*>(target);
    auto* d = static_cast<GlDepthBuffer*>(depth);
    Flush();
    if (!t) {
        m_target = nullptr;
        m_targetDepth = nullptr;
        BindTarget();
        return true;
    }
    if (!t->IsRenderTarget())
        return false;
    t->Overwritten();
    glBindFramebuffer(GL_FRAMEBUFFER, m_targetFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->Name(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (d)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d->Name());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        BindTarget();
        return false;
    }
    m_target = t;
    m_targetDepth = d;
    return true;
}

bool GlDevice::CopyRect(GpuTexture* source, int sx, int sy, int w, int h, GpuTexture* dest, int dx, int dy)
{
    auto* s = static_cast<GlTexture*>(source);
    auto* d = static_cast<GlTexture*>(dest);
    if (!s || !d || w <= 0 || h <= 0 || sx < 0 || sy < 0 || dx < 0 || dy < 0 || sx + w > s->Width() || sy + h > s->Height() ||
        dx + w > d->Width() || dy + h > d->Height())
        return false;
    Flush();
    d->Overwritten();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->Name(), 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d->Name(), 0);
    glBlitFramebuffer(sx, sy, sx + w, sy + h, dx, dy, dx + w, dy + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindTarget();
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::ReadFramebuffer(GLuint fbo, int x, int y, int w, int h, int limitW, int limitH, std::vector<uint8_t>& bgra)
{
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > limitW || y + h > limitH)
        return false;
    bgra.assign(size_t(w) * size_t(h) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    BindTarget();
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::ReadBackBuffer(int x, int y, int w, int h, std::vector<uint8_t>& bgra)
{
    Flush();
    return ReadFramebuffer(ResolvedBackBuffer(), x, y, w, h, m_back.width, m_back.height, bgra);
}

bool GlDevice::ReadTexture(GpuTexture* texture, int x, int y, int w, int h, std::vector<uint8_t>& bgra)
{
    auto* t = static_cast<GlTexture*>(texture);
    if (!t)
        return false;
    Flush();
    glBindFramebuffer(GL_FRAMEBUFFER, m_readFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->Name(), 0);
    return ReadFramebuffer(m_readFbo, x, y, w, h, t->Width(), t->Height(), bgra);
}

bool GlDevice::Present(int sourceW, int sourceH, int destX, int destY, int destW, int destH, uint32_t bandColor, bool waitForBlank)
{
    Flush();
    sourceW = std::clamp(sourceW, 0, m_back.width);
    sourceH = std::clamp(sourceH, 0, m_back.height);
    int cw = 0, ch = 0;
    SDL_GL_GetDrawableSize(m_window, &cw, &ch);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, cw, ch);
    glClearColor(Channel(bandColor, 0), Channel(bandColor, 8), Channel(bandColor, 16), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A picture of one colour (a cleared frame, nothing drawn on it) is shown by filling
    // its place with the colour: the same pixels as the copy, without the program the
    // driver would build for a copy that turns or scales.
    const GpuViewport& plain = m_back.plainRect;
    const bool fill = m_back.plain && plain.x == 0 && plain.y == 0 && plain.width >= sourceW && plain.height >= sourceH;
    if (fill && sourceW > 0 && sourceH > 0 && destW > 0 && destH > 0) {
        const uint32_t c = m_back.plainArgb;
        glEnable(GL_SCISSOR_TEST);
        glScissor(destX, ch - destY - destH, destW, destH);
        glClearColor(Channel(c, 16), Channel(c, 8), Channel(c, 0), Channel(c, 24));
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    } else if (sourceW > 0 && sourceH > 0 && destW > 0 && destH > 0) {
        // The window's rows run from the bottom, ours from the top: the copy turns them.
        const GLuint source = ResolvedBackBuffer();  // binds the target again
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        bool same = destW == sourceW && destH == sourceH;
        glBlitFramebuffer(0, 0, sourceW, sourceH, destX, ch - destY, destX + destW, ch - destY - destH, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
    }
    int interval = waitForBlank ? 1 : 0;
    if (interval != m_swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        m_swapInterval = interval;
    }
    SDL_GL_SwapWindow(m_window);
    RememberSwap();
    BindTarget();
    ApplyViewport();
    return glGetError() == GL_NO_ERROR;
}

void GlDevice::WaitForVerticalBlank()
{
    // Without a present there is no swap to wait on: sleep to the next refresh tick,
    // counted from the last swap.
    SDL_DisplayMode mode{};
    int hz = SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    int64_t period = 1000000 / hz, now = Clock_Microseconds();
    int64_t since = now - m_lastSwapUs;
    int64_t wait = period - (since % period + period) % period;
    Clock_SleepMicroseconds(wait);
}

}  // namespace
}  // namespace gl

std::unique_ptr<GpuDevice> Gpu_CreateDevice(Window& window, const GpuPresentParams& params, std::string& error)
{
    auto* sdl = static_cast<SDL_Window*>(window.NativeHandle());
    if (!sdl || !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL)) {
        error = "the window was not made for graphics";
        return nullptr;
    }
    // The GL library stays loaded for the rest of the process once a device was made:
    // unloading it with the last window would drop the driver while its own caches still
    // hold memory, and a game that opens its window again would load it anew.
    Sdl_PinGlLibrary();
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (!context) {
        error = SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(sdl, context) != 0 || epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available";
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    auto device = std::make_unique<gl::GlDevice>(sdl, context);
    if (!device->Init(params, error))
        return nullptr;
    return device;
}

}  // namespace platform
