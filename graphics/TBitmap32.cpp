/*
 * Holds 32-bit pictures in memory and resizes, crops, stretches, blends, loads and saves them.
 * Pixels lie row by row in s_data, at x + y * s_w, and s_w and s_h must match its length. Drawing
 * clips the rectangle to both pictures first, then applies a per-pixel rule, so the inner loops
 * need no bounds checks. Functions that rebuild a picture work from a copy of the old one. The
 * Paint group writes into a platform image instead, with a simpler rule of its own. A counter
 * shared by all threads tracks the pixels held.
 */
#include "graphics/TBitmap32.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/CStream.h"
#include "core/Numeric.h"
#include "platform/Files.h"

namespace {

// Pictures are also made on the loading and decoding threads.
std::atomic<int64_t> g_pixelsHeld{0};

}  // namespace

// Relaxed order is enough, because the counter guards no other data; a reader just gets some
// recent total.
int64_t Bitmap32_PixelsHeld() { return g_pixelsHeld.load(std::memory_order_relaxed); }

void bitmap32_detail::Hold(size_t pixels) noexcept { g_pixelsHeld.fetch_add(int64_t(pixels), std::memory_order_relaxed); }

void bitmap32_detail::Release(size_t pixels) noexcept
{
    g_pixelsHeld.fetch_sub(int64_t(pixels), std::memory_order_relaxed);
}

namespace {

// The most pixels inflated straight into a picture before the field has shown that it
// holds them: what the first room of an inflate may be anyway. Larger pictures come from
// a field inflated up to their size first.
constexpr int64_t kStraightMostPixels = (int64_t(64) << 20) / 4;

// Stored pixels (bytes b, g, r, a) read as colours: with it a pixel vector is built
// straight from the stream's bytes, written once, instead of cleared and copied over.
class StoredPixels {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TColor32;
    using difference_type = std::ptrdiff_t;
    using pointer = const TColor32*;
    using reference = TColor32;

    // Each step covers four bytes, and the end is found by equality, so the range must be a
    // multiple of four bytes long. As a forward iterator it lets the vector measure the range and
    // allocate once.
    explicit StoredPixels(const uint8_t* at) : m_at(at) {}
    TColor32 operator*() const { return {m_at[0], m_at[1], m_at[2], m_at[3]}; }
    StoredPixels& operator++()
    {
        m_at += 4;
        return *this;
    }
    StoredPixels operator++(int)
    {
        StoredPixels before = *this;
        m_at += 4;
        return before;
    }
    bool operator==(const StoredPixels& other) const { return m_at == other.m_at; }

private:
    const uint8_t* m_at;
};

// A rectangle copied from a source of size (sw, sh) to (x, y) of a target of size
// (tw, th), clipped to both. The source side is clipped first, each shift moving the
// target along, then the target side likewise.
struct RCopy {
    int x, y, xo, yo, w, h;
};

// Changes c in place and returns false when nothing is left. With x = -3, xo = 0, w = 10 and a
// source 8 wide, w is cut to 8, then x = 0, xo = 3 and w = 5.
bool ClipCopy(RCopy& c, int sw, int sh, int tw, int th)
{
    if (c.xo < 0) { c.w += c.xo; c.x -= c.xo; c.xo = 0; }
    if (c.yo < 0) { c.h += c.yo; c.y -= c.yo; c.yo = 0; }
    c.w = std::min(c.w, sw - c.xo);
    c.h = std::min(c.h, sh - c.yo);
    if (c.x < 0) { c.w += c.x; c.xo -= c.x; c.x = 0; }
    if (c.y < 0) { c.h += c.y; c.yo -= c.y; c.y = 0; }
    c.w = std::min(c.w, tw - c.x);
    c.h = std::min(c.h, th - c.y);
    return c.w > 0 && c.h > 0;
}

// The sum is done in int, so it cannot wrap: 10 - 17 is -7 and becomes 0.
uint8_t Sub(uint8_t c, int amount) { return static_cast<uint8_t>(std::max(0, c - amount)); }
uint8_t Add(uint8_t c, int amount) { return static_cast<uint8_t>(std::min(255, c + amount)); }

// Three cases: an opaque source replaces the target, an opaque target stays opaque, and two
// translucent pixels also combine their alphas.
void BlendAlpha(TColor32& d, TColor32 s)
{
    const int A = s.a;
    if (A == 255) {
        d = s;
    } else if (d.a == 255) {
        // The weights add up to 256, so the shift replaces a division and the result stays within
        // a byte. With A = 128, source 200 over target 100 gives 38400 >> 8 = 150.
        d.b = static_cast<uint8_t>((A * s.b + (256 - A) * d.b) >> 8);
        d.g = static_cast<uint8_t>((A * s.g + (256 - A) * d.g) >> 8);
        d.r = static_cast<uint8_t>((A * s.r + (256 - A) * d.r) >> 8);
    } else {
        // Here e is what the source lets through of the target's alpha, and f is the new alpha.
        // With both alphas 128, e = 63 and f = 191, and 200 over 100 gives 31900 / 191 = 167.
        // Blend has already returned for a source alpha of 0, so f is never 0.
        const int e = d.a * (255 - A) / 255;
        const int f = A + e;
        d.b = static_cast<uint8_t>((A * s.b + e * d.b) / f);
        d.g = static_cast<uint8_t>((A * s.g + e * d.g) / f);
        d.r = static_cast<uint8_t>((A * s.r + e * d.r) / f);
        d.a = static_cast<uint8_t>(f);
    }
}

// One pixel of FillRect or DrawPart: source s (with alpha A) onto target d.
void Blend(TColor32& d, TColor32 s, int mode)
{
    // Copying is handled before the test for alpha 0, so a transparent source can overwrite the
    // target in this mode.
    if (mode == kBlendCopy) {
        d = s;
        return;
    }
    if (s.a == 0)
        return;
    // The strength of darken, lighten and saturate runs from 1, for alphas below 16, to 16, for
    // alphas from 240.
    const int amount = s.a / 16 + 1;
    switch (mode) {
    case kBlendAlpha: BlendAlpha(d, s); break;
    case kBlendSubtractAlpha: d.a = Sub(d.a, s.a); break;
    case kBlendAddAlpha: d.a = Add(d.a, s.a); break;
    // The target takes the source's hue and keeps its own saturation, value and alpha.
    case kBlendColorize: {
        RHSV t = BM32_Color32ToHSV(d);
        d = BM32_HSVToColor32(BM32_Color32ToHSV(s).h, t.s, t.v, t.a);
        break;
    }
    case kBlendDarken: d.b = Sub(d.b, amount); d.g = Sub(d.g, amount); d.r = Sub(d.r, amount); break;
    case kBlendLighten: d.b = Add(d.b, amount); d.g = Add(d.g, amount); d.r = Add(d.r, amount); break;
    // A grey has no saturation and so no meaningful hue; raising it would bring in an arbitrary
    // colour, so greys are left alone.
    case kBlendSaturate: {
        RHSV t = BM32_Color32ToHSV(d);
        if (t.s != 0)
            d = BM32_HSVToColor32(t.h, Add(t.s, amount), t.v, t.a);
        break;
    }
    default: break;
    }
}

// PaintPart's rule: alpha 0 leaves the target, 255 copies, anything between mixes the
// colour and leaves the target opaque.
void PaintPixel(uint8_t* t, TColor32 s, bool blend)
{
    // The four bytes are copied as they lie in TColor32, which has to match the image's b, g, r, a
    // order.
    if (!blend || s.a == 255) {
        std::memcpy(t, &s, 4);
        return;
    }
    if (s.a == 0)
        return;
    const int a = s.a;
    t[0] = static_cast<uint8_t>((s.b * a + t[0] * (256 - a)) >> 8);
    t[1] = static_cast<uint8_t>((s.g * a + t[1] * (256 - a)) >> 8);
    t[2] = static_cast<uint8_t>((s.r * a + t[2] * (256 - a)) >> 8);
    t[3] = 255;
}

// The exact byte count matters: the painting functions compute offsets from width and height
// alone. The product is taken in size_t, as it can exceed an int.
bool ImageIsValid(const platform::Image& bm)
{
    return bm.width > 0 && bm.height > 0 && bm.bgra.size() == size_t(bm.width) * size_t(bm.height) * 4;
}

}  // namespace

TBitmap32::TBitmap32(int w, int h)
{
    Resize(w, h);
}

TBitmap32::TBitmap32(int w, int h, TColor32 col)
{
    Resize(w, h, col);
}

TBitmap32::TBitmap32(const platform::Image& bbb, bool testalpha)
{
    Assign(bbb, testalpha);
}

// Emptying a vector keeps its memory, so the shrink asks for that to be given back as well.
void TBitmap32::Clear()
{
    s_w = 0;
    s_h = 0;
    s_data.clear();
    s_data.shrink_to_fit();
}

// Returns whether the picture now has the requested size. With an unchanged size the pixels are
// kept; with a new one they are all reset to TColor32{}, so callers that need the old content must
// copy it first.
bool TBitmap32::Resize(int neww, int newh)
{
    if (neww <= 0 || newh <= 0 || (neww == s_w && newh == s_h))
        return neww == s_w && newh == s_h;
    // Beyond what any picture may hold the request is refused rather than exhausting memory.
    if (int64_t(neww) * newh > platform::kImageMaxPixels)
        return false;
    s_data.assign(size_t(neww) * size_t(newh), TColor32{});
    s_w = neww;
    s_h = newh;
    return true;
}

// This one fills with col even when the size stays the same, as the inner Resize then returns
// true.
void TBitmap32::Resize(int neww, int newh, TColor32 col)
{
    if (neww <= 0 || newh <= 0)
        return;
    if (Resize(neww, newh))
        Fill(col, kBlendCopy);
}

// The corner follows the numeric keypad and says where the old picture sits: 7 and unlisted values
// mean top left, 5 the centre, 3 bottom right. From 10 x 10 to 16 x 16, corner 5 places it at (3,
// 3) and corner 3 at (6, 6). When shrinking the offsets are negative and the drawing clips what
// falls outside.
void TBitmap32::Resize(int neww, int newh, int corner, TColor32 col)
{
    if (neww <= 0 || newh <= 0 || (neww == s_w && newh == s_h))
        return;
    const TBitmap32 old = *this;
    const int dx = neww - old.s_w, dy = newh - old.s_h;
    int x = 0, y = 0;
    switch (corner) {
    case 8: x = dx / 2; break;
    case 9: x = dx; break;
    case 4: y = dy / 2; break;
    case 5: x = dx / 2; y = dy / 2; break;
    case 6: x = dx; y = dy / 2; break;
    case 1: y = dy; break;
    case 2: x = dx / 2; y = dy; break;
    case 3: x = dx; y = dy; break;
    default: break;
    }
    if (!Resize(neww, newh))
        return;
    // The fill covers the new border, then the copy mode puts the old pixels back with their own
    // alpha instead of blending them with col.
    Fill(col, kBlendCopy);
    Draw(x, y, &old, kBlendCopy);
}

// Trims to the pixels with alpha above 0 and leaves bound pixels of margin around them. The box
// edges are inclusive, hence the + 1: columns 10 to 19 with bound 2 give a width of 14.
void TBitmap32::Crop(int bound)
{
    const TRect b = BoundingBox(0);
    const int64_t w = int64_t(b.right) - b.left + 1 + 2 * int64_t(bound);
    const int64_t h = int64_t(b.bottom) - b.top + 1 + 2 * int64_t(bound);
    // The sides are tested one by one before the product, which keeps the multiplication small.
    if (w <= 0 || h <= 0 || w > platform::kImageMaxPixels || h > platform::kImageMaxPixels ||
        w * h > platform::kImageMaxPixels)
        return;
    const TBitmap32 old = *this;
    // Without this, a crop to the same size would make Resize return early and keep the old pixels
    // under the margin.
    Clear();
    // The part asked for is larger than the box by the margins; the clipping in DrawPart cuts it
    // to both pictures.
    if (Resize(int(w), int(h)))
        DrawPart(bound, bound, &old, b.left, b.top, int(w), int(h), kBlendCopy);
}

// Averages quality x quality samples of the old picture for a new pixel. From 4 columns to 2 with
// quality 2, new column 1 samples old columns 2 and 3.
void TBitmap32::Stretch(int neww, int newh, int quality)
{
    if (neww <= 0 || newh <= 0 || (neww == s_w && newh == s_h))
        return;
    if (Empty()) {
        Resize(neww, newh);
        return;
    }
    // Tested before the picture is cleared, so a refused size leaves it as it was.
    if (int64_t(neww) * newh > platform::kImageMaxPixels)
        return;
    const int q = std::max(quality, 1);
    const TBitmap32 old = *this;
    Clear();
    if (!Resize(neww, newh))
        return;
    const double fx = double(neww) / old.s_w, fy = double(newh) / old.s_h;
    const double samples = double(q) * q;
    for (int i = 0; i < newh; ++i)
        for (int j = 0; j < neww; ++j) {
            double sb = 0, sg = 0, sr = 0, sa = 0;
            for (int m = 0; m < q; ++m) {
                // The clamp keeps a rounding error in the division from reaching past the last
                // row.
                const int64_t sy = std::clamp<int64_t>(Real_Floor((double(m) / q + i) / fy), 0, old.s_h - 1);
                for (int n = 0; n < q; ++n) {
                    const int64_t sx = std::clamp<int64_t>(Real_Floor((double(n) / q + j) / fx), 0, old.s_w - 1);
                    const TColor32 c = old.s_data[size_t(sx + sy * old.s_w)];
                    // A transparent sample adds nothing but still counts in the divisor: two
                    // opaque samples of four with blue 200 give blue 100.
                    if (c.a == 0)
                        continue;
                    sb += c.b;
                    sg += c.g;
                    sr += c.r;
                    sa += c.a;
                }
            }
            s_data[size_t(j) + size_t(i) * size_t(neww)] = {
                uint8_t(Real_Round(sb / samples)), uint8_t(Real_Round(sg / samples)),
                uint8_t(Real_Round(sr / samples)), uint8_t(Real_Round(sa / samples))};
        }
}

void TBitmap32::Assign(const TBitmap32* bb32)
{
    if (bb32 && bb32 != this)
        *this = *bb32;
}

// The picture is cleared first, so an invalid or too large image leaves it empty. The bytes can be
// copied in one go because both sides hold b, g, r, a.
void TBitmap32::Assign(const platform::Image& bbb, bool testalpha)
{
    Clear();
    if (!ImageIsValid(bbb) || !Resize(bbb.width, bbb.height))
        return;
    std::memcpy(s_data.data(), bbb.bgra.data(), bbb.bgra.size());
    if (testalpha)
        BM32_EnsureAlpha(this);
}

void TBitmap32::AssignGraphic(const platform::Image& graph)
{
    Assign(graph, true);
}

// Reads version, width, height, byte count and pixels in the order SaveToStream writes them. The
// new picture is built in a local and moved in at the end, so a failed read leaves this one
// unchanged.
bool TBitmap32::LoadFromStream(CStream& str)
{
    try {
        if (str.ReadInteger() != kBitmap32Version)
            return false;
        const int32_t w = str.ReadInteger();
        const int32_t h = str.ReadInteger();
        if (w < 0 || h < 0)
            return false;
        // An empty picture is stored without a byte count, so reading must stop here.
        if (int64_t(w) * h == 0) {
            Clear();
            return true;
        }
        const int32_t n = str.ReadInteger();
        // The byte count is 32-bit, so a larger picture is damage; refusing it first
        // also keeps the product of the count within range.
        const int64_t pixels = int64_t(w) * h;
        if (pixels > INT32_MAX / 4 || int64_t(n) != pixels * 4)
            return false;
        TBitmap32 image;
        // Taken when part of the field is still to be inflated and the picture is small enough to
        // allocate on the word of its header.
        if (str.Remaining() < size_t(n) && str.InParts() && pixels <= kStraightMostPixels) {
            // The rest of a field read in parts is inflated straight into the pixels; a
            // field that holds fewer is an error like any read past its end.
            image.s_data.resize(size_t(pixels));
            str.Read(image.s_data.data(), size_t(n));
        } else {
            // Require comes before the address is taken, so that n bytes can be read from it.
            // Those bytes are read past the stream, so the Seek below has to step over them.
            str.Require(size_t(n));
            const uint8_t* stored = str.Data() + str.Position();
            image.s_data.assign(StoredPixels(stored), StoredPixels(stored + n));
            str.Seek(str.Position() + size_t(n));
        }
        // The size is set once the pixels are in place; until then the local's vector and sides do
        // not match.
        image.s_w = w;
        image.s_h = h;
        *this = std::move(image);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TBitmap32::SaveToStream(CStream& str) const
{
    str.WriteInteger(kBitmap32Version);
    str.WriteInteger(s_w);
    str.WriteInteger(s_h);
    // The count is left out for an empty picture, and LoadFromStream relies on that.
    if (!Empty()) {
        str.WriteInteger(static_cast<int32_t>(ByteCount()));
        str.Write(s_data.data(), ByteCount());
    }
    return true;
}

bool TBitmap32::LoadFromImageFile(const std::string& fname)
{
    if (!platform::File_Exists(fname))
        return false;
    platform::Image image;
    if (!platform::Image_LoadFile(fname, image))
        return false;
    AssignGraphic(image);
    return true;
}

// A point outside reads as TColor32{}, so callers need not check their coordinates.
TColor32 TBitmap32::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= s_w || y >= s_h)
        return {};
    return s_data[size_t(x) + size_t(y) * size_t(s_w)];
}

void TBitmap32::SetPixel(int x, int y, TColor32 col)
{
    if (x < 0 || y < 0 || x >= s_w || y >= s_h)
        return;
    s_data[size_t(x) + size_t(y) * size_t(s_w)] = col;
}

void TBitmap32::DrawPixel(int x, int y, TColor32 col, int blendmode) { FillRect(x, y, 1, 1, col, blendmode); }

// The part left of or above the picture is taken off the size: x = -2 with w = 5 fills columns 0
// to 2.
void TBitmap32::FillRect(int x, int y, int w, int h, TColor32 col, int blendmode)
{
    if (x < 0) { w += x; x = 0; }
    if (y < 0) { h += y; y = 0; }
    w = std::min(w, s_w - x);
    h = std::min(h, s_h - y);
    if (w <= 0 || h <= 0)
        return;
    for (int j = y; j < y + h; ++j) {
        TColor32* row = s_data.data() + size_t(j) * size_t(s_w);
        for (int i = x; i < x + w; ++i)
            Blend(row[i], col, blendmode);
    }
}

// Copying needs no clipping or mode test per pixel, so it fills the vector directly.
void TBitmap32::Fill(TColor32 col, int blendmode)
{
    if (blendmode == kBlendCopy)
        std::fill(s_data.begin(), s_data.end(), col);
    else
        FillRect(0, 0, s_w, s_h, col, blendmode);
}

void TBitmap32::DrawPart(int x, int y, const TBitmap32* bm, int xo, int yo, int wo, int ho, int blendmode)
{
    if (!bm)
        return;
    // Drawing a picture onto itself could read pixels it has already changed, so it reads from a
    // copy. The copy is another object, so the call goes one level deep.
    if (bm == this) {
        const TBitmap32 copy = *bm;
        DrawPart(x, y, &copy, xo, yo, wo, ho, blendmode);
        return;
    }
    RCopy c{x, y, xo, yo, wo, ho};
    if (!ClipCopy(c, bm->s_w, bm->s_h, s_w, s_h))
        return;
    for (int j = 0; j < c.h; ++j) {
        const TColor32* src = bm->s_data.data() + size_t(c.xo) + size_t(c.yo + j) * size_t(bm->s_w);
        TColor32* dst = s_data.data() + size_t(c.x) + size_t(c.y + j) * size_t(s_w);
        for (int i = 0; i < c.w; ++i)
            Blend(dst[i], src[i], blendmode);
    }
}

void TBitmap32::Draw(int x, int y, const TBitmap32* bm, int blendmode)
{
    if (bm)
        DrawPart(x, y, bm, 0, 0, bm->s_w, bm->s_h, blendmode);
}

// Uses bm as a stencil: its alpha says how much of col reaches the target, and its own colours are
// ignored.
void TBitmap32::ColorMaskedPart(int x, int y, const TBitmap32* bm, int xo, int yo, int wo, int ho, TColor32 col)
{
    if (!bm)
        return;
    if (bm == this) {
        const TBitmap32 copy = *bm;
        ColorMaskedPart(x, y, &copy, xo, yo, wo, ho, col);
        return;
    }
    RCopy c{x, y, xo, yo, wo, ho};
    if (!ClipCopy(c, bm->s_w, bm->s_h, s_w, s_h))
        return;
    // The weights add up to 256, as in BlendAlpha: 255 over 0 at alpha 128 gives 127. The target's
    // alpha is mixed towards col.a in the same way.
    auto mix = [](uint8_t s, uint8_t d, int a) { return static_cast<uint8_t>((s * a + d * (256 - a)) >> 8); };
    for (int j = 0; j < c.h; ++j) {
        const TColor32* src = bm->s_data.data() + size_t(c.xo) + size_t(c.yo + j) * size_t(bm->s_w);
        TColor32* dst = s_data.data() + size_t(c.x) + size_t(c.y + j) * size_t(s_w);
        for (int i = 0; i < c.w; ++i) {
            const int a = src[i].a;
            if (a == 255)
                dst[i] = col;
            else if (a != 0)
                dst[i] = {mix(col.b, dst[i].b, a), mix(col.g, dst[i].g, a), mix(col.r, dst[i].r, a),
                          mix(col.a, dst[i].a, a)};
        }
    }
}

void TBitmap32::ColorMasked(int x, int y, const TBitmap32* bm, TColor32 col)
{
    if (bm)
        ColorMaskedPart(x, y, bm, 0, 0, bm->s_w, bm->s_h, col);
}

// Here this picture is the source and the image the target, so the sizes go into ClipCopy the
// other way round from DrawPart.
void TBitmap32::PaintPart(platform::Image& bm, int x, int y, int xo, int yo, int wo, int ho, bool blend) const
{
    if (!ImageIsValid(bm))
        return;
    RCopy c{x, y, xo, yo, wo, ho};
    if (!ClipCopy(c, s_w, s_h, bm.width, bm.height))
        return;
    for (int j = 0; j < c.h; ++j) {
        const TColor32* src = s_data.data() + size_t(c.xo) + size_t(c.yo + j) * size_t(s_w);
        uint8_t* dst = bm.bgra.data() + (size_t(c.x) + size_t(c.y + j) * size_t(bm.width)) * 4;
        for (int i = 0; i < c.w; ++i)
            PaintPixel(dst + size_t(i) * 4, src[i], blend);
    }
}

void TBitmap32::Paint(platform::Image& bm, int x, int y, bool blend) const
{
    PaintPart(bm, x, y, 0, 0, s_w, s_h, blend);
}

void TBitmap32::StretchPaintPart(platform::Image& bm, int x, int y, int w, int h, int xo, int yo, int wo, int ho,
                                 bool blend) const
{
    if (!ImageIsValid(bm) || w <= 0 || h <= 0 || wo <= 0 || ho <= 0)
        return;
    // At equal sizes the plain copy gives a one to one result and clips once for the whole
    // rectangle.
    if (w == wo && h == ho) {
        PaintPart(bm, x, y, xo, yo, wo, ho, blend);
        return;
    }
    for (int k = 0; k < h; ++k) {
        const int64_t ty = int64_t(y) + k;
        // Takes the source row at or just below the scaled position: 2 rows painted over 4 use
        // rows 0, 0, 1, 1. The small addition keeps a quotient that falls just short of a whole
        // number from slipping to the row before.
        const int64_t sy = Real_Floor(yo + double(k) * ho / h + 0.00001);
        // Rows outside either picture are skipped one at a time; cutting the rectangles beforehand
        // would change the scale.
        if (ty < 0 || ty >= bm.height || sy < 0 || sy >= s_h)
            continue;
        for (int m = 0; m < w; ++m) {
            const int64_t tx = int64_t(x) + m;
            const int64_t sx = Real_Floor(xo + double(m) * wo / w + 0.00001);
            if (tx < 0 || tx >= bm.width || sx < 0 || sx >= s_w)
                continue;
            PaintPixel(bm.bgra.data() + size_t(tx + ty * bm.width) * 4, s_data[size_t(sx + sy * s_w)], blend);
        }
    }
}

void TBitmap32::StretchPaint(platform::Image& bm, int x, int y, int w, int h, bool blend) const
{
    StretchPaintPart(bm, x, y, w, h, 0, 0, s_w, s_h, blend);
}

platform::Image TBitmap32::CreateBitmap() const
{
    platform::Image image;
    image.width = s_w;
    image.height = s_h;
    image.bgra.resize(ByteCount());
    if (!Empty())
        std::memcpy(image.bgra.data(), s_data.data(), ByteCount());
    // The flag is set when at least one pixel is not fully opaque, so an empty picture has none.
    image.hasAlpha = std::any_of(s_data.begin(), s_data.end(), [](TColor32 c) { return c.a != 255; });
    return image;
}

// The edges are inclusive and a pixel counts when its alpha is above the tolerance. The box starts
// inverted, so if no pixel counts in an 8 x 8 picture it stays at left 7, right 0, and callers
// must expect right below left.
TRect TBitmap32::BoundingBox(int tolerance) const
{
    TRect r{s_w - 1, s_h - 1, 0, 0};
    for (int y = 0; y < s_h; ++y)
        for (int x = 0; x < s_w; ++x)
            if (s_data[size_t(x) + size_t(y) * size_t(s_w)].a > tolerance) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x);
                r.bottom = std::max(r.bottom, y);
            }
    return r;
}

// If all alphas are 0, the picture is taken to carry no alpha and is made opaque, as it would
// otherwise be invisible. A single pixel with another alpha leaves the whole picture unchanged.
void BM32_EnsureAlpha(TBitmap32* image)
{
    if (!image)
        return;
    TColor32* p = image->Data();
    TColor32* end = p + size_t(image->Width()) * size_t(image->Height());
    if (std::any_of(p, end, [](TColor32 c) { return c.a != 0; }))
        return;
    for (; p != end; ++p)
        p->a = 255;
}
