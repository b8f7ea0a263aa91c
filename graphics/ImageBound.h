#pragma once
// The bound of sprites and backgrounds together: a game that makes them at run time
// (from files, the screen, surfaces, copies, colours) without end gets the built-in's
// failure result once they hold this many, instead of taking all memory.
#include <cstdint>

inline constexpr int kImageCountBound = 65536;
// Their frames' pixels together: a gigabyte of colour, besides the textures' copy.
inline constexpr int64_t kImagePixelsBound = int64_t(256) << 20;

// Whether the sprites and backgrounds there with `moreImages` more of them and
// `morePixels` more pixels stay within both bounds. Sizes below 0 count as 0.
[[nodiscard]] bool Image_WithinBound(int64_t morePixels, int moreImages);
// The pixels of w x h (0 for a size below 1).
int64_t Image_Pixels(int64_t w, int64_t h);
