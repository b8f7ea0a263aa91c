/*
 * Builds per-pixel collision masks from a picture's alpha or a stream, and tests a placed mask
 * against another mask, a point, a rectangle, an ellipse or a line. For a room point under test,
 * CMapper undoes position, rotation, scale and origin to find the mask pixel, and TMask::Pixel
 * answers for it. The area tests walk only the overlap of the two boxes handed in, so an
 * instance's box must already cover its mask as placed in the room.
 */
#include "graphics/TMask.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/CStream.h"
#include "core/Numeric.h"

namespace {

// Box limits in 64 bits, so that loops over boxes near the integer limits cannot overflow.
struct RSpan {
    int64_t left, top, right, bottom;
};

// Both boxes are inclusive, and so is the result. Boxes that do not meet give left beyond right,
// such as 20 to 10 for 0..10 and 20..30, and AnyHit's loops then run zero times.
RSpan Intersect(const TRect& a, const TRect& b)
{
    return {std::max<int64_t>(a.left, b.left), std::max<int64_t>(a.top, b.top), std::min<int64_t>(a.right, b.right),
            std::min<int64_t>(a.bottom, b.bottom)};
}

// The mapping divides by both scales, so the collision tests leave early on 0. Negative scales
// pass and mirror the mask.
bool ZeroScale(const RMaskPlace& p) { return p.scalex == 0 || p.scaley == 0; }
bool Unscaled(const RMaskPlace& p) { return p.scalex == 1 && p.scaley == 1; }

// The three ways a room pixel finds its mask pixel.
enum class EMapping { Plain, Scaled, Rotated };

class CMapper {
public:
    CMapper(const TMask& mask, const RMaskPlace& place, EMapping kind) : m_mask(mask), m_p(place), m_kind(kind)
    {
        if (kind == EMapping::Rotated) {
            // Room y grows downwards, so the angle is negated to turn counter-clockwise on the
            // screen: at 90 degrees, a room pixel 10 above the position comes from the mask point
            // 10 right of the origin.
            const double a = -place.angle * std::numbers::pi / 180;
            m_cos = std::cos(a);
            m_sin = std::sin(a);
        }
    }

    bool Hit(int64_t px, int64_t py) const
    {
        if (m_kind == EMapping::Plain)
            return m_mask.Pixel(px - m_p.x + m_p.xo, py - m_p.y + m_p.yo);
        return HitAt(double(px), double(py));
    }

    // A room point that need not be a whole pixel (the samples of a slanted line).
    bool HitAt(double px, double py) const
    {
        const double dx = px - m_p.x, dy = py - m_p.y;
        if (m_kind == EMapping::Rotated)
            return m_mask.Pixel(Real_Floor(m_p.xo + (dx * m_cos + dy * m_sin) / m_p.scalex),
                                Real_Floor(m_p.yo + (dy * m_cos - dx * m_sin) / m_p.scaley));
        // Floor, not truncation: at scale 2 with origin 0, offsets 0 and 1 give mask column 0,
        // while -1 gives -0.5 and so column -1, outside the mask. Truncating would widen the mask
        // there.
        return m_mask.Pixel(Real_Floor(dx / m_p.scalex + m_p.xo), Real_Floor(dy / m_p.scaley + m_p.yo));
    }

private:
    const TMask& m_mask;
    const RMaskPlace& m_p;
    EMapping m_kind;
    double m_cos = 1;
    double m_sin = 0;
};

EMapping PlainOrRotated(const RMaskPlace& p)
{
    return Unscaled(p) && p.angle == 0 ? EMapping::Plain : EMapping::Rotated;
}

// True at the first room pixel of the span that passes `inside` and hits the mask.
template <typename Inside> bool AnyHit(const RSpan& s, const CMapper& map, Inside inside)
{
    for (int64_t px = s.left; px <= s.right; ++px)
        for (int64_t py = s.top; py <= s.bottom; ++py)
            if (inside(px, py) && map.Hit(px, py))
                return true;
    return false;
}

// The ellipse test's share of one axis: a radius of 0 leaves only the centre line.
double EllipseTerm(double d, double r) { return r == 0 ? (d == 0 ? 0.0 : 2.0) : (d / r) * (d / r); }

}  // namespace

TMask::TMask(const TBitmap32* bm, int bbmode, TRect bbox, int kind, int tolerance)
{
    if (!bm)
        return;
    i_w = bm->Width();
    i_h = bm->Height();
    i_mask.assign(size_t(i_w) * size_t(i_h), 0);
    if (bbmode == kBoxFull)
        i_bbox = {0, 0, i_w - 1, i_h - 1};
    else if (bbmode == kBoxManual)
        i_bbox = {std::max(bbox.left, 0), std::max(bbox.top, 0), std::min(bbox.right, i_w - 1),
                  std::min(bbox.bottom, i_h - 1)};
    else
        i_bbox = bm->BoundingBox(tolerance);
    if (kind != kMaskPrecise) {
        FillShape(i_bbox, kind);
        return;
    }
    for (int x = std::max(i_bbox.left, 0); x <= std::min(i_bbox.right, i_w - 1); ++x)
        for (int y = std::max(i_bbox.top, 0); y <= std::min(i_bbox.bottom, i_h - 1); ++y)
            Set(x, y, bm->GetPixel(x, y).a > tolerance);
}

void TMask::FillShape(const TRect& box, int kind)
{
    // The extra 0.5 takes the radius to the pixels' outer edges: box 0..9 has centre 4.5 and
    // radius 5. With that box on both axes, pixel (0, 4) gives 0.81 + 0.01 and is inside the
    // ellipse, while (0, 0) gives 0.81 + 0.81 and is not.
    const double cx = (double(box.left) + box.right) / 2, rx = cx - box.left + 0.5;
    const double cy = (double(box.top) + box.bottom) / 2, ry = cy - box.top + 0.5;
    for (int x = std::max(box.left, 0); x <= std::min(box.right, i_w - 1); ++x)
        for (int y = std::max(box.top, 0); y <= std::min(box.bottom, i_h - 1); ++y) {
            bool on = false;
            const double ex = (x - cx) / rx, ey = (y - cy) / ry;
            if (kind == kMaskRectangle)
                on = true;
            else if (kind == kMaskEllipse)
                on = rx > 0 && ry > 0 && ex * ex + ey * ey < 1;
            else if (kind == kMaskDiamond)
                on = rx > 0 && ry > 0 && std::abs(ex) + std::abs(ey) < 1;
            Set(x, y, on);
        }
}

void TMask::Merge(const TBitmap32* bm, int bbmode, TRect bbox, int kind, int tolerance)
{
    const TMask other(bm, bbmode, bbox, kind, tolerance);
    // In automatic mode a frame with no visible pixel brings the box (w - 1, h - 1, 0, 0), which
    // does not widen the union: for 32 x 32 frames, 4..20 joined with 31..0 stays 4..20.
    i_bbox = {std::min(i_bbox.left, other.i_bbox.left), std::min(i_bbox.top, other.i_bbox.top),
              std::max(i_bbox.right, other.i_bbox.right), std::max(i_bbox.bottom, other.i_bbox.bottom)};
    if (kind == kMaskPrecise) {
        for (int x = 0; x < std::min(i_w, other.i_w); ++x)
            for (int y = 0; y < std::min(i_h, other.i_h); ++y)
                if (other.Pixel(x, y))
                    Set(x, y, true);
    } else if (kind == kMaskRectangle || kind == kMaskEllipse || kind == kMaskDiamond) {
        // Shapes are drawn afresh for the united box, since two ellipses laid over each other are
        // not the ellipse of their common box.
        FillShape(i_bbox, kind);
    }
}

bool TMask::LoadFromStream(CStream& str)
{
    if (str.ReadInteger() != kMaskVersion)
        return false;
    // Everything is read into a separate mask and moved over at the end, so an exception on the
    // way leaves this one as it was.
    TMask m;
    m.i_w = str.ReadInteger();
    m.i_h = str.ReadInteger();
    m.i_bbox.left = str.ReadInteger();
    m.i_bbox.right = str.ReadInteger();
    m.i_bbox.bottom = str.ReadInteger();
    m.i_bbox.top = str.ReadInteger();
    if (m.i_w < 0 || m.i_h < 0)
        throw EStreamError("Stream read error");
    // One 4-byte Boolean per pixel must still be there before anything is allocated.
    const int64_t pixels = int64_t(m.i_w) * m.i_h;
    if (pixels > int64_t(str.Remaining() / 4))
        throw EStreamError("Stream read error");
    m.i_mask.assign(size_t(pixels), 0);
    // With no pixels a side may still be huge: walking its rows would take seconds.
    if (pixels > 0)
        for (int y = 0; y < m.i_h; ++y)
            for (int x = 0; x < m.i_w; ++x)
                m.Set(x, y, str.ReadBoolean());
    *this = std::move(m);
    return true;
}

void TMask::SaveToStream(CStream& str) const
{
    // The box goes out as left, right, bottom, top, the order LoadFromStream reads. Pixels are
    // written row by row although i_mask is stored by columns.
    for (int32_t v : {kMaskVersion, i_w, i_h, i_bbox.left, i_bbox.right, i_bbox.bottom, i_bbox.top})
        str.WriteInteger(v);
    for (int y = 0; y < i_h; ++y)
        for (int x = 0; x < i_w; ++x)
            str.WriteBoolean(Pixel(x, y));
}

bool TMask::CollisionMask(const TRect& bb1, const RMaskPlace& p1, const TMask* msk, const TRect& bb2,
                          const RMaskPlace& p2) const
{
    if (!msk || ZeroScale(p1) || ZeroScale(p2))
        return false;
    // One kind serves both masks: if either is rotated, both take the Rotated way.
    EMapping kind = EMapping::Scaled;
    if (p1.angle != 0 || p2.angle != 0)
        kind = EMapping::Rotated;
    else if (Unscaled(p1) && Unscaled(p2))
        kind = EMapping::Plain;
    const CMapper mine(*this, p1, kind), theirs(*msk, p2, kind);
    // This mask is asked first; the other only where this one is set.
    return AnyHit(Intersect(bb1, bb2), theirs, [&](int64_t px, int64_t py) { return mine.Hit(px, py); });
}

// The box is not used: a point beyond the mask maps outside its range, where Pixel gives false.
bool TMask::CollisionPoint(const TRect&, const RMaskPlace& p, int32_t x, int32_t y) const
{
    if (ZeroScale(p))
        return false;
    return CMapper(*this, p, p.angle != 0 ? EMapping::Rotated : EMapping::Scaled).Hit(x, y);
}

bool TMask::CollisionRectangle(const TRect& bb1, const RMaskPlace& p, const TRect& rr) const
{
    if (ZeroScale(p))
        return false;
    return AnyHit(Intersect(bb1, rr), CMapper(*this, p, PlainOrRotated(p)), [](int64_t, int64_t) { return true; });
}

bool TMask::CollisionEllipse(const TRect& bb1, const RMaskPlace& p, const TRect& rr) const
{
    if (ZeroScale(p))
        return false;
    // No half pixel is added here, and the border counts: rr 0..10 has centre 5 and radius 5, so
    // pixel 0 on the centre row gives exactly 1 and is in.
    const double cx = (double(rr.left) + rr.right) / 2, rx = (double(rr.right) - rr.left) / 2;
    const double cy = (double(rr.top) + rr.bottom) / 2, ry = (double(rr.bottom) - rr.top) / 2;
    return AnyHit(Intersect(bb1, rr), CMapper(*this, p, PlainOrRotated(p)), [&](int64_t px, int64_t py) {
        return EllipseTerm(px - cx, rx) + EllipseTerm(py - cy, ry) <= 1;
    });
}

bool TMask::CollisionLine(const TRect& bb1, const RMaskPlace& p, int32_t xl, int32_t yl, int32_t xr, int32_t yr) const
{
    if (ZeroScale(p))
        return false;
    if (xl > xr) {
        std::swap(xl, xr);
        std::swap(yl, yr);
    }
    // Straight lines become a rectangle one pixel thick, which also keeps both differences below
    // non-zero.
    if (xl == xr || yl == yr)
        return CollisionRectangle(bb1, p, {xl, std::min(yl, yr), xr, std::max(yl, yr)});
    const CMapper map(*this, p, EMapping::Rotated);
    const double dx = double(xr) - xl, dy = double(yr) - yl;
    // Stepping along the longer axis leaves no gaps: from (0, 0) to (2, 10) every row from 0 to 10
    // can get a sample, and row 5 looks at x = 1.0.
    if (std::abs(dx) < std::abs(dy)) {
        // Steep: one sample per room row, from the end with the smaller y.
        const bool leftFirst = yl < yr;
        const double xa = leftFirst ? xl : xr, ya = leftFirst ? yl : yr;
        const double slope = dx / dy;  // the same from either end
        const int64_t from = std::max<int64_t>(bb1.top, std::min(yl, yr));
        const int64_t to = std::min<int64_t>(bb1.bottom, std::max(yl, yr));
        for (int64_t y = from; y <= to; ++y)
            if (map.HitAt(xa + (double(y) - ya) * slope, double(y)))
                return true;
        return false;
    }
    const int64_t from = std::max<int64_t>(bb1.left, xl), to = std::min<int64_t>(bb1.right, xr);
    for (int64_t x = from; x <= to; ++x)
        if (map.HitAt(double(x), yl + (double(x) - xl) * dy / dx))
            return true;
    return false;
}
