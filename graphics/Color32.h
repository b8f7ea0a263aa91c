#pragma once
// Pixels and the game's colours. A TColor32 is one pixel as it lies in memory (bytes b,
// g, r, a); read as a little-endian number it is (a << 24) | (r << 16) | (g << 8) | b.
// A BGR colour is the colour of game code: red in bits 0..7, green 8..15, blue 16..23.
#include <cstdint>

struct TColor32 {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0;

    constexpr uint32_t Value() const
    {
        return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
    static constexpr TColor32 FromValue(uint32_t v)
    {
        return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
    friend bool operator==(const TColor32&, const TColor32&) = default;
};
static_assert(sizeof(TColor32) == 4, "a pixel is four bytes with no padding");

// Hue, saturation and value as bytes (hue 0..255 stands for 0..360 degrees).
struct RHSV {
    uint8_t h = 0;
    uint8_t s = 0;
    uint8_t v = 0;
    uint8_t a = 0;
};

TColor32 BM32_MakeColor32(int32_t bgr, uint8_t alpha);
TColor32 BM32_PackColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Exchanges bits 0..7 and 16..23 and drops bits 24..31: a TColor32 value becomes a BGR
// colour and back.
uint32_t BM32_SwapRedBlue(uint32_t c);
int32_t BM32_MakeColorRGB(int32_t r, int32_t g, int32_t b);
RHSV BM32_Color32ToHSV(TColor32 c);
RHSV BM32_ColorToHSV(int32_t bgr);
TColor32 BM32_HSVToColor32(uint8_t h, uint8_t s, uint8_t v, uint8_t a);
int32_t BM32_MakeColorHSV(uint8_t h, uint8_t s, uint8_t v);
// Per channel, alpha included: Round((1 - t) * c1 + t * c2), kept within a byte.
TColor32 BM32_MergeColor32(TColor32 c1, TColor32 c2, double t);
int32_t BM32_MergeColor(int32_t bgr1, int32_t bgr2, double t);
