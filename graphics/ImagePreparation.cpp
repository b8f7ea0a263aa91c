/*
 * Edits 32-bit pictures in place and paints gradient pictures. The editing routines change colour
 * and alpha pixel by pixel, and BM32_PrepareLoaded chains three of them for a picture just read.
 * BM32_CreateGradient fills a new picture with the first colour, then hands it in an RGradient to
 * the painter for its kind. The painters overpaint that fill through the line, rectangle and
 * ellipse helpers, so whatever they do not reach keeps the first colour.
 */
#include "graphics/ImagePreparation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Numeric.h"

namespace {

// Does no range check, so callers must keep x and y inside the picture. The row offset is computed
// in size_t, as width times height may exceed an int.
TColor32* PixelAt(TBitmap32& image, int x, int y) { return image.Data() + x + size_t(y) * size_t(image.Width()); }

bool Near(uint8_t a, uint8_t b, int tolerance) { return std::abs(int(a) - int(b)) <= tolerance; }

// --- The few drawing primitives the gradients need, as the pen and brush of a one-pixel
// pen draw them: lines leave out their last point, rectangles and ellipses cover their
// box without its right column and bottom row.

void Line(TBitmap32& image, int64_t x0, int64_t y0, int64_t x1, int64_t y1, TColor32 col)
{
    // Bresenham's method, with dy held negative so that one error term serves both axes. From
    // (0,0) to (4,2) it paints (0,0), (1,1), (2,1) and (3,2). Each point is tested against the
    // picture because the diagonal gradients run lines far outside it.
    const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (x0 >= 0 && y0 >= 0 && x0 < image.Width() && y0 < image.Height())
            *PixelAt(image, int(x0), int(y0)) = col;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void FilledRectangle(TBitmap32& image, int l, int t, int r, int b, TColor32 col)
{
    image.FillRect(l, t, r - l, b - t, col, kBlendCopy);
}

void FilledEllipse(TBitmap32& image, int l, int t, int r, int b, TColor32 col)
{
    const double cx = (double(l) + r) / 2, cy = (double(t) + b) / 2;
    const double rx = (double(r) - l) / 2, ry = (double(b) - t) / 2;
    // Avoids dividing by zero below. The ellipse gradient gets here: in a 4 x 4 picture its last
    // box runs from 2 to 2.
    if (rx <= 0 || ry <= 0)
        return;
    const int y0 = std::max(t, 0), y1 = std::min(b, image.Height());
    for (int y = y0; y < y1; ++y) {
        // Rows are measured at their centre, and a pixel is covered when its own centre is within
        // the span. For a box from 0 to 4, row 0 has dy -0.75 and half 1.32, which fills columns 1
        // and 2; row 1 fills columns 0 to 3.
        const double dy = (y + 0.5 - cy) / ry;
        if (dy * dy > 1)
            continue;
        const double half = rx * std::sqrt(1 - dy * dy);
        const int64_t x0 = std::max<int64_t>(Real_Floor(cx - half + 0.5), 0);
        const int64_t x1 = std::min<int64_t>(Real_Floor(cx + half + 0.5), image.Width());
        if (x1 > x0)
            image.FillRect(int(x0), y, int(x1 - x0), 1, col, kBlendCopy);
    }
}

// The mix at step i of d steps; d below 1 paints the start colour.
double Step(int64_t i, int64_t d) { return d > 0 ? double(i) / double(d) : 0.0; }

// Here w and h are the sizes asked for and may be 0 or less, while the picture itself is at least
// 1 x 1.
struct RGradient {
    TBitmap32& image;
    int w, h;
    int32_t col1, col2;

    TColor32 Mix(double t) const { return BM32_MakeColor32(BM32_InterpolateColor(col1, col2, t), 255); }
};

// The single kinds divide by the full size, so the second colour is approached but not reached: a
// width of 4 mixes at 0, 0.25, 0.5 and 0.75. The double kinds divide by half the size and do reach
// it in the middle.
void PaintStripes(const RGradient& g, int kind)
{
    if (kind == kGradientHorizontal)
        for (int i = 0; i < g.w; ++i)
            FilledRectangle(g.image, i, 0, i + 1, g.h, g.Mix(Step(i, g.w)));
    else if (kind == kGradientVertical)
        for (int i = 0; i < g.h; ++i)
            FilledRectangle(g.image, 0, i, g.w, i + 1, g.Mix(Step(i, g.h)));
    else if (kind == kGradientDoubleHorizontal)
        for (int m = g.w / 2, i = 0; i <= m; ++i) {
            // Both sides move inwards together. With a width of 4, m is 2: column 0 gets mix 0,
            // columns 1 and 3 get 0.5, and column 2 gets 1.
            FilledRectangle(g.image, i, 0, i + 1, g.h, g.Mix(Step(i, m)));
            FilledRectangle(g.image, g.w - i, 0, g.w - i + 1, g.h, g.Mix(Step(i, m)));
        }
    else
        for (int m = g.h / 2, i = 0; i <= m; ++i) {
            FilledRectangle(g.image, 0, i, g.w, i + 1, g.Mix(Step(i, m)));
            FilledRectangle(g.image, 0, g.h - i, g.w, g.h - i + 1, g.Mix(Step(i, m)));
        }
}

void PaintNested(const RGradient& g, int kind)
{
    // Half the shorter side is as far as the box can shrink before its edges cross. Going from the
    // outside in matters, as each smaller shape paints over the middle of the one before.
    const int m = std::min(g.w, g.h) / 2;
    for (int i = 0; i <= m; ++i) {
        if (kind == kGradientRectangle)
            FilledRectangle(g.image, i, i, g.w - i, g.h - i, g.Mix(Step(i, m)));
        else
            FilledEllipse(g.image, i, i, g.w - i, g.h - i, g.Mix(Step(i, m)));
    }
}

// Step 0 draws the diagonal itself in the first colour. Each further step shifts one line down and
// one up by a row, so the mix nears the second colour towards the two corners off the diagonal.
// The sums are 64-bit because i + h can pass the int range.
void PaintDiagonal(const RGradient& g, int kind)
{
    const int64_t w = g.w, h = g.h;
    for (int64_t i = 0; i <= h; ++i) {
        const TColor32 c = g.Mix(Step(i, h));
        if (kind == kGradientDiagonal) {
            Line(g.image, 0, i, w, i + h, c);
            Line(g.image, 0, -i, w, h - i, c);
        } else {
            Line(g.image, 0, i + h, w, i, c);
            Line(g.image, 0, h - i, w, -i, c);
        }
    }
}

void PaintCorner(const RGradient& g, int kind)
{
    const int n = std::min(g.w, g.h);
    const int cx = (kind == kGradientTopRight || kind == kGradientBottomRight) ? g.w : 0;
    const int cy = (kind == kGradientBottomLeft || kind == kGradientBottomRight) ? g.h : 0;
    // Discs around the chosen corner, largest first, or the big ones would hide the small. The
    // colours are passed in reverse: with n = 4, f = 4 gives col1 and f = 1 gives three quarters
    // col2, so col2 gathers at the corner. Pixels beyond radius n keep the col1 fill.
    for (int f = n; f >= 1; --f) {
        const TColor32 c = BM32_MakeColor32(BM32_InterpolateColor(g.col2, g.col1, Step(f, n)), 255);
        FilledEllipse(g.image, cx - f, cy - f, cx + f, cy + f, c);
    }
}

}  // namespace

void BM32_ReplaceColor(TBitmap32* image, TColor32 col, TColor32 newcol, bool setalpha, bool testalpha, int tolerance)
{
    if (!image)
        return;
    TColor32* p = image->Data();
    for (size_t i = 0, n = size_t(image->Width()) * size_t(image->Height()); i < n; ++i, ++p) {
        // The tolerance is inclusive and applies to each channel alone: 10 around 200 accepts 190
        // to 210, 0 asks for equality, and a negative one matches nothing.
        if (!Near(p->r, col.r, tolerance) || !Near(p->g, col.g, tolerance) || !Near(p->b, col.b, tolerance) ||
            (testalpha && !Near(p->a, col.a, tolerance)))
            continue;
        p->r = newcol.r;
        p->g = newcol.g;
        p->b = newcol.b;
        if (setalpha)
            p->a = newcol.a;
    }
}

void BM32_MakeColorTransparent(TBitmap32* image, TColor32 col, int tolerance)
{
    // The replacement keeps the colour searched for, so with a tolerance above 0 near matches also
    // take exactly that colour. Alpha is not compared, so translucent pixels match too.
    TColor32 clear = col;
    clear.a = 0;
    BM32_ReplaceColor(image, col, clear, true, false, tolerance);
}

void BM32_RemoveBackground(TBitmap32* image, int tolerance)
{
    // An empty picture has no bottom row to read the colour from.
    if (image && !image->Empty())
        BM32_MakeColorTransparent(image, image->GetPixel(0, image->Height() - 1), tolerance);
}

void BM32_SmoothEdges(TBitmap32* image)
{
    if (!image)
        return;
    const int w = image->Width(), h = image->Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (PixelAt(*image, x, y)->a != 0)
                continue;
            // Every transparent pixel takes 32 from the alpha of each pixel around it, so an
            // opaque one with three transparent neighbours ends at 159. The test below stops the
            // byte from wrapping; from 255 the lowest result is 31.
            for (int j = std::max(y - 1, 0); j <= std::min(y + 1, h - 1); ++j)
                for (int i = std::max(x - 1, 0); i <= std::min(x + 1, w - 1); ++i) {
                    TColor32* q = PixelAt(*image, i, j);
                    if (q->a >= 32)
                        q->a = static_cast<uint8_t>(q->a - 32);
                }
        }
}

void BM32_MakeOpaque(TBitmap32* image)
{
    if (!image)
        return;
    TColor32* p = image->Data();
    for (size_t i = 0, n = size_t(image->Width()) * size_t(image->Height()); i < n; ++i)
        p[i].a = 255;
}

void BM32_FixTransparentColors(TBitmap32* image)
{
    if (!image)
        return;
    const int w = image->Width(), h = image->Height();
    auto visible = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && PixelAt(*image, x, y)->a != 0; };
    static const int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor32* p = PixelAt(*image, x, y);
            if (p->a != 0)
                continue;
            // The first visible neighbour in table order wins. Since a repaired pixel keeps alpha
            // 0 it does not count as visible afterwards, so colours spread by one pixel only and
            // the scan order does not matter.
            for (const auto& d : kNeighbours)
                if (visible(x + d[0], y + d[1])) {
                    *p = *PixelAt(*image, x + d[0], y + d[1]);
                    p->a = 0;
                    break;
                }
        }
}

// Smoothing works outwards from pixels with alpha 0, so the removal has to make them first. The
// repair comes last to include pixels that smoothing took down to 0.
void BM32_PrepareLoaded(TBitmap32* image, bool removeback, bool smooth)
{
    if (removeback)
        BM32_RemoveBackground(image, 0);
    if (smooth)
        BM32_SmoothEdges(image);
    if (removeback)
        BM32_FixTransparentColors(image);
}

void BM32_AlphaFromLuminance(TBitmap32* image, const TBitmap32* source)
{
    if (!image || !source)
        return;
    const int w = std::min(image->Width(), source->Width()), h = std::min(image->Height(), source->Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor32 s = source->GetPixel(x, y);
            // The sum is made in int and is at most 765, so the result fits a byte: (200, 100, 30)
            // gives 330 / 3 = 110.
            PixelAt(*image, x, y)->a = static_cast<uint8_t>((s.r + s.g + s.b) / 3);
        }
}

int32_t BM32_InterpolateColor(int32_t c1, int32_t c2, double t) { return BM32_MergeColor(c1, c2, t); }

TBitmap32 BM32_CreateGradient(int w, int h, int32_t col1, int32_t col2, int kind)
{
    TBitmap32 image(std::max(w, 1), std::max(h, 1), BM32_MakeColor32(col1, 255));
    if (image.Empty())
        return image;  // larger than any picture may be
    const RGradient g{image, w, h, col1, col2};
    switch (kind) {
    case kGradientHorizontal:
    case kGradientVertical:
    case kGradientDoubleHorizontal:
    case kGradientDoubleVertical: PaintStripes(g, kind); break;
    case kGradientRectangle:
    case kGradientEllipse: PaintNested(g, kind); break;
    case kGradientDiagonal:
    case kGradientOtherDiagonal: PaintDiagonal(g, kind); break;
    case kGradientTopLeft:
    case kGradientTopRight:
    case kGradientBottomLeft:
    case kGradientBottomRight: PaintCorner(g, kind); break;
    default: break;
    }
    return image;
}
