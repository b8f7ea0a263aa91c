/*
 * Converts colours between BGR integers, with red in the low byte, four-byte TColor32 values and
 * hue, saturation and value in bytes, and blends them. The real-number work ends in helpers that
 * clamp to 0..255 before narrowing.
 */
#include "graphics/Color32.h"

#include <algorithm>

#include "core/Numeric.h"

namespace {

// Drops the fraction, where RoundByte goes to the nearest: 254.9 gives 254 here and 255 there.
// Without the clamp 256 would wrap to 0.
uint8_t TruncByte(double x) { return static_cast<uint8_t>(std::clamp<int64_t>(Real_Trunc(x), 0, 255)); }
uint8_t RoundByte(double x) { return static_cast<uint8_t>(std::clamp<int64_t>(Real_Round(x), 0, 255)); }
// A t outside 0..1 extrapolates and is then clamped: 100 and 200 at t = 2 give 300, stored as 255.
uint8_t Mix(uint8_t c1, uint8_t c2, double t) { return RoundByte((1 - t) * c1 + t * c2); }

}  // namespace

TColor32 BM32_MakeColor32(int32_t bgr, uint8_t alpha)
{
    return {uint8_t(bgr >> 16), uint8_t(bgr >> 8), uint8_t(bgr), alpha};
}

TColor32 BM32_PackColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {b, g, r, a}; }

// The top byte is dropped: 0xFF112233 becomes 0x00332211.
uint32_t BM32_SwapRedBlue(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

int32_t BM32_MakeColorRGB(int32_t r, int32_t g, int32_t b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

RHSV BM32_Color32ToHSV(TColor32 c)
{
    double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    double mx = std::max({r, g, b});
    double mn = std::min({r, g, b});
    double delta = mx - mn;
    // Black has no saturation, and the test avoids 0 / 0. A non-zero s also means delta is
    // non-zero, so the hue divisions are sound.
    double s = mx == 0 ? 0 : delta / mx;
    double hue = 0;
    if (s != 0) {
        if (r == mx)
            hue = (g - b) * 60 / delta;
        else if (g == mx)
            hue = (b - r) * 60 / delta + 120;
        else
            hue = (r - g) * 60 / delta + 240;
        // Happens when red is largest and blue exceeds green: magenta gives -60, which becomes 300
        // and is stored as 212.
        if (hue < 0)
            hue += 360;
    }
    return {TruncByte(hue * 255 / 360), TruncByte(s * 255), TruncByte(mx * 255), c.a};
}

RHSV BM32_ColorToHSV(int32_t bgr) { return BM32_Color32ToHSV(BM32_MakeColor32(bgr, 0)); }

TColor32 BM32_HSVToColor32(uint8_t h, uint8_t s8, uint8_t v8, uint8_t a)
{
    double hue = h * 360.0 / 255;
    // Byte 255 is the full circle, the same red as 0. Left at 360 it would reach the default case
    // with f = 0 and come out magenta.
    if (hue == 360)
        hue = 0;
    double s = s8 / 255.0, v = v8 / 255.0;
    if (s == 0) {
        uint8_t grey = TruncByte(v * 255);
        return {grey, grey, grey, a};
    }
    // i is the sixth of the circle, 0 to 5, and f the position within it. For h = 85 the hue is
    // 120, so i = 2 and f = 0, which at full saturation is pure green.
    int64_t i = Real_Trunc(hue / 60);
    double f = hue / 60 - double(i);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    return {TruncByte(b * 255), TruncByte(g * 255), TruncByte(r * 255), a};
}

int32_t BM32_MakeColorHSV(uint8_t h, uint8_t s, uint8_t v)
{
    // The swap turns the packed value into BGR and also removes the alpha of 255.
    return static_cast<int32_t>(BM32_SwapRedBlue(BM32_HSVToColor32(h, s, v, 255).Value()));
}

TColor32 BM32_MergeColor32(TColor32 c1, TColor32 c2, double t)
{
    return {Mix(c1.b, c2.b, t), Mix(c1.g, c2.g, t), Mix(c1.r, c2.r, t), Mix(c1.a, c2.a, t)};
}

int32_t BM32_MergeColor(int32_t bgr1, int32_t bgr2, double t)
{
    TColor32 m = BM32_MergeColor32(BM32_MakeColor32(bgr1, 0), BM32_MakeColor32(bgr2, 0), t);
    return static_cast<int32_t>(BM32_SwapRedBlue(m.Value()));
}
