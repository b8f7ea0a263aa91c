/*
 * Checks how CPath turns its way points into internal points with running lengths, and how a
 * fraction of the total length becomes a position and a speed. MakePath fills the fields directly
 * and computes the internal points itself; the editing methods are used without that step and
 * lengths are read straight after them. Further tests cover transforms, the stored record and the
 * strips used for drawing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/CStream.h"
#include "world/Path.h"

namespace {

// ComputeInternal has to come last: assigning the fields directly leaves i_intpoints out of date,
// and positions and lengths depend on it.
CPath MakePath(int kind, bool closed, std::initializer_list<RWayPoint> points, int precision = 4)
{
    CPath p;
    p.i_kind = kind;
    p.i_closed = closed;
    p.i_precision = precision;
    p.i_points = points;
    p.ComputeInternal();
    return p;
}

struct PositionCase {
    const char* name;
    CPath path;
    double fraction;
    double x, y, speed;
};

TEST(PathTest, PositionsAlongStraightAndSmoothPaths)
{
    // Fractions are of length, not of point count. The closed line of 100 is 200 long with its way
    // back, so 0.75 is 150 along, at x 50 on the return. The open corner path is also 200 long, so
    // 0.75 lies 50 down its second leg, at (100, 50). Speed is interpolated too: halfway from 100
    // to 200 gives 150.
    const PositionCase cases[] = {
        {"closed straight, three quarters", MakePath(0, true, {{0, 0, 100}, {100, 0, 100}}), 0.75, 50, 0, 100},
        {"open straight, middle", MakePath(0, false, {{0, 0, 100}, {100, 0, 200}}), 0.5, 50, 0, 150},
        {"open straight, corner", MakePath(0, false, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}), 0.75, 100, 50,
         100},
        {"past the end", MakePath(0, false, {{0, 0, 100}, {100, 0, 50}}), 1.5, 100, 0, 50},
        {"before the start", MakePath(0, false, {{10, 0, 100}, {100, 0, 50}}), -1, 10, 0, 100},
        {"not a number", MakePath(0, false, {{10, 0, 100}, {100, 0, 50}}), std::nan(""), 10, 0, 100},
        {"empty path", MakePath(0, false, {}), 0.5, 0, 0, 100},
        {"single point", MakePath(0, false, {{7, 8, 30}}), 0.5, 7, 8, 30},
        {"open smooth of two points is straight", MakePath(1, false, {{0, 0, 100}, {100, 0, 100}}), 0.25, 25, 0, 100},
        {"closed straight, end joins start", MakePath(0, true, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}), 1, 0, 0,
         100},
    };
    for (const auto& c : cases) {
        // Fractions outside 0 to 1 stop at the nearer end, NaN counts as the start, and a path
        // without points gives the origin at speed 100.
        RIntPoint p = c.path.GetPosition(c.fraction);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(p.y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(p.speed, c.speed) << c.name;
    }
}

TEST(PathTest, InternalPointsOfStraightAndSmoothPaths)
{
    CPath closed = MakePath(0, true, {{0, 0, 100}, {100, 0, 100}});
    // Closing adds a third internal point on top of the first: 100 out and 100 back make 200.
    ASSERT_EQ(closed.i_intpoints.size(), 3u);
    EXPECT_EQ(closed.i_intpoints[2].x, 0);
    EXPECT_DOUBLE_EQ(closed.PathLength(), 200);

    // Precision 0 adds nothing between the ends.
    CPath coarse = MakePath(1, false, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}}, 0);
    ASSERT_EQ(coarse.i_intpoints.size(), 2u);
    EXPECT_EQ(coarse.i_intpoints[1].y, 100);

    // A smooth open path starts and ends on its end points and cuts the corner.
    CPath smooth = MakePath(1, false, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 4);
    EXPECT_GT(smooth.i_intpoints.size(), 3u);
    EXPECT_EQ(smooth.GetPosition(0).x, 0);
    EXPECT_EQ(smooth.GetPosition(1).y, 100);
    EXPECT_LT(smooth.PathLength(), 200);
    // The route through the corner is 200 long and the straight diagonal about 141.4; a curve that
    // cuts the corner must lie between them.
    EXPECT_GT(smooth.PathLength(), 100 * std::sqrt(2.0));
    // The curve's middle lies at the quadratic's midpoint between the two half points.
    bool hasMiddle = false;
    // The half points are (50, 0) and (100, 50), with the corner (100, 0) as control point. The
    // middle is a quarter of each half point plus half the corner: x = 12.5 + 50 + 25 = 87.5 and y
    // = 12.5. These are exact in binary, so == is sound.
    for (const auto& p : smooth.i_intpoints)
        hasMiddle |= p.x == 87.5 && p.y == 12.5;
    EXPECT_TRUE(hasMiddle);

    // A closed smooth path returns to its first internal point, running lengths grow.
    CPath ring = MakePath(1, true, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}}, 3);
    EXPECT_EQ(ring.i_intpoints.front().x, ring.i_intpoints.back().x);
    EXPECT_EQ(ring.i_intpoints.front().y, ring.i_intpoints.back().y);
    for (size_t i = 1; i < ring.i_intpoints.size(); ++i)
        EXPECT_GE(ring.i_intpoints[i].l, ring.i_intpoints[i - 1].l);

    // A closed smooth path at precision 0 has no points on its curves at all.
    CPath none = MakePath(1, true, {{0, 0, 100}, {100, 0, 100}}, 0);
    EXPECT_TRUE(none.i_intpoints.empty());
    // With no internal points the position falls back to that of an empty path, though two way
    // points exist.
    EXPECT_EQ(none.GetPosition(0.5).speed, 100);
}

TEST(PathTest, SettersClampAndEditKeepsInternalPoints)
{
    CPath p;
    // An unknown kind becomes 0, and precision is held within 0 to 8.
    p.ChangeKind(5);
    EXPECT_EQ(p.Kind(), 0);
    p.ChangePrecision(12);
    EXPECT_EQ(p.Precision(), 8);
    p.ChangePrecision(-3);
    EXPECT_EQ(p.Precision(), 0);
    EXPECT_EQ(p.AddPoint(0, 0, 100), 0);
    EXPECT_EQ(p.AddPoint(10, 0, 100), 1);
    p.ChangeClosed(false);
    EXPECT_DOUBLE_EQ(p.PathLength(), 10);
    p.InsertPoint(1, 5, 5, 100);
    p.InsertPoint(9, 0, 0, 0);  // ignored
    EXPECT_EQ(p.Count(), 3);
    EXPECT_EQ(p.GetPoint(1).y, 5);
    // Reading outside the points gives a default point with speed 1, unlike the 100 of GetPosition
    // on an empty path.
    EXPECT_EQ(p.GetPoint(7).speed, 1);
    p.ChangePoint(1, 5, 0, 100);
    p.DeletePoint(-1);  // ignored
    // Moving the middle point onto the line brings the length back to 10; at (5, 5) it was about
    // 14.1.
    EXPECT_DOUBLE_EQ(p.PathLength(), 10);
    p.DeletePoint(1);
    EXPECT_EQ(p.Count(), 2);
}

TEST(PathTest, TransformsAboutTheCentre)
{
    CPath p = MakePath(0, false, {{0, 0, 100}, {10, 0, 100}});
    double cx, cy;
    p.Center(cx, cy);
    EXPECT_EQ(cx, 5);
    EXPECT_EQ(cy, 0);
    p.Rotate(90);
    // The sine and cosine of 90 degrees are not exact in floating point, so these checks need a
    // tolerance.
    EXPECT_NEAR(p.GetPoint(0).x, 5, 1e-12);
    EXPECT_NEAR(p.GetPoint(0).y, 5, 1e-12);
    EXPECT_NEAR(p.GetPoint(1).x, 5, 1e-12);
    EXPECT_NEAR(p.GetPoint(1).y, -5, 1e-12);

    // The centre is (5, 10). Mirror gives (10, 0), (0, 20); Flip gives (10, 20), (0, 0); Scale
    // gives (15, 15), (-5, 5); Shift gives (16, 16), (-4, 6); Reverse swaps the two.
    CPath q = MakePath(0, false, {{0, 0, 100}, {10, 20, 100}});
    q.Mirror();
    EXPECT_EQ(q.GetPoint(0).x, 10);
    q.Flip();
    EXPECT_EQ(q.GetPoint(0).y, 20);
    q.Scale(2, 0.5);
    EXPECT_EQ(q.GetPoint(0).x, 15);
    EXPECT_EQ(q.GetPoint(0).y, 15);
    q.Shift(1, 1);
    EXPECT_EQ(q.GetPoint(1).x, -4);
    q.Reverse();
    EXPECT_EQ(q.GetPoint(0).x, -4);
    // Appending a path to itself must double it once, so the copying cannot run on into the points
    // it has just added.
    q.Append(&q);
    EXPECT_EQ(q.Count(), 4);
    q.Append(nullptr);
    EXPECT_EQ(q.Count(), 4);
    CPath empty;
    double ex, ey;
    empty.Center(ex, ey);
    EXPECT_EQ(ex, 0);
}

TEST(PathTest, RecordRoundTripAndStoredPrecisionIsClamped)
{
    CPath p = MakePath(1, false, {{1, 2, 50}, {3, 4, 100}, {5, 6, 150}}, 6);
    CStream s;
    p.SaveToStream(s);
    s.Seek(0);
    CPath back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_EQ(back.Kind(), 1);
    EXPECT_FALSE(back.Closed());
    EXPECT_EQ(back.Precision(), 6);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.GetPoint(2).speed, 150);
    EXPECT_EQ(back.i_intpoints.size(), p.i_intpoints.size());

    // Written by hand in record order: version, kind, closed, precision and a point count of 0. A
    // precision out of range is clamped and does not make the load fail.
    for (int32_t stored : {-5, 40}) {
        CStream t;
        t.WriteInteger(CPath::kVersion);
        t.WriteInteger(1);
        t.WriteBoolean(true);
        t.WriteInteger(stored);
        t.WriteInteger(0);
        t.Seek(0);
        CPath c;
        ASSERT_TRUE(c.LoadFromStream(t));
        EXPECT_EQ(c.Precision(), stored < 0 ? 0 : 8);
    }

    CStream wrong;
    wrong.WriteInteger(531);
    wrong.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(wrong));
}

TEST(PathTest, DrawStripsHoldAtMost501Points)
{
    // A length of 4000 gives 1001 points. Two strips of 501 share the point where they meet, so
    // the drawn line has no gap.
    CPath p = MakePath(0, false, {{0, 0, 100}, {4000, 0, 100}});  // n = 1000
    auto strips = p.DrawStrips(10, 20, false);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].size(), 501u);
    EXPECT_EQ(strips[1].size(), 501u);
    EXPECT_EQ(strips[1].front().x, strips[0].back().x);
    EXPECT_EQ(strips[0].front().x, 10);
    EXPECT_EQ(strips[0].front().y, 20);
    EXPECT_EQ(strips[1].back().x, 4010);
    auto absolute = p.DrawStrips(10, 20, true);
    EXPECT_EQ(absolute[0].front().x, 10);
    EXPECT_TRUE(MakePath(0, false, {{0, 0, 100}, {1, 0, 100}}).DrawStrips(0, 0, true).empty());
}

}  // namespace
