// The coarse collision tests of instances against shapes and each other. Boxes are
// inclusive; a shape touches a box when it reaches into [left, right + 1) and
// [top, bottom + 1). The precise tests are the mask sprite's.
#include <algorithm>
#include <cmath>

#include "core/Numeric.h"
#include "world/Instance.h"

namespace {

// Accepts the corners in any order and answers left, top, right, bottom.
TRect RoundedRect(double x1, double y1, double x2, double y2)
{
    return {Real_RoundToInt32(std::min(x1, x2)), Real_RoundToInt32(std::min(y1, y2)),
            Real_RoundToInt32(std::max(x1, x2)), Real_RoundToInt32(std::max(y1, y2))};
}

// An instance without a mask sprite has no shape and touches nothing.
bool Shapeless(const CInstance& instance)
{
    // The box alone can't tell: all shapeless instances share the same far-away box and would seem
    // to touch each other.
    RSpriteShape shape;
    return !InstanceMask_Shape(instance.MaskSprite(), shape);
}

// The rim counts as inside. With radii 10 and 5, a point 8 across and 4 down from the centre gives
// 0.64 + 0.64 = 1.28 and is outside. Both radii must differ from 0.
bool InsideEllipse(double px, double py, double cx, double cy, double rx, double ry)
{
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

}  // namespace

// Hands over the stored box as it is, so it must be current. The position is rounded, while the
// image index, scales and angle pass unchanged.
RMaskPlacement CInstance::Placement() const
{
    RMaskPlacement m;
    m.sprite = MaskSprite();
    m.image = i_imageindex;
    m.bbox = i_bbox;
    m.x = Real_RoundToInt32(i_x);
    m.y = Real_RoundToInt32(i_y);
    m.xscale = i_imagescalex;
    m.yscale = i_imagescaley;
    m.angle = i_imageangle;
    return m;
}

// Asks the mask sprite, not the drawn one. Without images a precise test answers false even where
// the boxes touch.
bool CInstance::HasMaskImages() const { return InstanceMask_ImageCount(MaskSprite()) > 0; }

bool CInstance::BoxOverlaps(double x1, double y1, double x2, double y2) const
{
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    // With a right edge of 15, a shape starting at 15.9 still touches and one starting at 16 does
    // not.
    return left < i_bbox.right + 1.0 && right >= i_bbox.left && top < i_bbox.bottom + 1.0 && bottom >= i_bbox.top;
}

bool CInstance::Collision_Point(double x, double y, bool precise) const
{
    if (i_marked || Shapeless(*this))
        return false;
    // Phrased as a negated inside test, so a coordinate that is not a number counts as outside.
    if (!(x >= i_bbox.left && x < i_bbox.right + 1.0 && y >= i_bbox.top && y < i_bbox.bottom + 1.0))
        return false;
    if (!precise)
        return true;
    return HasMaskImages() && InstanceMask_Point(Placement(), Real_RoundToInt32(x), Real_RoundToInt32(y));
}

bool CInstance::Collision_Rectangle(double x1, double y1, double x2, double y2, bool precise) const
{
    if (i_marked || Shapeless(*this) || !BoxOverlaps(x1, y1, x2, y2))
        return false;
    if (!precise)
        return true;
    // The coarse test used the exact coordinates; the mask test gets them rounded and sorted.
    return HasMaskImages() && InstanceMask_Rectangle(Placement(), RoundedRect(x1, y1, x2, y2));
}

bool CInstance::Collision_Ellipse(double x1, double y1, double x2, double y2, bool precise) const
{
    if (i_marked || Shapeless(*this) || !BoxOverlaps(x1, y1, x2, y2))
        return false;
    // Rounding can flatten an ellipse that had some width: 10.2 to 10.4 becomes 10 on both sides.
    // Its radius would be 0 and InsideEllipse would divide by it, so such a case goes to the
    // rectangle test.
    const TRect r = RoundedRect(x1, y1, x2, y2);
    // A flat ellipse is its rectangle.
    if (r.left == r.right || r.top == r.bottom)
        return Collision_Rectangle(x1, y1, x2, y2, precise);
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    const TRect& b = i_bbox;
    // The outer rectangles already overlap, so a centre within the box's columns or rows is
    // enough. Otherwise only a corner can reach in. A box of 0 to 15 both ways and a circle
    // spanning 14 to 34 both ways overlap as rectangles, yet corner (15, 15) gives 0.81 + 0.81 =
    // 1.62, so they do not touch.
    const bool touches = (cx >= b.left && cx <= b.right) || (cy >= b.top && cy <= b.bottom) ||
                         InsideEllipse(b.left, b.top, cx, cy, rx, ry) || InsideEllipse(b.right, b.top, cx, cy, rx, ry) ||
                         InsideEllipse(b.left, b.bottom, cx, cy, rx, ry) ||
                         InsideEllipse(b.right, b.bottom, cx, cy, rx, ry);
    if (!touches)
        return false;
    if (!precise)
        return true;
    return HasMaskImages() && InstanceMask_Ellipse(Placement(), r);
}

bool CInstance::Collision_Line(double x1, double y1, double x2, double y2, bool precise) const
{
    if (i_marked || Shapeless(*this) || !BoxOverlaps(x1, y1, x2, y2))
        return false;
    // Orders the ends by x, swapping whole points so the line stays the same; the clipping relies
    // on x1 being the left end.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double left = i_bbox.left, right = i_bbox.right + 1.0;
    // Clipping to the box's columns; a vertical segment lies inside them already, so
    // the slope is only taken when the ends differ in x.
    if (x2 != x1) {
        const double slope = (y2 - y1) / (x2 - x1);
        if (x1 < left) {
            // The end slides along the line: from (0, 0) to (20, 10) with left at 10, y1 becomes
            // 5.
            y1 += (left - x1) * slope;
            x1 = left;
        }
        if (x2 > right) {
            y2 -= (x2 - right) * slope;
            x2 = right;
        }
    }
    // Within the box's columns, the line misses only if both ends lie above or both lie below;
    // ends on different sides mean it crosses the rows.
    if ((y1 < i_bbox.top && y2 < i_bbox.top) || (y1 >= i_bbox.bottom + 1.0 && y2 >= i_bbox.bottom + 1.0))
        return false;
    if (!precise)
        return true;
    // The mask test receives the clipped ends, not the line as it was passed in.
    return HasMaskImages() && InstanceMask_Line(Placement(), Real_RoundToInt32(x1), Real_RoundToInt32(y1),
                                                Real_RoundToInt32(x2), Real_RoundToInt32(y2));
}

bool CInstance::Collision_Instance(const CInstance& other, bool precise) const
{
    // An instance does not collide with itself, and either one being marked or shapeless rules the
    // pair out.
    if (&other == this || i_marked || other.i_marked || Shapeless(*this) || Shapeless(other))
        return false;
    const TRect &a = i_bbox, &b = other.i_bbox;
    // Both boxes are inclusive, so a right edge of 15 touches a left edge of 15 but not one of 16.
    if (a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom)
        return false;
    if (!precise)
        return true;
    return HasMaskImages() && other.HasMaskImages() && InstanceMask_Instance(Placement(), other.Placement());
}
