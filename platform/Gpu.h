#pragma once
// The graphics device: exactly the fixed-function calls the drawing code makes, with the
// conventions that code was written for. Depth runs 0..1; a pixel's centre sits on whole
// coordinates (a quad from -0.5 to w - 0.5 covers w pixels texel for texel); the depth
// test passes on less-or-equal; a clear touches only the current viewport; one blend
// factor pair serves colour and alpha; a stage without a texture passes the diffuse
// colour; every render target, the back buffer included, keeps its top row first, so
// read-back rows come from the top. Matrices are row-vector ones (v * M), as the drawing
// code builds them. Nothing above platform/ sees the library behind it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Window;

// A 4 x 4 single-precision matrix; m[row][column], vectors multiply from the left.
struct GpuMatrix {
    float m[4][4];
};

// Render states, with the value meanings of the fixed-function pipeline:
// cull 1 none, 2 clockwise, 3 counter-clockwise; shade 1 flat, 2 Gouraud; compare
// functions 1 never .. 8 always (5 greater); blend factors 1..11; fog modes 0 none,
// 3 linear; colours ARGB; FogStart and FogEnd take float bits (see SetRenderStateFloat).
enum class GpuState {
    ZEnable,
    ZWriteEnable,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    Lighting,
    ShadeMode,
    NormalizeNormals,
    Ambient,
    FogEnable,
    FogTableMode,
    FogVertexMode,
    RangeFogEnable,
    FogColor,
    FogStart,
    FogEnd,
    Count
};

// Texture stage 0. Ops: 1 disable, 2 select argument 1, 3 select argument 2, 4 modulate.
// Arguments: 0 diffuse, 1 current, 2 texture. Filters: 1 point, 2 linear. Addressing:
// 1 wrap, 2 mirror, 3 clamp.
enum class GpuStageState { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, MagFilter, MinFilter, AddressU, AddressV, Count };

enum class GpuTransform { World, View, Projection };

// 1 point list, 2 line list, 3 line strip, 4 triangle list, 5 triangle strip, 6 fan.
enum class GpuPrimitive { PointList = 1, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };

// Flexible vertex format bits: position (3 floats), normal (3 floats), diffuse ARGB,
// one pair of texture coordinates, in that order in memory.
constexpr uint32_t kFvfXyz = 0x002, kFvfNormal = 0x010, kFvfDiffuse = 0x040, kFvfTex1 = 0x100;

// Clear flags.
constexpr uint32_t kClearTarget = 1, kClearZBuffer = 2, kClearStencil = 4;

// Depth-stencil formats, by the numbers the drawing code remembers.
constexpr int kDepthD24S8 = 75, kDepthD16 = 80;
// Swap effects.
constexpr int kSwapDiscard = 1, kSwapCopy = 3;

struct GpuViewport {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

struct GpuCaps {
    int maxTextureSize = 0;
    int maxPrimitiveCount = 0;
    bool tableFog = false, vertexFog = false, rangeFog = false;
    // Bits 2, 4, 8, 16 for the multisample counts a windowed back buffer can have.
    int multisampleMask = 0;
};

struct GpuPresentParams {
    int backBufferWidth = 640, backBufferHeight = 480;
    int depthFormat = kDepthD24S8;
    int multiSample = 0;
    int swapEffect = kSwapCopy;
};

// A texture of 32-bit pixels (bytes b, g, r, a), or a render target.
class GpuTexture {
public:
    virtual ~GpuTexture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool IsRenderTarget() const = 0;
    // Writes a w x h block of pixels at (x, y); `pitch` bytes from one row to the next.
    [[nodiscard]] virtual bool Upload(int x, int y, int w, int h, const uint8_t* bgra, int pitch) = 0;
    // Hands what was uploaded to the device now, rather than at the texture's first draw.
    virtual void Preload() {}
};

// Vertices kept on the device, drawn many times without being sent again.
class GpuVertexBuffer {
public:
    virtual ~GpuVertexBuffer() = default;
    virtual int Bytes() const = 0;
    // Writes `bytes` bytes at `offset`; false when they do not fit.
    [[nodiscard]] virtual bool Upload(int offset, const void* data, int bytes) = 0;
};

// A light of the fixed-function pipeline, colours as r, g, b, a from 0 to 1. A point
// light lights nothing beyond its range and fades by 1 / (a0 + a1 d + a2 d^2); a
// directional one shines along its direction everywhere.
struct GpuLight {
    enum Type { Point = 1, Directional = 3 };
    int type = Directional;
    float diffuse[4] = {1, 1, 1, 0}, ambient[4] = {}, specular[4] = {};
    float position[3] = {}, direction[3] = {0, 0, 1};
    float range = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
};

// What lit surfaces are made of. The vertex colour stands for the diffuse part; the
// ambient and emissive parts come from here.
struct GpuMaterial {
    float diffuse[4] = {}, ambient[4] = {}, specular[4] = {}, emissive[4] = {};
    float power = 0;
};

// Lights lit at once; those enabled beyond it, in index order, are left dark.
constexpr int kGpuMaxActiveLights = 8;

// A depth-stencil buffer for drawing into a render-target texture.
class GpuDepthBuffer {
public:
    virtual ~GpuDepthBuffer() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

class GpuDevice {
public:
    virtual ~GpuDevice() = default;

    virtual const GpuCaps& Caps() const = 0;
    virtual const GpuPresentParams& PresentParams() const = 0;
    // Makes the back buffer anew with these parameters; its old contents are lost.
    [[nodiscard]] virtual bool Reset(const GpuPresentParams& params) = 0;
    virtual bool MultisampleSupported(int samples) const = 0;

    virtual void SetRenderState(GpuState state, uint32_t value) = 0;
    virtual uint32_t GetRenderState(GpuState state) const = 0;
    void SetRenderStateFloat(GpuState state, float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        SetRenderState(state, bits);
    }
    virtual void SetStageState(GpuStageState state, uint32_t value) = 0;
    virtual uint32_t GetStageState(GpuStageState state) const = 0;
    virtual void SetTransform(GpuTransform which, const GpuMatrix& matrix) = 0;
    virtual GpuMatrix GetTransform(GpuTransform which) const = 0;
    // Limited to the current render target.
    virtual void SetViewport(const GpuViewport& viewport) = 0;
    virtual GpuViewport GetViewport() const = 0;
    // Clears the current viewport of the current target.
    virtual void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;

    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;

    // Textures: null selects none.
    virtual std::unique_ptr<GpuTexture> CreateTexture(int width, int height, bool renderTarget) = 0;
    // A texture whose top-left w x h block holds `bgra` (`pitch` bytes from one row to the
    // next) and whose rest is transparent black: what CreateTexture and an Upload give.
    virtual std::unique_ptr<GpuTexture> CreateTextureFrom(int width, int height, int w, int h, const uint8_t* bgra, int pitch)
    {
        auto texture = CreateTexture(width, height, false);
        if (!texture || !texture->Upload(0, 0, w, h, bgra, pitch))
            return nullptr;
        return texture;
    }
    virtual void SetTexture(GpuTexture* texture) = 0;
    virtual std::unique_ptr<GpuDepthBuffer> CreateDepthBuffer(int width, int height, int format) = 0;

    virtual void SetVertexFormat(uint32_t fvf) = 0;
    // Draws `count` primitives from vertices in memory, `stride` bytes apart.
    virtual void DrawPrimitiveUP(GpuPrimitive kind, int count, const void* vertices, int stride) = 0;

    // Lighting: any number of lights by index, of which the first kGpuMaxActiveLights
    // enabled ones light; a light enabled before it was set is a white directional one
    // shining along +z. Ambient light comes from GpuState::Ambient.
    virtual void SetLight(int index, const GpuLight& light) = 0;
    virtual void LightEnable(int index, bool on) = 0;
    virtual void SetMaterial(const GpuMaterial& material) = 0;

    // Vertices on the device: null when there is no room.
    virtual std::unique_ptr<GpuVertexBuffer> CreateVertexBuffer(int bytes) = 0;
    // Draws `count` primitives from the start of the buffer, in the current vertex format.
    virtual void DrawPrimitiveVB(GpuPrimitive kind, int count, GpuVertexBuffer* buffer, int stride) = 0;

    // Render targets: a null texture is the back buffer (with its own depth buffer when
    // `depth` is null).
    [[nodiscard]] virtual bool SetRenderTarget(GpuTexture* target, GpuDepthBuffer* depth) = 0;
    virtual GpuTexture* GetRenderTarget() const = 0;
    virtual GpuDepthBuffer* GetDepthBuffer() const = 0;
    // Copies a rectangle between two textures, no blending.
    [[nodiscard]] virtual bool CopyRect(GpuTexture* source, int sx, int sy, int w, int h, GpuTexture* dest, int dx, int dy) = 0;

    // Reads a rectangle of the back buffer, or of a texture, as rows from the top.
    [[nodiscard]] virtual bool ReadBackBuffer(int x, int y, int w, int h, std::vector<uint8_t>& bgra) = 0;
    [[nodiscard]] virtual bool ReadTexture(GpuTexture* texture, int x, int y, int w, int h, std::vector<uint8_t>& bgra) = 0;

    // Shows (0, 0, sourceW, sourceH) of the back buffer in the window's client area at
    // the destination rectangle, the rest of the client in `bandColor` (BGR). With
    // `waitForBlank`, the swap waits for the vertical blank.
    [[nodiscard]] virtual bool Present(int sourceW, int sourceH, int destX, int destY, int destW, int destH, uint32_t bandColor,
                         bool waitForBlank) = 0;
    // Waits for the start of the next vertical blank.
    virtual void WaitForVerticalBlank() = 0;
};

// Makes a device on a window created for graphics. On failure `error` says why.
std::unique_ptr<GpuDevice> Gpu_CreateDevice(Window& window, const GpuPresentParams& params, std::string& error);

}  // namespace platform
