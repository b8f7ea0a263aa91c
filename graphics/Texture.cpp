/*
 * Keeps a table of textures addressed by integer id and draws them as textured quads on the
 * device. A creation picks a free slot, rounds the size up to powers of two, lets the device make
 * the texture and only then marks the slot used. Drawing shows only the w x h part that the
 * picture takes of the wt x ht texture, hence the divisions by wt and ht. The draw functions place
 * four corners with colours and texture coordinates and end in DrawFan; an unknown id or a missing
 * device makes them do nothing. An id is good only until its texture or the whole table is freed.
 */
#include "graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Numeric.h"
#include "core/Trace.h"
#include "graphics/D3DColor.h"
#include "graphics/D3DState.h"
#include "graphics/Device.h"
#include "graphics/TBitmap32.h"

namespace {

using platform::GpuStageState;

bool Valid(int id) { return id >= 0 && id < GR_Texture_Count() && GR_Texture_Items[size_t(id)].used; }

int FindTextureSlot()
{
    // The lowest free index is reused, so an id may later name a different texture. The slot is
    // not marked used here; Store does that, so a creation that fails on the way leaves it free
    // for the next one.
    for (size_t i = 0; i < GR_Texture_Items.size(); ++i)
        if (!GR_Texture_Items[i].used)
            return int(i);
    GR_Texture_Items.emplace_back();
    return GR_Texture_Count() - 1;
}

int PowerOfTwo(int n)
{
    int p = 1;
    // The bound stops the shift before it overflows an int. 100 gives 128, 64 stays 64, and 1 or
    // less gives 1.
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// Fills a slot; the old texture is released as the new one takes its place.
int Store(int id, std::unique_ptr<platform::GpuTexture> tex, int w, int h, int wt, int ht)
{
    RTexture& t = GR_Texture_Items[size_t(id)];
    t.tex = std::move(tex);
    t.w = w;
    t.h = h;
    t.wt = wt;
    t.ht = ht;
    t.used = true;
    t.priority = 0;
    return id;
}

// Sets the device up for quads of one texture: clamped addressing (the remembered
// repeat setting is left as it is), the texture, the quad vertex format.
void PrepareQuads(int id)
{
    GR_D3D_Texture_Clamp_For_Quads();
    GR_Texture_Select(id);
    GR_D3D_Device->SetVertexFormat(kTextureVertexFormat);
}

// Two triangles, corners 0 1 2 and 0 2 3, so the four vertices must run round the outline; the
// quads here start at the top left and go clockwise.
void DrawFan(const RTextureVertex (&v)[4]) { GR_D3D_Device->DrawPrimitiveUP(platform::GpuPrimitive::TriangleFan, 2, v, sizeof(RTextureVertex)); }

// The quad of an offset box (left, top, right, bottom) from (x, y), turned
// counter-clockwise on the screen by `angle` about (x, y); below a thousandth of a radian
// it stays axis-aligned. Its colours and texture rectangle are the caller's to fill.
RTexturedQuad PlaceQuad(double x, double y, double left, double top, double right, double bottom, double angle)
{
    const double dx[4] = {left, right, right, left}, dy[4] = {top, top, bottom, bottom};
    RTexturedQuad q;
    bool turned = std::fabs(angle) >= 0.001;
    double cs = turned ? std::cos(angle) : 1, sn = turned ? std::sin(angle) : 0;
    for (int i = 0; i < 4; ++i) {
        if (turned) {
            // Screen y grows downwards, hence these signs: with an angle of pi / 2 a corner at
            // offset (10, 0) lands at (0, -10) from the centre, straight above it.
            q.x[i] = x + dx[i] * cs + dy[i] * sn;
            q.y[i] = y - dx[i] * sn + dy[i] * cs;
        } else {
            q.x[i] = x + dx[i];
            q.y[i] = y + dy[i];
        }
    }
    return q;
}

void DrawQuad(int id, const RTexturedQuad& quad)
{
    const double u[4] = {quad.uLeft, quad.uRight, quad.uRight, quad.uLeft}, v[4] = {quad.vTop, quad.vTop, quad.vBottom, quad.vBottom};
    RTextureVertex q[4];
    float z = float(D3D_Depth);
    for (int i = 0; i < 4; ++i)
        q[i] = {float(quad.x[i]), float(quad.y[i]), z, quad.color[i], float(u[i]), float(v[i])};
    PrepareQuads(id);
    DrawFan(q);
}

void SetColors(RTexturedQuad& q, uint32_t c) { q.color[0] = q.color[1] = q.color[2] = q.color[3] = c; }

// The used part of texture id, whole.
void WholeTexture(RTexturedQuad& q, const RTexture& t)
{
    q.uLeft = q.vTop = 0;
    // A picture 100 wide in a texture 128 wide ends at u = 0.78125; going on to 1 would show the
    // unused rest of the texture.
    q.uRight = double(t.w) / t.wt;
    q.vBottom = double(t.h) / t.ht;
}

bool Drawable(int id) { return GR_D3D_Device && Valid(id); }

// First tile position of a tiled direction: aligned to the anchor and at or before the
// region's start, but not a whole tile before it.
int64_t FirstTile(int64_t anchor, int64_t tile, double regionStart)
{
    // The remainder takes the anchor's sign; after this step c lies between 1 - tile and 0. Anchor
    // 10, tile 32 and start 100 give -22, then 42 by whole tiles, and one step of the last loop
    // gives 74.
    int64_t c = anchor % tile;
    if (c >= 1)
        c -= tile;
    int64_t start = Real_Floor(regionStart);
    if (c > start)
        c -= (c - start + tile - 1) / tile * tile;
    if (c + tile < start)
        c += (start - c - tile) / tile * tile;
    while (c + tile < regionStart)
        c += tile;
    return c;
}

// The steps both creations share, each with its trace line: a slot, then the texture
// size the device takes.
bool BeginCreation(const std::string& area, const char* kind, const char* creating, int w, int h, int& id, int& wt, int& ht)
{
    Trace_Write(area + "Find an empty index");
    if (*kind)
        Trace_Write(area + kind);
    id = FindTextureSlot();
    Trace_Write(area + "Found an empty index id=" + std::to_string(id));
    Trace_Write(area + "Check Texture Requirements w=" + std::to_string(w) + " h=" + std::to_string(h));
    if (!Texture_CheckRequirements(w, h, wt, ht))
        return false;
    Trace_Write(area + creating + " w=" + std::to_string(wt) + " h=" + std::to_string(ht));
    return true;
}

}  // namespace

int GR_Texture_Count() { return int(GR_Texture_Items.size()); }

bool Texture_CheckRequirements(int w, int h, int& wt, int& ht)
{
    if (w <= 0 || h <= 0 || !GR_D3D_Device)
        return false;
    int limit = GR_D3D_Device->Caps().maxTextureSize;
    if (w > limit || h > limit)
        return false;
    // A picture within the limit can still be refused after rounding: with a limit of 3000, a
    // width of 2500 becomes 4096.
    wt = PowerOfTwo(w);
    ht = PowerOfTwo(h);
    return wt <= limit && ht <= limit;
}

// The table is emptied when a device is made and before it goes: textures live in its
// context.
[[maybe_unused]] const bool kTextureDeviceHooks =
    GR_D3D_MadeHooks.Add(GR_Texture_Init) && GR_D3D_FreeingHooks.Add(GR_Texture_FreeAll);

void GR_Texture_Init() { GR_Texture_FreeAll(); }

// Ids handed out earlier stop being valid, and numbering starts again at 0.
void GR_Texture_FreeAll() { GR_Texture_Items.clear(); }

int GR_Texture_Create_And_Fill(int w, int h, const uint8_t* pixels)
{
    const std::string area = "GR_Texture_Create_And_Fill :: ";
    if (!GR_D3D_Device || w <= 0 || h <= 0 || !pixels)
        return -1;
    int id, wt, ht;
    if (!BeginCreation(area, "", "D3DXCreateTextureFromFileInMemoryEx", w, h, id, wt, ht))
        return -1;
    // The last argument is the length of a row in bytes: pixels come back to back, four bytes
    // each, with no gap between rows.
    auto tex = GR_D3D_Device->CreateTextureFrom(wt, ht, w, h, pixels, w * 4);
    if (!tex) {
        Trace_Write(area + D3DX_GetErrorString(-2005532292));
        return -1;
    }
    Store(id, std::move(tex), w, h, wt, ht);
    Trace_Write(area + "Finished");
    return id;
}

int GR_Texture_Create_From_Bitmap(const TBitmap32* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return -1;
    return GR_Texture_Create_And_Fill(bitmap->Width(), bitmap->Height(), bitmap->Bytes());
}

int GR_Texture_Create_From_Alpha(int w, int h, const uint8_t* alpha)
{
    if (w <= 0 || h <= 0 || !alpha)
        return -1;
    // White everywhere, with only the fourth byte of each pixel replaced: an alpha of 128 gives
    // 255, 255, 255, 128, so the texture carries a shape and no colour of its own.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 255);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        pixels[i * 4 + 3] = alpha[i];
    return GR_Texture_Create_And_Fill(w, h, pixels.data());
}

int GR_Texture_Create_Empty(int w, int h, bool renderTarget)
{
    const std::string area = "GR_Texture_Create_Empty :: ";
    if (!GR_D3D_Device || w <= 0 || h <= 0)
        return -1;
    int id, wt, ht;
    if (!BeginCreation(area, renderTarget ? "Render Target" : "Texture", "D3DXCreateTexture", w, h, id, wt, ht))
        return -1;
    auto tex = GR_D3D_Device->CreateTexture(wt, ht, renderTarget);
    if (!tex)
        return -1;
    Store(id, std::move(tex), w, h, wt, ht);
    Trace_Write(area + "Finished");
    return id;
}

void GR_Texture_Free(int id)
{
    Trace_Write("GR_Texture_Free :: " + std::to_string(id));
    if (!Valid(id))
        return;
    RTexture& t = GR_Texture_Items[size_t(id)];
    // The device has to let go of the texture before it is destroyed, first as the render target,
    // then as the selected texture. The selection is cleared even when another texture was
    // selected, so it must be made again before further drawing.
    if (GR_D3D_Device && GR_D3D_Device->GetRenderTarget() == t.tex.get())
        (void)GR_D3D_Device->SetRenderTarget(nullptr, nullptr);
    if (GR_D3D_Device)
        GR_D3D_Device->SetTexture(nullptr);
    t.tex.reset();
    t.used = false;
    Trace_Write("GR_Texture_Free :: Finished");
}

bool GR_Texture_Exists(int id) { return Valid(id); }

// The share of the texture's width that the picture takes, such as 0.78125 for 100 in 128, not a
// number of pixels. An unknown id gives 1.
double GR_Texture_Get_Width(int id)
{
    if (!Valid(id))
        return 1;
    const RTexture& t = GR_Texture_Items[size_t(id)];
    return double(t.w) / t.wt;
}

double GR_Texture_Get_Height(int id)
{
    if (!Valid(id))
        return 1;
    const RTexture& t = GR_Texture_Items[size_t(id)];
    return double(t.h) / t.ht;
}

void GR_Texture_Preload(int id)
{
    if (Valid(id) && GR_Texture_Items[size_t(id)].tex)
        GR_Texture_Items[size_t(id)].tex->Preload();
}

void GR_Texture_Set_Priority(int id, int priority)
{
    if (Valid(id))
        GR_Texture_Items[size_t(id)].priority = priority;
}

int GR_Texture_Get_Priority(int id) { return Valid(id) ? GR_Texture_Items[size_t(id)].priority : 0; }

void GR_Texture_Select(int id)
{
    if (GR_D3D_Device)
        GR_D3D_Device->SetTexture(Valid(id) ? GR_Texture_Items[size_t(id)].tex.get() : nullptr);
}

// The table keeps ownership: the pointer is good only until the texture is freed or the table is
// cleared.
platform::GpuTexture* GR_Texture_Get_Surface(int id) { return Valid(id) ? GR_Texture_Items[size_t(id)].tex.get() : nullptr; }

// Corners are taken as given, without the half-pixel shift, and the texture rectangle is still to
// be filled in, as GR_Texture_Draw_Simple does.
RTexturedQuad GR_Texture_Quad_Box(double x1, double y1, double x2, double y2, uint32_t color)
{
    RTexturedQuad q = PlaceQuad(0, 0, x1, y1, x2, y2, 0);
    SetColors(q, color);
    return q;
}

void GR_Texture_Draw_Quad(int tex, const RTexturedQuad& quad)
{
    if (Drawable(tex))
        DrawQuad(tex, quad);
}

void GR_Texture_Draw_Simple(int id, double x, double y)
{
    if (!Drawable(id))
        return;
    const RTexture& t = GR_Texture_Items[size_t(id)];
    // The half pixel puts the edges between whole coordinates: a picture 32 wide at x = 10 spans
    // 9.5 to 41.5.
    RTexturedQuad q = GR_Texture_Quad_Box(x - 0.5, y - 0.5, x + t.w - 0.5, y + t.h - 0.5, 0xFFFFFFFF);
    WholeTexture(q, t);
    DrawQuad(id, q);
}

void GR_Texture_Draw_Ext(int id, int color, double xorig, double yorig, double x, double y, double xscale, double yscale,
                         double angle, double alpha)
{
    if (!Drawable(id))
        return;
    const RTexture& t = GR_Texture_Items[size_t(id)];
    // These are offsets from (x, y), about which PlaceQuad turns, so but for the half pixel the
    // origin stays on that point at any angle. Origin 16, scale 2 and width 32 give -32.5 to 31.5.
    double left = -xscale * xorig - 0.5, top = -yscale * yorig - 0.5;
    double right = t.w * xscale + left, bottom = t.h * yscale + top;
    RTexturedQuad q = PlaceQuad(x, y, left, top, right, bottom, angle);
    SetColors(q, D3D_MakeColor(color, alpha));
    WholeTexture(q, t);
    DrawQuad(id, q);
}

void GR_Texture_Draw_Part(int id, int color, double left, double top, double width, double height, double x, double y,
                          double xscale, double yscale, double angle, double alpha)
{
    GR_Texture_Draw_General(id, color, color, color, color, left, top, width, height, x, y, xscale, yscale, angle, alpha);
}

void GR_Texture_Draw_General(int id, int c1, int c2, int c3, int c4, double left, double top, double width, double height,
                             double x, double y, double xscale, double yscale, double angle, double alpha)
{
    if (!Drawable(id))
        return;
    const RTexture& t = GR_Texture_Items[size_t(id)];
    RTexturedQuad q = PlaceQuad(x, y, -0.5, -0.5, xscale * width - 0.5, yscale * height - 0.5, angle);
    const int colors[4] = {c1, c2, c3, c4};
    for (int i = 0; i < 4; ++i)
        q.color[i] = D3D_MakeColor(colors[i], alpha);
    // Pixels of the picture become shares of the texture, so the divisor is wt, not w: left 16 and
    // width 32 in a texture 64 wide give 0.25 to 0.75. The part is not limited to the picture.
    q.uLeft = left / t.wt;
    q.vTop = top / t.ht;
    q.uRight = (left + width) / t.wt;
    q.vBottom = (top + height) / t.ht;
    DrawQuad(id, q);
}

void GR_Texture_Draw_Pos(int id, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double alpha)
{
    if (!Drawable(id))
        return;
    const RTexture& t = GR_Texture_Items[size_t(id)];
    // The corners must come round the outline from the picture's top left, the order in which
    // DrawQuad deals out the texture coordinates.
    RTexturedQuad q{{x1 - 0.5, x2 - 0.5, x3 - 0.5, x4 - 0.5}, {y1 - 0.5, y2 - 0.5, y3 - 0.5, y4 - 0.5}, {}, 0, 0, 0, 0};
    SetColors(q, D3D_MakeColor(0xFFFFFF, alpha));
    WholeTexture(q, t);
    DrawQuad(id, q);
}

void GR_Texture_Draw_Tiled(int id, bool htiled, bool vtiled, double x, double y, double xorig, double yorig, double xscale,
                           double yscale, double regionLeft, double regionTop, double regionWidth, double regionHeight, int color,
                           double alpha)
{
    if (!Drawable(id))
        return;
    const RTexture& t = GR_Texture_Items[size_t(id)];
    // Tiles advance by whole pixels while the picture keeps its exact size: 32 at scale 1.1 steps
    // by 35 and is drawn 35.2 wide. Steps below 1, as with negative scales, draw nothing, since
    // the loops would not advance and FirstTile divides by the step.
    int64_t tw = Real_Round(t.w * xscale), th = Real_Round(t.h * yscale);
    if (tw < 1 || th < 1)
        return;
    uint32_t c = D3D_MakeColor(color, alpha);
    PrepareQuads(id);
    double left = -xscale * xorig - 0.5, top = -yscale * yorig - 0.5;
    double right = t.w * xscale + left, bottom = t.h * yscale + top;
    float z = float(D3D_Depth), u = float(double(t.w) / t.wt), v = float(double(t.h) / t.ht);
    // The tiles are placed by their anchors, but what must cover the region is the
    // picture, which the origin moves off the anchor: a tile whose picture reaches into
    // the region is drawn, whichever side of it its anchor lies.
    const double dx = left + 0.5, dy = top + 0.5;
    // A picture that far off its anchor or that large shows nothing sensible.
    constexpr double kFar = 1099511627776.0;  // 2^40
    // Written as a negated test so that NaN is turned away too.
    if (!(std::fabs(dx) < kFar && std::fabs(dy) < kFar && double(tw) < kFar && double(th) < kFar))
        return;
    int64_t cx = Real_Round(x);
    if (htiled)
        cx = FirstTile(cx, tw, regionLeft - dx);
    // With tile 32, anchor 10, no origin and a region from 0 to 100, columns start at -22, 10, 42
    // and 74; 106 is past the end.
    for (; double(cx) + dx < regionLeft + regionWidth; cx += tw) {
        int64_t cy = Real_Round(y);
        if (vtiled)
            cy = FirstTile(cy, th, regionTop - dy);
        for (; double(cy) + dy < regionTop + regionHeight; cy += th) {
            float x1 = float(double(cx) + left), x2 = float(double(cx) + right);
            float y1 = float(double(cy) + top), y2 = float(double(cy) + bottom);
            const RTextureVertex q[4] = {{x1, y1, z, c, 0, 0}, {x2, y1, z, c, u, 0}, {x2, y2, z, c, u, v}, {x1, y2, z, c, 0, v}};
            DrawFan(q);
            if (!vtiled)
                break;
        }
        // Without tiling a single column remains, at the rounded x, and it is drawn only if it
        // starts before the region's right edge.
        if (!htiled)
            break;
    }
}
