#pragma once
// An inclusive rectangle of pixels: right and bottom belong to it, so a rectangle with
// left > right (or top > bottom) holds no pixel.
#include <cstdint>

struct TRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};
