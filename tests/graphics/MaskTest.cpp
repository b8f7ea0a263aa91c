// Collision masks: building every kind with tolerance and box modes, merging, the stored
// form, and the five collision tests plain, scaled and rotated.
#include <gtest/gtest.h>

#include <climits>

#include "core/CStream.h"
#include "graphics/TMask.h"

namespace {

const TColor32 kOpaque{1, 1, 1, 255};

// An image with the listed pixels opaque.
TBitmap32 Dots(int w, int h, std::initializer_list<std::pair<int, int>> dots)
{
    TBitmap32 img(w, h);
    for (auto [x, y] : dots)
        img.SetPixel(x, y, kOpaque);
    return img;
}

// The mask's pixels as rows of '#' and '.'.
std::vector<std::string> Rows(const TMask& m)
{
    std::vector<std::string> rows;
    for (int y = 0; y < m.Height(); ++y) {
        std::string row;
        for (int x = 0; x < m.Width(); ++x)
            row += m.Pixel(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

int Count(const TMask& m)
{
    int n = 0;
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x)
            n += m.Pixel(x, y);
    return n;
}

// ---- Building ---------------------------------------------------------------------

TEST(MaskBuildTest, PreciseFromAlphaWithAutomaticBox)
{
    const TBitmap32 img = Dots(10, 10, {{4, 4}, {5, 4}, {4, 5}, {5, 5}});
    const TMask m(&img, kBoxAutomatic, {}, kMaskPrecise, 0);
    EXPECT_EQ(m.Width(), 10);
    EXPECT_EQ(m.Height(), 10);
    EXPECT_EQ(m.BoundingBox(), (TRect{4, 4, 5, 5}));
    EXPECT_EQ(Count(m), 4);
    EXPECT_TRUE(m.Pixel(5, 5));
    EXPECT_FALSE(m.Pixel(-1, 5));
    EXPECT_FALSE(m.Pixel(10, 5));
}

TEST(MaskBuildTest, ToleranceDecidesWhichPixelsCount)
{
    TBitmap32 img(3, 1);
    img.SetPixel(0, 0, {0, 0, 0, 100});
    img.SetPixel(2, 0, {0, 0, 0, 101});
    const TMask loose(&img, kBoxAutomatic, {}, kMaskPrecise, 99);
    EXPECT_EQ(Rows(loose), (std::vector<std::string>{"#.#"}));
    const TMask strict(&img, kBoxAutomatic, {}, kMaskPrecise, 100);
    EXPECT_EQ(Rows(strict), (std::vector<std::string>{"..#"}));
    EXPECT_EQ(strict.BoundingBox(), (TRect{2, 0, 2, 0}));
}

TEST(MaskBuildTest, BoxModes)
{
    const TBitmap32 img = Dots(4, 4, {{1, 1}});
    const TMask full(&img, kBoxFull, {}, kMaskPrecise, 0);
    EXPECT_EQ(full.BoundingBox(), (TRect{0, 0, 3, 3}));
    EXPECT_EQ(Count(full), 1);  // the box grows, the precise pixels do not
    const TMask fullRect(&img, kBoxFull, {}, kMaskRectangle, 0);
    EXPECT_EQ(Count(fullRect), 16);
    const TMask manual(&img, kBoxManual, {-5, 2, 20, 2}, kMaskRectangle, 0);
    EXPECT_EQ(manual.BoundingBox(), (TRect{0, 2, 3, 2}));
    EXPECT_EQ(Rows(manual), (std::vector<std::string>{"....", "....", "####", "...."}));
    // An image without visible pixels has an empty automatic box: nothing is set.
    const TBitmap32 clear(3, 3);
    const TMask none(&clear, kBoxAutomatic, {}, kMaskRectangle, 0);
    EXPECT_EQ(none.BoundingBox(), (TRect{2, 2, 0, 0}));
    EXPECT_EQ(Count(none), 0);
}

TEST(MaskBuildTest, EllipseAndDiamondInscribedInTheBox)
{
    const TBitmap32 img(5, 5, kOpaque);
    const TMask ellipse(&img, kBoxAutomatic, {}, kMaskEllipse, 0);
    EXPECT_EQ(Rows(ellipse), (std::vector<std::string>{".###.", "#####", "#####", "#####", ".###."}));
    const TMask diamond(&img, kBoxAutomatic, {}, kMaskDiamond, 0);
    EXPECT_EQ(Rows(diamond), (std::vector<std::string>{"..#..", ".###.", "#####", ".###.", "..#.."}));
    // A box of one pixel: the radius is 0.5 and the pixel is inside.
    const TMask dot(&img, kBoxManual, {2, 1, 2, 1}, kMaskEllipse, 0);
    EXPECT_EQ(Count(dot), 1);
    EXPECT_TRUE(dot.Pixel(2, 1));
    const TMask unknown(&img, kBoxFull, {}, 7, 0);
    EXPECT_EQ(Count(unknown), 0);
    const TMask empty(nullptr, kBoxFull, {}, kMaskRectangle, 0);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.BoundingBox(), TRect{});
}

TEST(MaskBuildTest, MergingUnitesFrames)
{
    const TBitmap32 a = Dots(8, 3, {{1, 1}, {2, 2}});
    const TBitmap32 b = Dots(8, 3, {{6, 0}});
    TMask precise(&a, kBoxAutomatic, {}, kMaskPrecise, 0);
    precise.Merge(&b, kBoxAutomatic, {}, kMaskPrecise, 0);
    EXPECT_EQ(precise.BoundingBox(), (TRect{1, 0, 6, 2}));
    EXPECT_EQ(Rows(precise), (std::vector<std::string>{"......#.", ".#......", "..#....."}));

    // Rectangles fill the whole united box, the gap between the frames included.
    TMask rect(&a, kBoxAutomatic, {}, kMaskRectangle, 0);
    rect.Merge(&b, kBoxAutomatic, {}, kMaskRectangle, 0);
    EXPECT_EQ(Rows(rect), (std::vector<std::string>{".######.", ".######.", ".######."}));

    // Ellipses are drawn anew in the united box: corners set before become clear.
    const TBitmap32 corner = Dots(5, 5, {{0, 0}});
    const TBitmap32 far = Dots(5, 5, {{4, 4}});
    TMask ellipse(&corner, kBoxAutomatic, {}, kMaskEllipse, 0);
    EXPECT_TRUE(ellipse.Pixel(0, 0));
    ellipse.Merge(&far, kBoxAutomatic, {}, kMaskEllipse, 0);
    EXPECT_EQ(Rows(ellipse), (std::vector<std::string>{".###.", "#####", "#####", "#####", ".###."}));
}

// ---- Stored form ------------------------------------------------------------------

TEST(MaskStreamTest, LayoutAndRoundTrip)
{
    const TBitmap32 img = Dots(3, 2, {{2, 0}, {0, 1}});
    const TMask m(&img, kBoxAutomatic, {}, kMaskPrecise, 0);
    CStream s;
    m.SaveToStream(s);
    s.Seek(0);
    // Tag, size, then the box as left, right, bottom, top, then rows from the top.
    const int32_t expected[] = {800, 3, 2, 0, 2, 1, 0, 0, 0, 1, 1, 0, 0};
    for (int32_t v : expected)
        EXPECT_EQ(s.ReadInteger(), v);
    EXPECT_EQ(s.Remaining(), 0u);
    s.Seek(0);
    TMask back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_EQ(Rows(back), Rows(m));
    EXPECT_EQ(back.BoundingBox(), m.BoundingBox());
}

TEST(MaskStreamTest, OtherTagKeepsTheMask)
{
    const TBitmap32 img = Dots(2, 2, {{1, 1}});
    TMask m(&img, kBoxAutomatic, {}, kMaskPrecise, 0);
    CStream s;
    for (int32_t v : {700, 1, 1, 0, 0, 0, 0, 1})
        s.WriteInteger(v);
    s.Seek(0);
    EXPECT_FALSE(m.LoadFromStream(s));
    EXPECT_EQ(s.Position(), 4u);
    EXPECT_TRUE(m.Pixel(1, 1));
    EXPECT_EQ(m.Width(), 2);
}

TEST(MaskStreamTest, DamagedSizesThrowBeforeAllocating)
{
    CStream s;
    for (int32_t v : {800, 100000, 100000, 0, 0, 0, 0})
        s.WriteInteger(v);
    s.Seek(0);
    TMask m;
    EXPECT_THROW((void)m.LoadFromStream(s), EStreamError);
    CStream negative;
    for (int32_t v : {800, -1, 5, 0, 0, 0, 0})
        negative.WriteInteger(v);
    negative.Seek(0);
    EXPECT_THROW((void)m.LoadFromStream(negative), EStreamError);
}

// ---- Collisions ------------------------------------------------------------------------

RMaskPlace At(int x, int y, int xo = 0, int yo = 0, double sx = 1, double sy = 1, double angle = 0)
{
    return {x, y, xo, yo, sx, sy, angle};
}

TEST(MaskPointTest, PlainScaledMirroredAndRotated)
{
    const TBitmap32 img = Dots(4, 4, {{0, 0}, {3, 0}, {1, 2}});
    const TMask m(&img, kBoxAutomatic, {}, kMaskPrecise, 0);
    const TRect bb{};  // the point test does not look at the box
    // Plain: room (px, py) is mask (px - 10 + 1, py - 20 + 1).
    EXPECT_TRUE(m.CollisionPoint(bb, At(10, 20, 1, 1), 12, 19));
    EXPECT_TRUE(m.CollisionPoint(bb, At(10, 20, 1, 1), 9, 19));
    EXPECT_TRUE(m.CollisionPoint(bb, At(10, 20, 1, 1), 10, 21));
    EXPECT_FALSE(m.CollisionPoint(bb, At(10, 20, 1, 1), 13, 19));
    EXPECT_FALSE(m.CollisionPoint(bb, At(10, 20, 1, 1), 11, 19));
    // Scale 2: mask column Floor((px - 10) / 2 + 1) is 3 for px 14 and 15.
    for (auto [px, py, hit] : {std::tuple{14, 18, true}, {15, 19, true}, {16, 19, false}, {14, 20, false},
                               {13, 19, false}})
        EXPECT_EQ(m.CollisionPoint(bb, At(10, 20, 1, 1, 2, 2), px, py), hit) << px << "," << py;
    // With origin 0, room x + 3 at scale 2 is mask column Floor(1.5) = 1.
    const TBitmap32 column = Dots(4, 1, {{1, 0}});
    const TMask c(&column, kBoxAutomatic, {}, kMaskPrecise, 0);
    EXPECT_TRUE(c.CollisionPoint(bb, At(0, 0, 0, 0, 2, 1), 3, 0));
    EXPECT_FALSE(c.CollisionPoint(bb, At(0, 0, 0, 0, 2, 1), 4, 0));
    // Mirrored: column Floor(-(px - 10) + 1).
    EXPECT_TRUE(m.CollisionPoint(bb, At(10, 20, 1, 1, -1, 1), 8, 19));
    EXPECT_FALSE(m.CollisionPoint(bb, At(10, 20, 1, 1, -1, 1), 12, 19));
}

// A bar 10 long and 3 high with its origin at the middle of its left end: it points right
// at angle 0 and up at angle 90.
TMask Bar()
{
    const TBitmap32 img(10, 3, kOpaque);
    return TMask(&img, kBoxFull, {}, kMaskRectangle, 0);
}

TEST(MaskPointTest, RotationTurnsTheMaskCounterClockwise)
{
    const TMask bar = Bar();
    const TRect bb{};
    EXPECT_TRUE(bar.CollisionPoint(bb, At(50, 50, 0, 1), 56, 50));
    EXPECT_FALSE(bar.CollisionPoint(bb, At(50, 50, 0, 1), 50, 44));
    EXPECT_FALSE(bar.CollisionPoint(bb, At(50, 50, 0, 1, 1, 1, 90), 56, 50));
    EXPECT_TRUE(bar.CollisionPoint(bb, At(50, 50, 0, 1, 1, 1, 90), 50, 44));
    EXPECT_FALSE(bar.CollisionPoint(bb, At(50, 50, 0, 1, 1, 1, 90), 50, 56));  // down: nothing
    // At 30 degrees, room (dx, dy) = (4, -2) maps to x = 4 cos 30 + 2 sin 30 = 4.46 and
    // y = 1 - 2 cos 30 + 4 sin 30 = 1.27: inside; (dx, dy) = (4, 2) maps to y = 4.73: outside.
    EXPECT_TRUE(bar.CollisionPoint(bb, At(50, 50, 0, 1, 1, 1, 30), 54, 48));
    EXPECT_FALSE(bar.CollisionPoint(bb, At(50, 50, 0, 1, 1, 1, 30), 54, 52));
    // Scaled and rotated: at scale 2 the bar reaches 20 pixels.
    EXPECT_TRUE(bar.CollisionPoint(bb, At(50, 50, 0, 1, 2, 2, 90), 50, 35));
    EXPECT_FALSE(bar.CollisionPoint(bb, At(50, 50, 0, 1, 1, 1, 90), 50, 35));
}

TEST(MaskMaskTest, OverlappingBoxesButNoSharedPixel)
{
    const TBitmap32 img = Dots(4, 4, {{0, 0}, {3, 3}});
    const TMask m(&img, kBoxAutomatic, {}, kMaskPrecise, 0);
    auto box = [](int x, int y) { return TRect{x, y, x + 3, y + 3}; };
    EXPECT_FALSE(m.CollisionMask(box(10, 10), At(10, 10), &m, box(11, 10), At(11, 10)));
    EXPECT_TRUE(m.CollisionMask(box(10, 10), At(10, 10), &m, box(10, 10), At(10, 10)));
    EXPECT_TRUE(m.CollisionMask(box(10, 10), At(10, 10), &m, box(13, 13), At(13, 13)));
    EXPECT_FALSE(m.CollisionMask(box(10, 10), At(10, 10), &m, box(14, 14), At(14, 14)));
    EXPECT_FALSE(m.CollisionMask(box(10, 10), At(10, 10), nullptr, box(10, 10), At(10, 10)));
}

TEST(MaskMaskTest, ScaledAndRotated)
{
    const TBitmap32 small = Dots(2, 2, {{0, 0}});
    const TMask a(&small, kBoxAutomatic, {}, kMaskPrecise, 0);
    const TBitmap32 one(1, 1, kOpaque);
    const TMask b(&one, kBoxFull, {}, kMaskPrecise, 0);
    const TRect wide{10, 10, 13, 13};
    // At scale 2 the one set pixel of a covers room 10..11.
    EXPECT_TRUE(a.CollisionMask(wide, At(10, 10, 0, 0, 2, 2), &b, {11, 11, 11, 11}, At(11, 11)));
    EXPECT_FALSE(a.CollisionMask(wide, At(10, 10, 0, 0, 2, 2), &b, {12, 12, 12, 12}, At(12, 12)));
    EXPECT_FALSE(a.CollisionMask(wide, At(10, 10), &b, {11, 11, 11, 11}, At(11, 11)));

    const TMask bar = Bar();
    const TRect around{38, 38, 62, 62};
    EXPECT_TRUE(bar.CollisionMask(around, At(50, 50, 0, 1, 1, 1, 90), &b, {50, 45, 50, 45}, At(50, 45)));
    EXPECT_FALSE(bar.CollisionMask(around, At(50, 50, 0, 1, 1, 1, 90), &b, {55, 50, 55, 50}, At(55, 50)));
    EXPECT_FALSE(bar.CollisionMask(around, At(50, 50, 0, 1), &b, {50, 45, 50, 45}, At(50, 45)));
    EXPECT_TRUE(bar.CollisionMask(around, At(50, 50, 0, 1), &b, {55, 50, 55, 50}, At(55, 50)));
    // Either mask rotated makes both use the rotated mapping.
    EXPECT_TRUE(b.CollisionMask({50, 45, 50, 45}, At(50, 45), &bar, around, At(50, 50, 0, 1, 1, 1, 90)));
}

TEST(MaskRectangleTest, PlainScaledRotated)
{
    const TBitmap32 img = Dots(5, 5, {{2, 2}});
    const TMask m(&img, kBoxAutomatic, {}, kMaskPrecise, 0);
    const TRect bb{10, 10, 14, 14};
    EXPECT_TRUE(m.CollisionRectangle(bb, At(10, 10), {12, 12, 12, 12}));
    EXPECT_TRUE(m.CollisionRectangle(bb, At(10, 10), {0, 0, 12, 12}));
    EXPECT_FALSE(m.CollisionRectangle(bb, At(10, 10), {13, 13, 20, 20}));
    EXPECT_FALSE(m.CollisionRectangle(bb, At(10, 10), {12, 12, 11, 11}));  // an empty rectangle
    const TRect scaledBox{10, 10, 19, 19};
    EXPECT_TRUE(m.CollisionRectangle(scaledBox, At(10, 10, 0, 0, 2, 2), {14, 14, 14, 14}));
    EXPECT_TRUE(m.CollisionRectangle(scaledBox, At(10, 10, 0, 0, 2, 2), {15, 15, 15, 15}));
    EXPECT_FALSE(m.CollisionRectangle(scaledBox, At(10, 10, 0, 0, 2, 2), {13, 13, 13, 13}));

    const TMask bar = Bar();
    const TRect around{38, 38, 62, 62};
    EXPECT_TRUE(bar.CollisionRectangle(around, At(50, 50, 0, 1, 1, 1, 90), {49, 30, 51, 44}));
    EXPECT_FALSE(bar.CollisionRectangle(around, At(50, 50, 0, 1, 1, 1, 90), {55, 45, 60, 50}));
    EXPECT_TRUE(bar.CollisionRectangle(around, At(50, 50, 0, 1), {55, 45, 60, 50}));
}

TEST(MaskEllipseTest, OnlyPixelsInsideTheEllipseCount)
{
    const TBitmap32 img(10, 10, kOpaque);
    const TMask m(&img, kBoxFull, {}, kMaskRectangle, 0);
    const TRect bb{0, 0, 9, 9};
    // The rectangle's corner touches the mask, the inscribed ellipse does not.
    EXPECT_TRUE(m.CollisionRectangle(bb, At(0, 0), {8, 8, 20, 20}));
    EXPECT_FALSE(m.CollisionEllipse(bb, At(0, 0), {8, 8, 20, 20}));
    // Centre (12.5, 14), radii 7.5 and 6: room pixel (9, 9) gives 0.22 + 0.69 <= 1.
    EXPECT_TRUE(m.CollisionEllipse(bb, At(0, 0), {5, 8, 20, 20}));
    // An ellipse of no width is its centre line.
    EXPECT_TRUE(m.CollisionEllipse(bb, At(0, 0), {5, 0, 5, 20}));
    EXPECT_FALSE(m.CollisionEllipse(bb, At(0, 0), {12, 0, 12, 20}));
    // Rotated: the bar pointing up meets an ellipse above the instance.
    const TMask bar = Bar();
    const TRect around{38, 38, 62, 62};
    EXPECT_TRUE(bar.CollisionEllipse(around, At(50, 50, 0, 1, 1, 1, 90), {46, 40, 54, 46}));
    EXPECT_FALSE(bar.CollisionEllipse(around, At(50, 50, 0, 1), {46, 40, 54, 46}));
}

TEST(MaskLineTest, StraightSlantedAndSteepLines)
{
    const TBitmap32 img = Dots(5, 5, {{2, 2}});
    const TMask m(&img, kBoxAutomatic, {}, kMaskPrecise, 0);
    const TRect bb{10, 10, 14, 14};
    const RMaskPlace p = At(10, 10);
    EXPECT_TRUE(m.CollisionLine(bb, p, 0, 12, 20, 12));   // horizontal
    EXPECT_FALSE(m.CollisionLine(bb, p, 0, 13, 20, 13));
    EXPECT_TRUE(m.CollisionLine(bb, p, 12, 30, 12, 0));   // vertical, ends either way
    EXPECT_TRUE(m.CollisionLine(bb, p, 8, 8, 16, 16));    // y = x through (12, 12)
    EXPECT_FALSE(m.CollisionLine(bb, p, 8, 9, 16, 17));   // y = x + 1 misses it
    // Steep: x = 11 + y / 8 is 12.5 at row 12.
    EXPECT_TRUE(m.CollisionLine(bb, p, 11, 0, 14, 24));
    EXPECT_TRUE(m.CollisionLine(bb, p, 11, 24, 14, 0));  // from the end with the smaller y: 14 - 12 / 8 = 12.5
    EXPECT_FALSE(m.CollisionLine(bb, p, 9, 0, 10, 24));
    // Ends given right to left are taken as the same line.
    EXPECT_TRUE(m.CollisionLine(bb, p, 16, 16, 8, 8));

    const TMask bar = Bar();
    const TRect around{38, 38, 62, 62};
    EXPECT_TRUE(bar.CollisionLine(around, At(50, 50, 0, 1, 1, 1, 90), 40, 45, 60, 46));
    EXPECT_FALSE(bar.CollisionLine(around, At(50, 50, 0, 1), 40, 45, 60, 46));
}

TEST(MaskCollisionTest, ScaleZeroFindsNothing)
{
    const TBitmap32 img(4, 4, kOpaque);
    const TMask m(&img, kBoxFull, {}, kMaskRectangle, 0);
    const TRect bb{0, 0, 3, 3};
    for (auto [sx, sy] : {std::pair{0.0, 1.0}, {1.0, 0.0}, {0.0, 0.0}}) {
        const RMaskPlace z = At(0, 0, 0, 0, sx, sy, 0);
        EXPECT_FALSE(m.CollisionPoint(bb, z, 1, 1));
        EXPECT_FALSE(m.CollisionRectangle(bb, z, bb));
        EXPECT_FALSE(m.CollisionEllipse(bb, z, bb));
        EXPECT_FALSE(m.CollisionLine(bb, z, 0, 0, 3, 2));
        EXPECT_FALSE(m.CollisionMask(bb, z, &m, bb, At(0, 0)));
        EXPECT_FALSE(m.CollisionMask(bb, At(0, 0), &m, bb, z));
        const RMaskPlace zr = At(0, 0, 0, 0, sx, sy, 45);
        EXPECT_FALSE(m.CollisionPoint(bb, zr, 1, 1));
    }
}

TEST(MaskCollisionTest, BoxesAtTheIntegerLimitsAreSafe)
{
    const TBitmap32 img(4, 4, kOpaque);
    const TMask m(&img, kBoxFull, {}, kMaskRectangle, 0);
    const TRect edge{INT_MAX - 1, INT_MIN, INT_MAX, INT_MIN + 1};
    EXPECT_FALSE(m.CollisionRectangle(edge, At(0, 0), edge));
    EXPECT_TRUE(m.CollisionRectangle(edge, At(INT_MAX - 1, INT_MIN), edge));
    EXPECT_FALSE(m.CollisionLine(edge, At(0, 0), INT_MAX - 1, INT_MIN, INT_MAX, INT_MIN + 1));
}

}  // namespace
