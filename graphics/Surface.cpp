/*
 * Creates off-screen surfaces, switches drawing between them and the screen, and draws, copies and
 * reads them back. An id is an index into Surface_Items, and a slot marked unused keeps its place
 * so that other ids stay valid. Setting a target stores the screen's target and depth buffer in
 * the shared state, and resetting it puts them back, so one surface at most is the target. Drawing
 * goes through the texture table by texture id, while copies and reads use the device directly.
 */
#include "graphics/Surface.h"

#include <algorithm>

#include "graphics/Device.h"
#include "graphics/Texture.h"
#include "graphics/TextureAngle.h"

namespace {

// An alias into the shared state; it stays valid through Surface_Reset, which assigns to that
// object in place.
RSurfaceSavedTarget& g_saved = g_surfaces.saved;

// The smallest power of two that is at least n and at least 4.
int DepthSide(int n)
{
    // A side of 100 gives 128 and a side of 3 gives 4. The bound of 1 << 30 stops the shift before
    // it overflows an int.
    int p = 4;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// The slot is not marked as used here, so a create that fails later leaves it free for the next
// call. Adding a slot can move the vector's elements, which makes earlier references to them
// invalid.
int FindSlot()
{
    for (size_t i = 0; i < Surface_Items.size(); ++i)
        if (!Surface_Items[i].used)
            return int(i);
    Surface_Items.emplace_back();
    return Surface_Count() - 1;
}

// The pointer holds until the vector next grows, so it is not for keeping.
const RSurface* Get(int id) { return Surface_Exists(id) ? &Surface_Items[size_t(id)] : nullptr; }

platform::GpuTexture* Level0(int id)
{
    const RSurface* s = Get(id);
    return s ? GR_Texture_Get_Surface(s->tex) : nullptr;
}

// Whether a surface of w x h fits beside the ones there: at most kSurfaceCountBound of
// them, and kSurfacePixelsBound pixels together (a gigabyte of colour, and their depth).
bool Surface_Fits(int w, int h)
{
    // The sum starts with the new surface and is kept in 64 bits, since w * h can exceed an int.
    // One surface of 16384 x 16384 meets the pixel bound of 268435456 exactly and still fits when
    // it is alone.
    int64_t pixels = int64_t(w) * int64_t(h);
    size_t count = 0;
    for (const RSurface& s : Surface_Items)
        if (s.used) {
            pixels += int64_t(s.w) * int64_t(s.h);
            ++count;
        }
    return count < kSurfaceCountBound && pixels <= kSurfacePixelsBound;
}

// Cuts a copy of (start, size) to 0 .. limit, moving the other side's start along.
void Clip(int& start, int& other, int& size, int limit)
{
    // With start -5, size 20 and other 10 the result is start 0, size 15 and other 15. The size
    // can end at zero or below, which the caller has to test.
    if (start < 0) {
        other -= start;
        size += start;
        start = 0;
    }
    size = std::min(size, limit - start);
}

}  // namespace

int Surface_Count() { return int(Surface_Items.size()); }

int Surface_Create(int w, int h)
{
    if (!GR_D3D_Device || w <= 0 || h <= 0 || !Surface_Fits(w, h))
        return -1;
    // Render targets do not survive a device reset, so every surface goes before one.
    GR_D3D_SetBeforeResetHook(Surface_FreeAll);
    int id = FindSlot();
    int tex = GR_Texture_Create_Empty(w, h, true);
    if (tex < 0)
        return -1;
    // A 24-bit depth buffer with stencil is tried first, then a 16-bit one. If neither can be
    // made, the texture must be freed here, as no slot owns it yet.
    auto depth = GR_D3D_Device->CreateDepthBuffer(DepthSide(w), DepthSide(h), platform::kDepthD24S8);
    if (!depth)
        depth = GR_D3D_Device->CreateDepthBuffer(DepthSide(w), DepthSide(h), platform::kDepthD16);
    if (!depth) {
        GR_Texture_Free(tex);
        return -1;
    }
    // The reference is taken after FindSlot, which may have moved the elements. The slot is marked
    // as used last, once it owns both texture and depth buffer.
    RSurface& s = Surface_Items[size_t(id)];
    s.tex = tex;
    s.w = w;
    s.h = h;
    s.pDepth = std::move(depth);
    s.used = true;
    return id;
}

bool Surface_Exists(int id) { return id >= 0 && id < Surface_Count() && Surface_Items[size_t(id)].used; }

void Surface_Free(int id)
{
    if (!Surface_Exists(id))
        return;
    // A surface must stop being the target before its texture goes. If the reset fails, the state
    // is cleared by hand below so that it no longer names this surface.
    if (Surface_Target == id && !Surface_ResetTarget()) {
        // The texture's release puts the screen back as the target by itself.
        g_saved = {};
        Surface_Target = -1;
    }
    RSurface& s = Surface_Items[size_t(id)];
    GR_Texture_Free(s.tex);
    s.tex = -1;
    s.pDepth.reset();
    s.used = false;
}

void Surface_FreeAll()
{
    // The slots remain after the loop, so the count does not shrink and later creates reuse the
    // ids from 0 up.
    for (int i = 0; i < Surface_Count(); ++i)
        Surface_Free(i);
}

int Surface_GetWidth(int id) { return Surface_Exists(id) ? Surface_Items[size_t(id)].w : -1; }
int Surface_GetHeight(int id) { return Surface_Exists(id) ? Surface_Items[size_t(id)].h : -1; }
int Surface_GetTexture(int id) { return Surface_Exists(id) ? Surface_Items[size_t(id)].tex : -1; }

bool Surface_SetTarget(int id)
{
    if (!GR_D3D_Device || !Surface_Exists(id))
        return false;
    if (Surface_Target == id)
        return true;
    // The level is fetched before the old target is left, so a failure here changes nothing.
    platform::GpuTexture* level = Level0(id);
    if (!level)
        return false;
    // Going back to the screen first makes the lines below save the screen's buffers and not those
    // of another surface.
    if (Surface_Target >= 0 && !Surface_ResetTarget())
        return false;
    RSurface& s = Surface_Items[size_t(id)];
    g_saved = {true, GR_D3D_Device->GetRenderTarget(), GR_D3D_Device->GetDepthBuffer()};
    if (!GR_D3D_Device->SetRenderTarget(level, s.pDepth.get())) {
        // Nothing was switched, so the saved pair is dropped; drawing then stays on the screen.
        g_saved = {};
        return false;
    }
    GR_D3D_Set_Viewport(0, 0, s.w, s.h);
    GR_D3D_Set_Projection(0, 0, s.w, s.h, 0);
    Surface_Target = id;
    return true;
}

bool Surface_ResetTarget()
{
    if (!GR_D3D_Device || !g_saved.saved)
        return false;
    // On failure the saved pair and Surface_Target are kept, so the reset can be tried again.
    if (!GR_D3D_Device->SetRenderTarget(g_saved.target, g_saved.depth))
        return false;
    GR_D3D_Set_Viewport(0, 0, GR_D3D_Width, GR_D3D_Height);
    GR_D3D_Set_Projection(0, 0, GR_D3D_Width, GR_D3D_Height, 0);
    g_saved = {};
    Surface_Target = -1;
    return true;
}

void Surface_Draw(int id, double x, double y) { GR_Texture_Draw_Simple(Surface_GetTexture(id), x, y); }

void Surface_DrawExt(int id, double x, double y, double xscale, double yscale, double angle, int color, double alpha)
{
    GR_Texture_Draw_Ext(Surface_GetTexture(id), color, 0, 0, x, y, xscale, yscale, Texture_Radians(angle), alpha);
}

void Surface_DrawStretched(int id, double x, double y, double w, double h, int color, double alpha)
{
    const RSurface* s = Get(id);
    if (!s || w <= 0 || h <= 0 || s->w <= 0 || s->h <= 0)
        return;
    // The size becomes a scale: a surface 100 wide with w = 250 is drawn at 2.5.
    GR_Texture_Draw_Ext(s->tex, color, 0, 0, x, y, w / s->w, h / s->h, 0, alpha);
}

void Surface_DrawPart(int id, double left, double top, double width, double height, double x, double y, double xscale,
                      double yscale, int color, double alpha)
{
    GR_Texture_Draw_Part(Surface_GetTexture(id), color, left, top, width, height, x, y, xscale, yscale, 0, alpha);
}

void Surface_DrawGeneral(int id, double left, double top, double width, double height, double x, double y, double xscale,
                         double yscale, double angle, int c1, int c2, int c3, int c4, double alpha)
{
    GR_Texture_Draw_General(Surface_GetTexture(id), c1, c2, c3, c4, left, top, width, height, x, y, xscale, yscale,
                            Texture_Radians(angle), alpha);
}

void Surface_DrawTiled(int id, double x, double y, double xscale, double yscale, bool htiled, bool vtiled, double regionLeft,
                       double regionTop, double regionWidth, double regionHeight, int color, double alpha)
{
    GR_Texture_Draw_Tiled(Surface_GetTexture(id), htiled, vtiled, x, y, 0, 0, xscale, yscale, regionLeft, regionTop, regionWidth,
                          regionHeight, color, alpha);
}

void Surface_CopyPart(int dest, int x, int y, int src, int xs, int ys, int ws, int hs)
{
    if (!GR_D3D_Device || !Surface_Exists(dest) || !Surface_Exists(src))
        return;
    const RSurface& s = Surface_Items[size_t(src)];
    const RSurface& d = Surface_Items[size_t(dest)];
    // Both sides are cut to the source first, then to the target. With x = -10, xs = 0, ws = 50
    // and a source 40 wide, ws becomes 40, then x = 0, xs = 10 and ws = 30. The second pass only
    // narrows the part, so it stays inside the source.
    Clip(xs, x, ws, s.w);
    Clip(ys, y, hs, s.h);
    Clip(x, xs, ws, d.w);
    Clip(y, ys, hs, d.h);
    if (ws <= 0 || hs <= 0)
        return;
    platform::GpuTexture* from = Level0(src);
    platform::GpuTexture* to = Level0(dest);
    if (!from || !to)
        return;
    if (from != to) {
        (void)GR_D3D_Device->CopyRect(from, xs, ys, ws, hs, to, x, y);
        return;
    }
    // A copy within one surface may overlap itself, which the device cannot do in
    // place: the part goes through memory.
    std::vector<uint8_t> pixels;
    if (GR_D3D_Device->ReadTexture(from, xs, ys, ws, hs, pixels))
        (void)to->Upload(x, y, ws, hs, pixels.data(), ws * 4);
}

void Surface_Copy(int dest, int x, int y, int src)
{
    // An invalid source gives sizes of -1 here, but the call returns on its id before using them.
    Surface_CopyPart(dest, x, y, src, 0, 0, Surface_GetWidth(src), Surface_GetHeight(src));
}

bool Surface_GetBitmapPart(int id, int x, int y, int w, int h, platform::Image& out)
{
    if (!GR_D3D_Device || !Surface_Exists(id))
        return false;
    const RSurface& s = Surface_Items[size_t(id)];
    // A negative start moves to 0 and the size is kept: x = -5 with w = 20 reads columns 0 to 19.
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, s.w - x);
    h = std::min(h, s.h - y);
    if (w <= 0 || h <= 0)
        return false;
    platform::GpuTexture* level = Level0(id);
    // The pixels are read into a local image, so out is untouched when the read fails.
    platform::Image image;
    if (!level || !GR_D3D_Device->ReadTexture(level, x, y, w, h, image.bgra))
        return false;
    image.width = w;
    image.height = h;
    image.hasAlpha = true;
    out = std::move(image);
    return true;
}

bool Surface_GetBitmap(int id, platform::Image& out)
{
    return Surface_GetBitmapPart(id, 0, 0, Surface_GetWidth(id), Surface_GetHeight(id), out);
}

int Surface_GetPixel(int id, int x, int y)
{
    // A point outside the surface has no pixel (the part read would move into it).
    platform::Image pixel;
    if (x < 0 || y < 0 || !Surface_GetBitmapPart(id, x, y, 1, 1, pixel))
        return 0;
    // The bytes are stored as b, g, r, a while the result has red lowest: b 0x10, g 0x20, r 0x30
    // gives 0x102030.
    return pixel.bgra[2] | (pixel.bgra[1] << 8) | (pixel.bgra[0] << 16);
}

void Surface_Reset()
{
    // The surfaces go whether or not the device takes its own target back.
    if (Surface_Target >= 0)
        (void)Surface_ResetTarget();
    // This has to come before the assignment below, which would drop the texture ids without
    // freeing their textures.
    Surface_FreeAll();
    g_surfaces = RSurfaceState{};
}
