// 2-D drawing in the drawing colour and alpha, drawn headless and read back.
#include <cmath>

#include "graphics/D3DColor.h"
#include "tests/graphics/DeviceFixture.h"

namespace {

using bvtest::Argb;

// Draws shapes, copies the screen with Grab and compares single pixels of that copy, so whatever
// is drawn after a Grab stays unseen until the next one. DrawTest cases start with red as the
// drawing colour on a black area. DrawColor cases need no device and work on the global drawing
// state alone, which they reset first. Colours are passed in as BGR but pixels come back as ARGB,
// so 0x0000FF is red going in and Argb(255, 0, 0) coming out.
constexpr uint32_t kBlack = Argb(0, 0, 0);
constexpr uint32_t kRed = Argb(255, 0, 0);

class DrawTest : public bvtest::DeviceFixture {
protected:
    void SetUp() override
    {
        // The base set-up resets the drawing state, so the colour has to be chosen after it.
        DeviceFixture::SetUp();
        Draw_SetColor(0x0000FF);  // red
    }
    // The comparison takes in alpha, so a black pixel whose alpha is not 255 counts as lit too.
    bool Lit(int x, int y) const { return Pixel(x, y) != kBlack; }
    int Red(int x, int y) const { return int((Pixel(x, y) >> 16) & 0xFF); }
    int Green(int x, int y) const { return int((Pixel(x, y) >> 8) & 0xFF); }
    int Blue(int x, int y) const { return int(Pixel(x, y) & 0xFF); }
};

TEST(DrawColor, ConversionsAndStoredAlpha)
{
    bvtest::DeviceFixture::ResetGraphics();
    EXPECT_EQ(D3D_MakeColor(0x112233, 1.0), 0xFF332211u);
    // The top byte 0x7F of the colour is ignored, and alpha 0.5 becomes 127.5, rounded up to 0x80.
    EXPECT_EQ(D3D_MakeColor(0x7F112233, 0.5), 0x80332211u);
    // An alpha that is not a number counts as 0, and values outside 0..1 are clamped.
    EXPECT_EQ(D3D_MakeColor(0x112233, NAN), 0x00332211u);
    EXPECT_EQ(D3D_MakeColor(0x112233, 7), 0xFF332211u);
    // The alpha already in the colour, 0x12, is replaced, not multiplied.
    EXPECT_EQ(D3D_SetColorAlpha(0x12332211, -1), 0x00332211u);
    EXPECT_EQ(D3D_ColorToBGR(0xFF332211), 0x112233);
    EXPECT_EQ(D3D_MergeColor(0x0000FF, 0x00FF00, 0.5), 0x008080u);
    // The clamping happens on storing, so the getter gives 1 and not 1.5.
    Draw_SetAlpha(1.5);
    EXPECT_EQ(Draw_GetAlpha(), 1.0);
    Draw_SetColor(0x00FF00);
    EXPECT_EQ(Draw_GetD3DColor(), 0xFF00FF00u);
    EXPECT_EQ(Draw_GetColor(), 0x00FF00);
    Draw_SetAlpha(0.5);
    EXPECT_EQ(Draw_GetD3DColor(), 0x8000FF00u);
}

TEST(DrawColor, CirclePrecisionAndPrimitiveCounts)
{
    bvtest::DeviceFixture::ResetGraphics();
    // Asked for, then kept: rounded down to a multiple of 4 and held within 4..64, so 30 becomes
    // 28 and 100 becomes 64.
    const int cases[][2] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {-5, 4}};
    for (auto& c : cases) {
        Draw_SetCirclePrecision(c[0]);
        EXPECT_EQ(Draw_GetCirclePrecision(), c[1]) << c[0];
    }
    // Kind, vertices, expected primitives. Five vertices make 5 points, 2 separate lines, 4 joined
    // lines, 1 separate triangle, or 3 triangles in a strip or fan; leftover vertices do not
    // count. An unknown kind, or too few vertices, gives 0.
    const int kinds[][3] = {{1, 5, 5}, {2, 5, 2}, {3, 5, 4}, {4, 5, 1}, {5, 5, 3}, {6, 5, 3}, {7, 5, 0}, {4, 2, 0}};
    for (auto& k : kinds) {
        Draw_PrimitiveBegin(k[0], -1);
        for (int i = 0; i < k[1]; ++i)
            Draw_Vertex(i, i);
        EXPECT_EQ(Draw_PrimitiveCount(), k[2]) << k[0];
    }
    Draw_PrimitiveBegin(1, -1);
    for (int i = 0; i < 1002; ++i)
        Draw_Vertex(i, 0);
    // Kind 1 counts one primitive per vertex, so the result shows that the last of the 1002 was
    // dropped.
    EXPECT_EQ(Draw_PrimitiveCount(), 1001);
}

TEST_F(DrawTest, ClearMasksChannelsAndStaysInTheViewport)
{
    Draw_Clear(0x7F4080FF);  // bits above the blue byte are dropped
    Grab();
    EXPECT_EQ(Pixel(0, 0), Argb(0xFF, 0x80, 0x40));
    // Covers columns 10..39 and rows 20..59; the probes below sit on its corners and one pixel
    // outside them.
    GR_D3D_Set_Viewport(10, 20, 30, 40);
    Draw_Clear(0x00FF00);
    Grab();
    EXPECT_EQ(Pixel(10, 20), Argb(0, 255, 0));
    EXPECT_EQ(Pixel(39, 59), Argb(0, 255, 0));
    EXPECT_EQ(Pixel(9, 20), Argb(0xFF, 0x80, 0x40));
    EXPECT_EQ(Pixel(40, 59), Argb(0xFF, 0x80, 0x40));
    EXPECT_EQ(Pixel(39, 60), Argb(0xFF, 0x80, 0x40));
    Draw_ClearAlpha(0xFFFFFF, 0.25);
    Grab();
    // 0.25 of 255 is 63.75, stored as 64: a clear writes its alpha instead of blending with it.
    EXPECT_EQ(Pixel(15, 25), Argb(255, 255, 255, 64));
}

TEST_F(DrawTest, PointsLandOnTheirPixel)
{
    Draw_Point(5, 7);
    Draw_PointColor(20, 3, 0x00FF00);
    Grab();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 25; ++x) {
            // The whole block around both points is compared, so a neighbour lit by mistake fails
            // as well.
            uint32_t want = (x == 5 && y == 7) ? kRed : (x == 20 && y == 3) ? Argb(0, 255, 0) : kBlack;
            ASSERT_EQ(Pixel(x, y), want) << x << "," << y;
        }
}

TEST_F(DrawTest, LinesAndWideLines)
{
    Draw_Line(2, 3, 10, 3);
    Draw_LineColor(30, 2, 30, 12, 0x0000FF, 0xFF0000);
    Draw_LineWidth(50, 20, 70, 20, 4);
    Draw_LineWidth(50, 40, 50, 40, 4);  // no length: nothing
    Grab();
    // The pixels at the two ends are left out, as a line's end may or may not cover its last
    // pixel.
    for (int x = 3; x < 10; ++x)
        EXPECT_EQ(Pixel(x, 3), kRed) << x;
    EXPECT_FALSE(Lit(5, 2));
    EXPECT_FALSE(Lit(5, 4));
    EXPECT_FALSE(Lit(12, 3));
    // The two-colour line runs from red at the top to blue at the bottom.
    EXPECT_GT(Red(30, 3), 200);
    EXPECT_GT(Blue(30, 11), 200);
    EXPECT_FALSE(Lit(31, 6));
    // Width 4 around y = 20: rows 18..21, columns 50..69.
    for (int y = 18; y < 22; ++y)
        for (int x = 50; x < 70; ++x)
            ASSERT_EQ(Pixel(x, y), kRed) << x << "," << y;
    // One pixel beyond each side of the wide line stays black, so its width and length are exact.
    EXPECT_FALSE(Lit(60, 17));
    EXPECT_FALSE(Lit(60, 22));
    EXPECT_FALSE(Lit(49, 20));
    EXPECT_FALSE(Lit(70, 20));
    EXPECT_FALSE(Lit(50, 40));
}

TEST_F(DrawTest, RectanglesIncludeTheirFarEdge)
{
    Draw_Rectangle(10, 8, 5, 5, false);  // corners in any order
    // A far edge at 30.5 still covers the centre of pixel 30 but not that of 31; the same holds
    // for 9.5 and rows 9 and 10.
    Draw_Rectangle(20, 5, 30.5, 9.5, false);
    Draw_Rectangle(40, 5, 50, 12, true);
    Grab();
    // The loop reaches one pixel past the rectangle on each side, so a size wrong by one shows up.
    for (int y = 4; y < 10; ++y)
        for (int x = 4; x < 12; ++x)
            ASSERT_EQ(Lit(x, y), x >= 5 && x <= 10 && y >= 5 && y <= 8) << x << "," << y;
    EXPECT_TRUE(Lit(30, 9));
    EXPECT_FALSE(Lit(31, 9));
    EXPECT_FALSE(Lit(30, 10));
    // Outline: the border is drawn, the inside is not.
    EXPECT_TRUE(Lit(45, 5));
    EXPECT_TRUE(Lit(45, 12));
    EXPECT_TRUE(Lit(40, 8));
    EXPECT_TRUE(Lit(50, 8));
    EXPECT_FALSE(Lit(45, 8));
}

TEST_F(DrawTest, CirclesEllipsesAndRoundedRectangles)
{
    Draw_Circle(40, 40, 10, false);
    Draw_Ellipse(80, 20, 120, 40, true);
    Draw_RoundRect(10, 70, 50, 100, false);
    Draw_CircleColor(130, 90, 20, 0xFFFFFF, 0x000000, false);
    Grab();
    for (int y = 25; y < 56; ++y)
        for (int x = 25; x < 56; ++x) {
            // Pixels between 9.5 and 10.5 from the centre are not judged, since the circle is
            // drawn with straight pieces and its rim may fall on either side of them.
            double d = std::hypot(x - 40.0, y - 40.0);
            if (d < 9.5) {
                ASSERT_TRUE(Lit(x, y)) << x << "," << y;
            } else if (d > 10.5) {
                ASSERT_FALSE(Lit(x, y)) << x << "," << y;
            }
        }
    // The outline ring passes through the ends of both axes and leaves the middle empty.
    EXPECT_TRUE(Lit(120, 30) || Lit(119, 30));
    EXPECT_TRUE(Lit(100, 20) || Lit(100, 21));
    EXPECT_FALSE(Lit(100, 30));
    // Rounded corners: the box's corner pixel stays empty, its edges' middles are filled.
    EXPECT_FALSE(Lit(10, 70));
    EXPECT_TRUE(Lit(30, 70));
    EXPECT_TRUE(Lit(10, 85));
    EXPECT_TRUE(Lit(30, 85));
    // White in the middle, darker towards the rim.
    EXPECT_GT(Red(130, 90), 240);
    // 18 of the 20 pixels towards the rim leaves about a tenth of white, near 26, well below the
    // limit.
    EXPECT_LT(Red(130, 108), 80);
}

TEST_F(DrawTest, HealthBarFillsItsShareInTheMixedColour)
{
    // Amount 75 from x 0 to 100: 0..75 filled halfway between the middle and the high colour.
    Draw_HealthBar(0, 10, 100, 20, 75, 0x808080, 0x0000FF, 0xFF0000, 0x00FF00, 0, false, false);
    // An amount of 30 filled from the right covers x 70 to 100, with the back colour to its left.
    Draw_HealthBar(0, 40, 100, 50, 30, 0xFFFFFF, 0x0000FF, 0xFF0000, 0x00FF00, 1, true, true);
    Grab();
    // The middle colour belongs to 50 and the high one to 100, so 75 mixes blue and green in equal
    // parts.
    EXPECT_EQ(Pixel(40, 15), Argb(0, 128, 128));
    EXPECT_EQ(Pixel(75, 15), Argb(0, 128, 128));
    // The back is switched off for this bar, so the unfilled part keeps the cleared screen.
    EXPECT_EQ(Pixel(77, 15), kBlack);
    // Direction 1 fills from the right; 30 lies between the low and the middle colour.
    uint32_t mixed = D3D_MergeColor(0x0000FF, 0xFF0000, 0.6);
    // 30 of the 50 steps from low to middle is the 0.6 above. The mixed value is BGR, so its low
    // byte is the red.
    EXPECT_EQ(Pixel(85, 45), Argb(int(mixed & 0xFF), int((mixed >> 8) & 0xFF), int((mixed >> 16) & 0xFF)));
    EXPECT_EQ(Pixel(40, 45), Argb(255, 255, 255));
    EXPECT_EQ(Pixel(40, 40), kBlack);  // the border
}

TEST_F(DrawTest, ArrowsAndButtons)
{
    // A head size of 100 is cut to the arrow's length of 40, which puts the head's base at x = 10.
    Draw_Arrow(10, 10, 50, 10, 100);  // the head is as long as the whole arrow
    Draw_SetColor(0x00FF00);
    Draw_Button(60, 60, 100, 100, true);
    Grab();
    EXPECT_TRUE(Lit(12, 10));
    // Close to the base the head is wide enough to reach 8 rows off the axis, but not 20.
    EXPECT_TRUE(Lit(15, 18));
    EXPECT_FALSE(Lit(15, 30));
    // A raised button has a white edge at the top left, a grey one at the bottom right, and its
    // face in the drawing colour.
    EXPECT_EQ(Pixel(61, 61), Argb(255, 255, 255));
    EXPECT_EQ(Pixel(99, 99), Argb(128, 128, 128));
    EXPECT_EQ(Pixel(80, 80), Argb(0, 255, 0));
}

TEST_F(DrawTest, BlendModes)
{
    struct Case {
        int mode;
        int expected;
    };
    // Source grey 0x80 at alpha 0.5 over grey 0x40.
    const Case cases[] = {{0, 96}, {1, 128}, {2, 96}, {3, 32}, {7, 96}};
    // 96 is half of 128 plus half of 64, 128 is half of 128 plus all of 64, and 32 is half of 64.
    // Mode 7, which is not a known one, must look like mode 0.
    for (const Case& c : cases) {
        GR_D3D_Set_Blend_Mode(0);
        Draw_Clear(0x404040);
        GR_D3D_Set_Blend_Mode(c.mode);
        Draw_SetAlpha(0.5);
        Draw_SetColor(0x808080);
        Draw_Rectangle(0, 0, 10, 10, false);
        Grab();
        // One step of tolerance for rounding, as alpha 0.5 is stored as 128 of 255.
        EXPECT_NEAR(Red(5, 5), c.expected, 1) << c.mode;
    }
    int s, d;
    GR_D3D_Set_Blend_Mode_Ext(2, 2);
    // A pair with one factor out of range, 0 here and 12 below, is refused as a whole, so the
    // valid 5 is not taken over either and the earlier 2 and 2 remain.
    GR_D3D_Set_Blend_Mode_Ext(0, 5);
    GR_D3D_Set_Blend_Mode_Ext(5, 12);
    GR_D3D_Get_Blend_Mode_Ext(s, d);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(d, 2);
}

TEST_F(DrawTest, PrimitiveListsDrawWithAndWithoutTexture)
{
    Draw_PrimitiveBegin(4, -1);
    // Starting half a pixel early puts the centres of row 0 and column 0 inside the triangle
    // instead of on its edge.
    Draw_Vertex(-0.5, -0.5);
    Draw_Vertex(9.5, -0.5);
    Draw_VertexColor(-0.5, 9.5, 0x00FF00, 1);
    Draw_PrimitiveEnd();
    std::vector<uint32_t> texels(4, Argb(0, 0, 255));
    int tex = MakeTexture(2, 2, texels);
    Draw_PrimitiveBegin(6, tex);
    Draw_VertexTexture(20, 20, 0, 0);
    Draw_VertexTexture(30, 20, 1, 0);
    Draw_VertexTexture(30, 30, 1, 1);
    Draw_VertexTexture(20, 30, 0, 1);
    Draw_PrimitiveEnd();
    Grab();
    EXPECT_GT(Red(0, 0), 200);
    // Row 8 is 8.5 of 10 along the side from red to green, so green is about 217.
    EXPECT_GT(Green(0, 8), 150);
    // This pixel lies beyond the slanted side, in the half of the square the triangle leaves out.
    EXPECT_FALSE(Lit(9, 9));
    EXPECT_EQ(Pixel(25, 25), Argb(0, 0, 0));  // blue texels times the red drawing colour
    Draw_PrimitiveBegin(6, tex);
    // White vertices leave the texels as they are, and at alpha 1 they cover the dark quad drawn
    // before.
    Draw_VertexTextureColor(20, 20, 0, 0, 0xFFFFFF, 1);
    Draw_VertexTextureColor(30, 20, 1, 0, 0xFFFFFF, 1);
    Draw_VertexTextureColor(30, 30, 1, 1, 0xFFFFFF, 1);
    Draw_VertexTextureColor(20, 30, 0, 1, 0xFFFFFF, 1);
    Draw_PrimitiveEnd();
    Grab();
    EXPECT_EQ(Pixel(25, 25), Argb(0, 0, 255));
}

TEST_F(DrawTest, ShapesFollowTheTwoDimensionalDepth)
{
    // This mode and the depth below are globals; the fixture's TearDown sets both back for the
    // next test.
    D3D_Mode = true;
    GR_D3D_Set_Perspective(false);
    GR_D3D_Set_Hidden(true);
    GR_D3D_Set_Projection(0, 0, kWidth, kHeight, 0);
    Draw_Clear(0);
    D3D_Depth = 100;
    Draw_Rectangle(0, 0, 20, 20, false);
    D3D_Depth = 200;  // further away: hidden behind the first
    Draw_SetColor(0x00FF00);
    Draw_Rectangle(10, 10, 30, 30, false);
    Grab();
    // Both rectangles cover this pixel and the green one came later, so it is the depth alone that
    // keeps it red.
    EXPECT_EQ(Pixel(15, 15), kRed);
    EXPECT_EQ(Pixel(25, 25), Argb(0, 255, 0));
}

}  // namespace
