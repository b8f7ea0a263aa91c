// The drawing variants of sprites and backgrounds, drawn headless and compared with a
// picture the test works out from the placement rules.
#include "tests/graphics/ScreenFixture.h"

namespace {

using bvtest::Argb;
using bvtest::DrawModel;
using bvtest::RModelImage;

// Draws sprites and backgrounds through each of their drawing variants and compares the frame read
// back with a DrawModel picture, or with single pixels where rotation or corner colours are at
// stake. In the case tables each entry pairs a draw with the picture it should give, and
// ExpectDrawCases runs both from a black frame. Plain, scaled and tiled sprite draws are placed by
// the sprite's origin, while stretched, part and general draws put their top-left corner at the
// given point. Draw colours are written 0xBBGGRR, but Argb takes red, green, blue.
constexpr uint32_t kDrawBlack = Argb(0, 0, 0);
// The quarters run top left, top right, bottom left, bottom right. The two frames have no colour
// in common, so drawing the wrong frame fails in every quarter.
const RModelImage kFrame0 = RModelImage::Quadrants(8, 8, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 0));
const RModelImage kFrame1 = RModelImage::Quadrants(8, 8, Argb(0, 255, 255), Argb(255, 0, 255), Argb(255, 255, 255), Argb(128, 64, 32));

class SpriteDrawTest : public bvtest::ScreenFixture {
protected:
    void SetUp() override
    {
        // Must come first: the base installs the texture maker that sprites and backgrounds get
        // their textures from, and resets the world.
        ScreenFixture::SetUp();
        sprite = Sprite_Get(bvtest::AddModelSprite({kFrame0, kFrame1}, 2, 3));
        ASSERT_TRUE(sprite);
        // A texture of -1 means none was made. A fatal failure in SetUp keeps the test body from
        // running, so the tests can use the sprite without checking it.
        ASSERT_NE(sprite->GetTexture(0), -1);
    }
    // Not owned here; the base TearDown drops the sprites with Sprite_ClearAll.
    const CSprite* sprite = nullptr;
};

TEST_F(SpriteDrawTest, VariantsPlaceScaleTintAndWrapFrames)
{
    // The sprite is 8 by 8 with origin (2, 3), so drawing at (20, 30) puts its corner at (18, 27).
    // Frame numbers wrap modulo 2 into 0 or 1: -3 and 7 both give 1. Quad corners lie half a pixel
    // before the whole positions Image takes: scaled by (2, 3) at (50, 40), the left edge is 50 -
    // 2 * 2 - 0.5 = 45.5 and the top 40 - 3 * 3 - 0.5 = 30.5. Mirrored at x 60, the picture runs
    // from 60 + 2 - 0.5 = 61.5 back to 53.5.
    const bvtest::RDrawCase<CSprite> cases[] = {
        {"simple at the origin", [](const CSprite& s) { s.DrawSimple(0, 20, 30); }, [](DrawModel& m) { m.Image(kFrame0, 18, 27); }},
        {"frame -1 is the last", [](const CSprite& s) { s.DrawSimple(-1, 20, 30); }, [](DrawModel& m) { m.Image(kFrame1, 18, 27); }},
        {"frame Count is frame 0", [](const CSprite& s) { s.DrawSimple(2, 20, 30); }, [](DrawModel& m) { m.Image(kFrame0, 18, 27); }},
        {"frame -3 wraps twice", [](const CSprite& s) { s.DrawSimple(-3, 20, 30); }, [](DrawModel& m) { m.Image(kFrame1, 18, 27); }},
        {"frame 7 wraps", [](const CSprite& s) { s.Draw(7, 20, 30, 1, 1, 0, 0xFFFFFF, 1); }, [](DrawModel& m) { m.Image(kFrame1, 18, 27); }},
        {"scaled about the origin, tinted, half transparent",
         [](const CSprite& s) { s.Draw(0, 50, 40, 2, 3, 0, 0x00FF00, 0.5); },
         [](DrawModel& m) { m.Quad(kFrame0, 50 - 4.5, 40 - 9.5, 50 - 4.5 + 16, 40 - 9.5 + 24, 0, 0, 8, 8, 0x00FF00, 0.5); }},
        {"mirrored about the origin", [](const CSprite& s) { s.Draw(1, 60, 60, -1, 1, 0, 0xFFFFFF, 1); },
         [](DrawModel& m) { m.Quad(kFrame1, 61.5, 56.5, 53.5, 64.5, 0, 0, 8, 8); }},
        {"stretched ignores the origin", [](const CSprite& s) { s.DrawStretched(0, 10, 10, 24, 12, 0xFFFFFF, 1); },
         [](DrawModel& m) { m.Quad(kFrame0, 9.5, 9.5, 33.5, 21.5, 0, 0, 8, 8); }},
        {"stretched to no width draws nothing", [](const CSprite& s) { s.DrawStretched(0, 10, 10, 0, 12, 0xFFFFFF, 1); },
         [](DrawModel&) {}},
        {"part scaled, origin ignored", [](const CSprite& s) { s.DrawPart(0, 4, 0, 4, 8, 30, 20, 2, 1, 0xFFFFFF, 1); },
         [](DrawModel& m) { m.Part(kFrame0, 4, 0, 4, 8, 30, 20, 2, 1); }},
        {"part of frame -1", [](const CSprite& s) { s.DrawPart(-1, 0, 4, 8, 4, 30, 20, 1, 3, 0xFF0000, 1); },
         [](DrawModel& m) { m.Part(kFrame1, 0, 4, 8, 4, 30, 20, 1, 3, 0xFF0000); }},
        {"general with one colour is a part", [](const CSprite& s) { s.DrawGeneral(0, 0, 0, 4, 4, 70, 70, 3, 3, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1); },
         [](DrawModel& m) { m.Part(kFrame0, 0, 0, 4, 4, 70, 70, 3, 3); }},
        {"tiled across, anchored at the origin", [](const CSprite& s) { s.DrawTiled(0, 5, 7, 1, 1, true, false, 0, 0, 160, 120, 0xFFFFFF, 1); },
         [](DrawModel& m) {
             // Tiles are 8 wide and one is anchored at x 5, so the first anchor left of the frame
             // is 5 - 8 = -3. Its picture starts 2 further left, at -5.
             for (int cx = -3; cx < 160; cx += 8)
                 m.Image(kFrame0, cx - 2, 7 - 3);
         }},
        {"tiled both ways, scaled", [](const CSprite& s) { s.DrawTiled(1, 20, 10, 2, 1, true, true, 0, 0, 160, 120, 0xFFFFFF, 1); },
         [](DrawModel& m) {
             // Scaling by 2 doubles both the step, to 16, and the origin's offset, to 4: from 20
             // the anchors go back to 20 - 32 = -12. Downwards the scale is 1, so 10 goes back to
             // -6. The last row has its anchor at 122 but its picture at 119, which still shows
             // one line.
             for (int cx = -12; cx < 160; cx += 16)
                 for (int cy = -6; cy - 3 < 120; cy += 8)  // the last row's picture starts above the edge
                     m.Image(kFrame1, cx - 4, cy - 3, 2, 1);
         }},
        {"onto four points", [](const CSprite& s) { s.DrawSpritePos(0, 10, 10, 30, 10, 30, 20, 10, 20, 1); },
         [](DrawModel& m) { m.Quad(kFrame0, 9.5, 9.5, 29.5, 19.5, 0, 0, 8, 8); }},
    };
    ExpectDrawCases(cases, *sprite);
}

TEST_F(SpriteDrawTest, RotationTurnsCounterClockwiseAboutTheOrigin)
{
    // With the origin in the middle of a 16 by 16 picture, a quarter turn leaves the covered
    // square as it was, x 72 to 87 and y 52 to 67. Only the quarters change places.
    const RModelImage big = RModelImage::Quadrants(16, 16, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 0));
    const CSprite* s = Sprite_Get(bvtest::AddModelSprite({big}, 8, 8));
    ASSERT_TRUE(s);
    s->Draw(0, 80, 60, 1, 1, 90, 0xFFFFFF, 1);
    Grab();
    // A quarter turn counter-clockwise: the top-right quarter goes to the top left.
    EXPECT_EQ(Pixel(76, 56), Argb(0, 255, 0));
    // The points read lie well inside their quarters, away from the edges where filtering could
    // mix colours, so exact values can be expected.
    EXPECT_EQ(Pixel(76, 64), Argb(255, 0, 0));
    EXPECT_EQ(Pixel(84, 64), Argb(0, 0, 255));
    EXPECT_EQ(Pixel(84, 56), Argb(255, 255, 0));
    // x 70 and 90 are just outside the square, which shows that the turn did not shift it.
    EXPECT_EQ(Pixel(70, 60), kDrawBlack);
    EXPECT_EQ(Pixel(90, 60), kDrawBlack);
}

TEST_F(SpriteDrawTest, GeneralGivesEachCornerItsColour)
{
    const CSprite* white = Sprite_Get(bvtest::AddModelSprite({RModelImage::Solid(16, 16, Argb(255, 255, 255))}, 5, 5));
    ASSERT_TRUE(white);
    // The four colours go clockwise from the top left: red, green, blue, white. The 16 texels at
    // scale 4 cover 64 pixels, 20 to 83, and the origin (5, 5) plays no part.
    white->DrawGeneral(0, 0, 0, 16, 16, 20, 20, 4, 4, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1);
    Grab();
    // A corner pixel already holds a little of its neighbours' colours from the interpolation,
    // hence the tolerance of 12.
    EXPECT_TRUE(bvtest::CloseColor(Pixel(20, 20), Argb(255, 0, 0), 12, false)) << bvtest::Hex(Pixel(20, 20));
    EXPECT_TRUE(bvtest::CloseColor(Pixel(83, 20), Argb(0, 255, 0), 12, false)) << bvtest::Hex(Pixel(83, 20));
    EXPECT_TRUE(bvtest::CloseColor(Pixel(83, 83), Argb(0, 0, 255), 12, false)) << bvtest::Hex(Pixel(83, 83));
    EXPECT_TRUE(bvtest::CloseColor(Pixel(20, 83), Argb(255, 255, 255), 12, false)) << bvtest::Hex(Pixel(20, 83));
    EXPECT_EQ(Pixel(19, 20), kDrawBlack);
    EXPECT_EQ(Pixel(84, 83), kDrawBlack);
}

TEST_F(SpriteDrawTest, ASpriteWithoutFramesDrawsNothing)
{
    int id = Sprite_AddEmpty();
    const CSprite* empty = Sprite_Get(id);
    // The sprite exists but has no frames, so each variant has to stop before it wraps the frame
    // number: a remainder by a count of 0 is undefined in C++.
    ASSERT_TRUE(empty);
    empty->DrawSimple(0, 10, 10);
    empty->Draw(-1, 10, 10, 2, 2, 45, 0xFFFFFF, 1);
    empty->DrawStretched(0, 10, 10, 20, 20, 0xFFFFFF, 1);
    empty->DrawPart(0, 0, 0, 4, 4, 10, 10, 1, 1, 0xFFFFFF, 1);
    empty->DrawGeneral(0, 0, 0, 4, 4, 10, 10, 1, 1, 0, 0, 0, 0, 0, 1);
    empty->DrawTiled(0, 0, 0, 1, 1, true, true, 0, 0, 160, 120, 0xFFFFFF, 1);
    empty->DrawSpritePos(0, 0, 0, 10, 0, 10, 10, 0, 10, 1);
    ExpectFrame(DrawModel(kWidth, kHeight, kDrawBlack));
}

class BackgroundDrawTest : public bvtest::ScreenFixture {};

TEST_F(BackgroundDrawTest, VariantsUseTheTopLeftCorner)
{
    // The last quarter has alpha 128, so the cases also cover a picture's own transparency, alone
    // and multiplied by the alpha of the draw.
    const RModelImage img = RModelImage::Quadrants(32, 16, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(200, 100, 50, 128));
    const CBackground* back = Background_Get(bvtest::AddModelBackground(img));
    ASSERT_TRUE(back);
    // There is no origin to subtract, so positions are the picture's corner itself. Mirrored both
    // ways at (100, 50), it runs from 99.5 back 32 to 67.5 and from 49.5 up 16 to 33.5. Stretching
    // 32 by 16 to 64 by 48 equals a scale of (2, 3).
    const bvtest::RDrawCase<CBackground> cases[] = {
        {"simple", [](const CBackground& b) { b.DrawSimple(12, 34); }, [&](DrawModel& m) { m.Image(img, 12, 34); }},
        {"scaled, tinted, half transparent", [](const CBackground& b) { b.Draw(10, 20, 2, 0.5, 0, 0xFFFF00, 0.5); },
         [&](DrawModel& m) { m.Image(img, 10, 20, 2, 0.5, 0xFFFF00, 0.5); }},
        {"mirrored about its corner", [](const CBackground& b) { b.Draw(100, 50, -1, -1, 0, 0xFFFFFF, 1); },
         [&](DrawModel& m) { m.Quad(img, 99.5, 49.5, 67.5, 33.5, 0, 0, 32, 16); }},
        {"stretched", [](const CBackground& b) { b.DrawStretched(5, 6, 64, 48, 0xFFFFFF, 1); },
         [&](DrawModel& m) { m.Image(img, 5, 6, 2, 3); }},
        {"part", [](const CBackground& b) { b.DrawPart(16, 8, 16, 8, 40, 40, 1, 2, 0xFFFFFF, 1); },
         [&](DrawModel& m) { m.Part(img, 16, 8, 16, 8, 40, 40, 1, 2); }},
        {"tiled across from 40: tiles start at -24", [](const CBackground& b) { b.DrawTiled(40, 10, 1, 1, true, false, 0, 0, 160, 120, 0xFFFFFF, 1); },
         [&](DrawModel& m) {
             for (int cx = -24; cx < 160; cx += 32)
                 m.Image(img, cx, 10);
         }},
        {"tiled down from -40 over a region", [](const CBackground& b) { b.DrawTiled(30, -40, 1, 1, false, true, 20, 20, 100, 60, 0xFFFFFF, 1); },
         [&](DrawModel& m) {
             // From -40 in steps of 16, the tile at 8 is the first to reach the region, which
             // spans y 20 to 80. Tiles are expected whole, not cut at the region: the first starts
             // above it and the last, at 72, ends below it.
             for (int cy = 8; cy < 80; cy += 16)
                 m.Image(img, 30, cy);
         }},
        {"untiled beyond the region draws nothing", [](const CBackground& b) { b.DrawTiled(130, 0, 1, 1, false, false, 0, 0, 120, 120, 0xFFFFFF, 1); },
         [&](DrawModel&) {}},
    };
    ExpectDrawCases(cases, *back);
}

TEST_F(BackgroundDrawTest, AnOpaqueColourDrawsHalfTransparentWithHalfAlpha)
{
    CBackground back;
    back.CreateColor(20, 10, 0x0000FF);
    ASSERT_NE(back.GetTexture(), -1);
    Draw_Clear(0xFF0000);  // blue
    // Red at half alpha over blue should give about equal parts of both. On a black frame, colour
    // lost to blending could not be told from a darker tint.
    back.Draw(30, 30, 1, 1, 0, 0xFFFFFF, 0.5);
    DrawModel model(kWidth, kHeight, Argb(0, 0, 255));
    model.Image(RModelImage::Solid(20, 10, Argb(255, 0, 0)), 30, 30, 1, 1, 0xFFFFFF, 0.5);
    ExpectFrame(model);

    // A background that was given no picture must draw nothing. The clear to black first removes
    // the frame of the check above.
    CBackground none;
    Draw_Clear(0);
    none.DrawStretched(0, 0, 50, 50, 0xFFFFFF, 1);
    none.DrawSimple(0, 0);
    ExpectFrame(DrawModel(kWidth, kHeight, kDrawBlack));
}

}  // namespace
