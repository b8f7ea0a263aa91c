#pragma once
// Colours in the three forms the drawing code meets: BGR colours of game code (red in
// the low byte), alphas 0..1, and the device's ARGB vertex colours.
#include <cstdint>

// (alpha byte << 24) | (red << 16) | (green << 8) | blue; the alpha byte is
// Round(alpha x 255) clamped to 0..255, not-a-number counting as 0. Bits 24..31 of the
// BGR colour are ignored.
uint32_t D3D_MakeColor(int bgr, double alpha);
// The colour's low 24 bits with the alpha byte Round(min(alpha x 255, 255)); a negative
// alpha gives 0.
uint32_t D3D_SetColorAlpha(uint32_t argb, double alpha);
int D3D_ColorToBGR(uint32_t argb);
// Per channel of the low three bytes Round((1 - t) c1 + t c2); the top byte becomes 0.
uint32_t D3D_MergeColor(uint32_t c1, uint32_t c2, double t);
