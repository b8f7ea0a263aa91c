#pragma once
// Preparing pictures that become sprites and backgrounds: making the background colour
// transparent, softening edges, repairing the colours of transparent pixels so that
// filtering shows no dark fringes, alpha from brightness, and gradient pictures.
// Every routine does nothing for none.
#include <cstdint>

#include "graphics/TBitmap32.h"

void BM32_ReplaceColor(TBitmap32* image, TColor32 col, TColor32 newcol, bool setalpha, bool testalpha, int tolerance);
// Matching pixels become fully transparent.
void BM32_MakeColorTransparent(TBitmap32* image, TColor32 col, int tolerance);
// The colour of the bottom-left pixel becomes transparent.
void BM32_RemoveBackground(TBitmap32* image, int tolerance);
void BM32_SmoothEdges(TBitmap32* image);
void BM32_MakeOpaque(TBitmap32* image);
// Fully transparent pixels take the colour of a visible neighbour (left, right, above,
// below), staying transparent.
void BM32_FixTransparentColors(TBitmap32* image);
// What the loaders do to a picture they read: with removeback the bottom-left colour
// becomes transparent, with smooth the edges soften, with removeback the transparent
// pixels' colours are repaired, in this order.
void BM32_PrepareLoaded(TBitmap32* image, bool removeback, bool smooth);
// Over the area both cover, alpha := (r + g + b) div 3 of the source pixel.
void BM32_AlphaFromLuminance(TBitmap32* image, const TBitmap32* source);
// BGR colours mixed per channel, Round((1 - t) * c1 + t * c2).
int32_t BM32_InterpolateColor(int32_t c1, int32_t c2, double t);

// Gradient kinds.
enum : int {
    kGradientHorizontal = 0,
    kGradientVertical = 1,
    kGradientRectangle = 2,
    kGradientEllipse = 3,
    kGradientDoubleHorizontal = 4,
    kGradientDoubleVertical = 5,
    kGradientDiagonal = 6,
    kGradientOtherDiagonal = 7,
    kGradientTopLeft = 8,
    kGradientTopRight = 9,
    kGradientBottomLeft = 10,
    kGradientBottomRight = 11,
};

// A new opaque max(w, 1) x max(h, 1) picture painted from BGR col1 to col2. A kind
// that would divide by a size below 2 paints in col1 there.
TBitmap32 BM32_CreateGradient(int w, int h, int32_t col1, int32_t col2, int kind);
