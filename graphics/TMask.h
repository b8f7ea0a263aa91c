#pragma once
// Per-pixel collision masks. A mask is built from a frame's alpha (or read from the
// sprite's stored record), holds one flag per pixel and a bounding box, and answers the
// five collision questions for a mask placed in the room at an integer position with
// its origin, scale and rotation.
#include <cstdint>
#include <vector>

#include "graphics/TBitmap32.h"
#include "graphics/TRect.h"

class CStream;

constexpr int32_t kMaskVersion = 800;

// Kinds of mask.
enum : int { kMaskPrecise = 0, kMaskRectangle = 1, kMaskEllipse = 2, kMaskDiamond = 3 };
// Bounding-box modes.
enum : int { kBoxAutomatic = 0, kBoxFull = 1, kBoxManual = 2 };

// Where a mask stands: the instance position rounded to whole pixels, the sprite's
// origin, the instance's image scale and rotation (degrees).
struct RMaskPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t xo = 0;
    int32_t yo = 0;
    double scalex = 1;
    double scaley = 1;
    double angle = 0;
};

class TMask {
public:
    TMask() = default;
    // From an image; none gives an empty mask. Box mode 0 takes the pixels whose alpha
    // is above the tolerance, 1 the whole image, 2 the given box limited to the image.
    TMask(const TBitmap32* bm, int bbmode, TRect bbox, int kind, int tolerance);

    // Unites another frame into this mask (frames that share one mask).
    void Merge(const TBitmap32* bm, int bbmode, TRect bbox, int kind, int tolerance);

    // Stream form: Integer 800, width, height, box left, right, bottom, top, then one
    // Boolean per pixel, rows from the top. Another tag reads nothing more, leaves the
    // mask as it was and gives false; stream errors pass through.
    [[nodiscard]] bool LoadFromStream(CStream& str);
    void SaveToStream(CStream& str) const;

    int Width() const { return i_w; }
    int Height() const { return i_h; }
    const TRect& BoundingBox() const { return i_bbox; }
    // False outside the mask.
    bool Pixel(int64_t x, int64_t y) const
    {
        return x >= 0 && y >= 0 && x < i_w && y < i_h && i_mask[size_t(x) * size_t(i_h) + size_t(y)];
    }

    // bb1 and bb2 are the instances' boxes in room pixels (inclusive). A scale of 0 finds
    // no collision.
    [[nodiscard]] bool CollisionMask(const TRect& bb1, const RMaskPlace& p1, const TMask* msk, const TRect& bb2,
                       const RMaskPlace& p2) const;
    bool CollisionPoint(const TRect& bb1, const RMaskPlace& p, int32_t x, int32_t y) const;
    bool CollisionRectangle(const TRect& bb1, const RMaskPlace& p, const TRect& rr) const;
    // The ellipse inscribed in rr.
    bool CollisionEllipse(const TRect& bb1, const RMaskPlace& p, const TRect& rr) const;
    bool CollisionLine(const TRect& bb1, const RMaskPlace& p, int32_t xl, int32_t yl, int32_t xr, int32_t yr) const;

private:
    void Set(int x, int y, bool value) { i_mask[size_t(x) * size_t(i_h) + size_t(y)] = value; }
    // Sets every pixel of the box (limited to the mask) to the shape of that box.
    void FillShape(const TRect& box, int kind);

    int i_w = 0;
    int i_h = 0;
    std::vector<uint8_t> i_mask;  // column by column: [x * i_h + y]
    TRect i_bbox;
};
