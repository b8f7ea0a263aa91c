#pragma once
// What an instance needs of the sprite that gives its shape: the image count, the
// origin and bounding box, and the precise tests of its masks. The instance code asks
// only through here.
#include <cstdint>

#include "graphics/TRect.h"

struct RSpriteShape {
    int32_t count = 0;  // images
    int32_t xorig = 0, yorig = 0;
    TRect bbox;  // in image pixels, right and bottom included
};

// Where and how an instance's mask is placed for a precise test.
struct RMaskPlacement {
    int32_t sprite = -1;
    double image = 0;  // the frame is floor(image), wrapped by the sprite
    TRect bbox;         // the instance's box in the room
    int32_t x = 0, y = 0;
    double xscale = 1, yscale = 1, angle = 0;
};

// The shape of an existing sprite; false when there is none.
[[nodiscard]] bool InstanceMask_Shape(int32_t sprite, RSpriteShape& shape);
// The sprite's image count, 0 when there is none.
int32_t InstanceMask_ImageCount(int32_t sprite);

// The precise tests; false when the sprite is missing or has no images.
[[nodiscard]] bool InstanceMask_Point(const RMaskPlacement& m, int32_t px, int32_t py);
[[nodiscard]] bool InstanceMask_Rectangle(const RMaskPlacement& m, const TRect& rect);
[[nodiscard]] bool InstanceMask_Ellipse(const RMaskPlacement& m, const TRect& rect);
[[nodiscard]] bool InstanceMask_Line(const RMaskPlacement& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
[[nodiscard]] bool InstanceMask_Instance(const RMaskPlacement& a, const RMaskPlacement& b);
