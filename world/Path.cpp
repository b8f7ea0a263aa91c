/*
 * Turns a path's way points into a chain of internal points with running lengths, and answers
 * where the path is at a fraction of its length. Edits change i_points or a setting and then run
 * ComputeInternal, which rebuilds i_intpoints and i_length; GetPosition and, through it,
 * DrawStrips work from those two. Code that writes the public fields directly must therefore call
 * ComputeInternal itself before asking for positions. The functions at the end pass their work on
 * to the Paths list.
 */
#include "world/Path.h"

#include <algorithm>
#include <cmath>

#include "core/Angle.h"
#include "core/CStream.h"
#include "core/Numeric.h"

namespace {

// Each way point takes three Reals in the record.
constexpr size_t kWayPointBytes = 24;
// Below this squared distance a curve half is not split further.
constexpr double kSmoothSplitDistance2 = 16;
constexpr int kDrawStripPoints = 500;

// The running length is left at 0 here and in Midpoint; ComputeInternal fills it in once the
// points are in their final order.
RIntPoint FromWayPoint(const RWayPoint& p) { return {p.x, p.y, p.speed, 0}; }

RIntPoint Midpoint(const RIntPoint& a, const RIntPoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2, 0};
}

double Distance2(const RIntPoint& a, const RIntPoint& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

// Kind, closed and precision are kept. Without way points both kinds give no internal points and
// length 0, so nothing needs recomputing.
void CPath::Clear()
{
    i_points.clear();
    i_intpoints.clear();
    i_length = 0;
}

bool CPath::LoadFromStream(CStream& s)
{
    *this = CPath();
    if (s.ReadInteger() != kVersion)
        return false;
    // Taken as stored, unlike in ChangeKind; ComputeInternal treats any value but 1 as straight
    // lines.
    i_kind = s.ReadInteger();
    i_closed = s.ReadBoolean();
    // A precision outside 0..8 would make the curve split without a useful bound.
    i_precision = std::clamp(s.ReadInteger(), 0, kMaxPrecision);
    int32_t n = s.ReadInteger();
    // Checked before the resize, so a damaged count cannot ask for more memory than the stream
    // could fill: 100 bytes left allow at most 4 points.
    if (n < 0 || static_cast<size_t>(n) > s.Remaining() / kWayPointBytes)
        return false;
    i_points.resize(static_cast<size_t>(n));
    for (auto& p : i_points) {
        p.x = s.ReadReal();
        p.y = s.ReadReal();
        p.speed = s.ReadReal();
    }
    ComputeInternal();
    return true;
}

void CPath::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    s.WriteInteger(i_kind);
    s.WriteBoolean(i_closed);
    s.WriteInteger(i_precision);
    s.WriteInteger(static_cast<int32_t>(i_points.size()));
    for (const auto& p : i_points) {
        s.WriteReal(p.x);
        s.WriteReal(p.y);
        s.WriteReal(p.speed);
    }
}

void CPath::ChangeKind(int32_t value)
{
    i_kind = value == 1 ? 1 : 0;
    ComputeInternal();
}

void CPath::ChangeClosed(bool value)
{
    i_closed = value;
    ComputeInternal();
}

void CPath::ChangePrecision(int32_t value)
{
    i_precision = std::clamp(value, 0, kMaxPrecision);
    ComputeInternal();
}

int CPath::AddPoint(double x, double y, double speed)
{
    i_points.push_back({x, y, speed});
    ComputeInternal();
    return Count() - 1;
}

void CPath::InsertPoint(int index, double x, double y, double speed)
{
    // An index equal to Count() is allowed and appends the point.
    if (index < 0 || index > Count())
        return;
    i_points.insert(i_points.begin() + index, RWayPoint{x, y, speed});
    ComputeInternal();
}

void CPath::ChangePoint(int index, double x, double y, double speed)
{
    if (index < 0 || index >= Count())
        return;
    i_points[index] = {x, y, speed};
    ComputeInternal();
}

void CPath::DeletePoint(int index)
{
    if (index < 0 || index >= Count())
        return;
    i_points.erase(i_points.begin() + index);
    ComputeInternal();
}

RWayPoint CPath::GetPoint(int index) const
{
    if (index < 0 || index >= Count())
        return {0, 0, 1};
    return i_points[index];
}

// Splits the quadratic curve from a to c with control b down to the given depth,
// adding the points between (never a or c themselves).
void CPath::AddSmoothSegment(int depth, const RIntPoint& a, const RIntPoint& b, const RIntPoint& c)
{
    // Each level at most doubles the pieces, so depth d adds at most 2^d - 1 points: 15 for
    // precision 4, 255 for 8 and none for 0.
    if (depth <= 0)
        return;
    // The curve's point at its middle, where the control weighs double: x values 0, 10, 10 give (0
    // + 20 + 10) / 4 = 7.5. It ends the first half and starts the second, and the midpoints
    // towards b are the controls of the halves.
    RIntPoint m{(a.x + 2 * b.x + c.x) / 4, (a.y + 2 * b.y + c.y) / 4, (a.speed + 2 * b.speed + c.speed) / 4, 0};
    if (Distance2(a, b) > kSmoothSplitDistance2)
        AddSmoothSegment(depth - 1, a, Midpoint(a, b), m);
    // Added between the two recursive calls so that the points come out in order along the curve,
    // which the running lengths depend on.
    i_intpoints.push_back(m);
    if (Distance2(b, c) > kSmoothSplitDistance2)
        AddSmoothSegment(depth - 1, m, Midpoint(b, c), c);
}

void CPath::ComputeInternal()
{
    i_intpoints.clear();
    const int n = Count();
    if (i_kind != 1) {
        for (const auto& p : i_points)
            i_intpoints.push_back(FromWayPoint(p));
        if (i_closed && n > 0)
            i_intpoints.push_back(FromWayPoint(i_points[0]));
    } else if (n > 0) {
        // The curve pieces run between midpoints of neighbouring way points, so an open path needs
        // its first and last way point added to reach its ends.
        if (!i_closed)
            i_intpoints.push_back(FromWayPoint(i_points[0]));
        // One piece per way point that is rounded off. Four points give 4 pieces when closed and 2
        // when open, around the second and third; an open path of one or two points gets none and
        // is just its ends.
        const int segments = i_closed ? n : n - 2;
        for (int c = 0; c < segments; ++c) {
            RIntPoint p0 = FromWayPoint(i_points[c % n]);
            RIntPoint p1 = FromWayPoint(i_points[(c + 1) % n]);
            RIntPoint p2 = FromWayPoint(i_points[(c + 2) % n]);
            AddSmoothSegment(i_precision, Midpoint(p0, p1), p1, Midpoint(p1, p2));
        }
        if (i_closed) {
            // Repeating the first point closes the loop. With precision 0 no piece adds a point,
            // so there may be none to repeat.
            if (!i_intpoints.empty())
                i_intpoints.push_back(i_intpoints.front());
        } else {
            i_intpoints.push_back(FromWayPoint(i_points[n - 1]));
        }
    }
    // Lengths are summed over the straight lines between internal points, so l never decreases and
    // the last l equals i_length. GetPosition relies on both.
    i_length = 0;
    for (size_t i = 0; i < i_intpoints.size(); ++i) {
        if (i > 0)
            i_length += std::hypot(i_intpoints[i].x - i_intpoints[i - 1].x, i_intpoints[i].y - i_intpoints[i - 1].y);
        i_intpoints[i].l = i_length;
    }
}

RIntPoint CPath::GetPosition(double fraction) const
{
    if (i_intpoints.empty())
        return {0, 0, 100, 0};
    // Without any length the division by a piece's length further down would have no meaning, so
    // the start stands for the whole path.
    if (i_intpoints.size() == 1 || i_length == 0)
        return i_intpoints.front();
    // A NaN passes through clamp unchanged, so it is replaced first.
    if (std::isnan(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == 0)
        return i_intpoints.front();
    if (fraction == 1)
        return i_intpoints.back();
    const double d = i_length * fraction;
    const size_t last = i_intpoints.size() - 2;
    size_t i = 0;
    // Finds the piece that holds distance d; stopping at the last piece keeps i + 1 in range. With
    // l values 0, 10, 30 and fraction 0.5, d is 15, i becomes 1 and t is (15 - 10) / 20 = 0.25.
    while (i < last && !(i_intpoints[i + 1].l > d))
        ++i;
    const RIntPoint& a = i_intpoints[i];
    const RIntPoint& b = i_intpoints[i + 1];
    if (b.l == a.l)
        return a;
    const double t = (d - a.l) / (b.l - a.l);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.speed + (b.speed - a.speed) * t, d};
}

void CPath::Center(double& cx, double& cy) const
{
    cx = cy = 0;
    if (i_points.empty())
        return;
    double minx = 100000000, miny = 100000000, maxx = -100000000, maxy = -100000000;
    for (const auto& p : i_points) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    cx = (minx + maxx) / 2;
    cy = (miny + maxy) / 2;
}

void CPath::Reverse()
{
    if (Count() < 2)
        return;
    std::reverse(i_points.begin(), i_points.end());
    ComputeInternal();
}

// Reflects about the centre of the bounding box, so the box stays where it is: with x from 0 to
// 10, a point at 2 moves to 8.
void CPath::Mirror()
{
    double cx, cy;
    Center(cx, cy);
    for (auto& p : i_points)
        p.x = 2 * cx - p.x;
    ComputeInternal();
}

void CPath::Flip()
{
    double cx, cy;
    Center(cx, cy);
    for (auto& p : i_points)
        p.y = 2 * cy - p.y;
    ComputeInternal();
}

void CPath::Rotate(double angle)
{
    double cx, cy;
    Center(cx, cy);
    const double c = Deg_Cos(angle), s = Deg_Sin(angle);
    for (auto& p : i_points) {
        // Both offsets are taken before p.x is overwritten, as the new y needs the old x. With
        // cosine 0 and sine 1 the offset (10, 0) becomes (0, -10).
        double dx = p.x - cx, dy = p.y - cy;
        p.x = cx + c * dx + s * dy;
        p.y = cy + c * dy - s * dx;
    }
    ComputeInternal();
}

void CPath::Scale(double xscale, double yscale)
{
    double cx, cy;
    Center(cx, cy);
    for (auto& p : i_points) {
        p.x = cx + (p.x - cx) * xscale;
        p.y = cy + (p.y - cy) * yscale;
    }
    ComputeInternal();
}

void CPath::Shift(double dx, double dy)
{
    for (auto& p : i_points) {
        p.x += dx;
        p.y += dy;
    }
    ComputeInternal();
}

void CPath::Append(const CPath* other)
{
    if (!other || other->i_points.empty())
        return;
    // A copy first, so a path can be appended to itself.
    std::vector<RWayPoint> more = other->i_points;
    i_points.insert(i_points.end(), more.begin(), more.end());
    ComputeInternal();
}

std::vector<std::vector<RPathDrawPoint>> CPath::DrawStrips(double xoff, double yoff, bool absolute) const
{
    std::vector<std::vector<RPathDrawPoint>> strips;
    // About one point for every 4 units of length. A path shorter than 2 units rounds to 0 and
    // gives no strips.
    const int64_t n = Real_Round(i_length / 4);
    if (n <= 0)
        return strips;
    if (!absolute) {
        RIntPoint start = GetPosition(0);
        xoff -= start.x;
        yoff -= start.y;
    }
    strips.emplace_back();
    for (int64_t i = 0; i <= n; ++i) {
        RIntPoint p = GetPosition(static_cast<double>(i) / static_cast<double>(n));
        strips.back().push_back({p.x + xoff, p.y + yoff});
        // The test i < n avoids a last strip of a single point. For length 4000, n is 1000 and the
        // cut at 500 gives two strips of 501 points, with none started at 1000.
        if (i > 0 && i % kDrawStripPoints == 0 && i < n)
            strips.push_back({strips.back().back()});
    }
    return strips;
}

bool Path_LoadAll(CStream& stream) { return Paths.LoadAll(stream); }
void Path_ClearAll() { Paths.ClearAll(); }
int Path_Count() { return Paths.Count(); }
bool Path_Exists(int index) { return Paths.Exists(index); }
std::string Path_GetName(int index) { return Paths.GetName(index); }
int Path_Find(const std::string& name) { return Paths.Find(name); }
CPath* Path_Get(int index) { return Paths.Get(index); }
int Path_Add() { return Paths.Add(); }
int Path_Duplicate(int index) { return Paths.Duplicate(index); }
bool Path_Assign(int target, int source) { return Paths.Assign(target, source); }
bool Path_Delete(int index) { return Paths.Delete(index); }
