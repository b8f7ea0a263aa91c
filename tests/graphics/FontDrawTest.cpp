// Text drawn on the headless device: an installed face under the test font
// configuration, and sprite fonts in their four drawing variants.
#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/ImageTexture.h"
#include "graphics/Sprite.h"
#include "tests/graphics/DeviceFixture.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/graphics/ImageTestSupport.h"

namespace {

using bvtest::Argb;

class FontDrawTest : public bvtest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ImageTexture_SetMaker({[](const TBitmap32& b) { return GR_Texture_Create_From_Bitmap(&b); }, GR_Texture_Free});
    }
    void TearDown() override
    {
        // Fonts and sprites give their textures back while the device is still there.
        Font_ClearAll();
        Sprite_ClearAll();
        ImageTexture_SetMaker({});
        DeviceFixture::TearDown();
    }

    // Pixels with any colour, within and outside a box (inclusive).
    void CountInk(int left, int top, int right, int bottom, int& inside, int& outside)
    {
        inside = outside = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                if ((Pixel(x, y) & 0xFFFFFF) != 0)
                    ++(x >= left && x <= right && y >= top && y <= bottom ? inside : outside);
    }

    // The strongest channel value along a piece of a row.
    int Brightest(int x1, int x2, int y) const
    {
        int best = 0;
        for (int x = x1; x <= x2; ++x)
            for (int shift : {0, 8, 16})
                best = std::max(best, int(Pixel(x, y) >> shift & 0xFF));
        return best;
    }

    // A sprite of solid w x h frames in the given colours (origin 0, 0).
    static int SolidSprite(int w, int h, const std::vector<TColor32>& colours)
    {
        auto spr = std::make_unique<CSprite>();
        for (TColor32 c : colours)
            spr->i_bitmap.emplace_back(w, h, c);
        spr->InitTexture();
        return Sprite_Append(std::move(spr), "glyphs");
    }

    bvtest::TestFontConfig config;
};

TEST_F(FontDrawTest, TheTestConfigurationAnswersArialWithLiberationSansInEachStyle)
{
    EXPECT_NE(platform::Font_MatchFile({"Arial", 12, false, false, 1}).find("LiberationSans-Regular"), std::string::npos);
    EXPECT_NE(platform::Font_MatchFile({"Arial", 12, true, false, 1}).find("LiberationSans-Bold"), std::string::npos);
    EXPECT_NE(platform::Font_MatchFile({"Arial", 12, false, true, 1}).find("LiberationSans-Italic"), std::string::npos);
    // Any other name still gets a face: the closest one there is.
    EXPECT_NE(platform::Font_MatchFile({"No Such Face", 12, false, false, 1}), "");
}

TEST_F(FontDrawTest, CellsOfAnInstalledFaceFollowItsGlyphMetrics)
{
    CFont f;
    f.CreateFont("Arial", 12, false, false, 32, 127);
    auto face = platform::Font_Rasterizer().Open({"Arial", 12, false, false, 1});
    ASSERT_TRUE(face);
    const platform::FontMetrics tm = face->Metrics();
    // 12 points at 96 pixels per inch: a 16-pixel em, most of it above the baseline.
    EXPECT_GE(tm.height, 16);
    EXPECT_LE(tm.height, 20);
    EXPECT_GT(tm.ascent, tm.descent);
    for (char c : {'H', 'g', 'W', '.'}) {
        platform::GlyphMetrics gm;
        ASSERT_TRUE(face->Glyph(char32_t(c), gm));
        EXPECT_EQ(f.s_w[c], gm.blackBoxX) << c;
        EXPECT_EQ(f.s_h[c], tm.ascent + gm.blackBoxY - gm.originY) << c;
        EXPECT_EQ(f.s_shift[c], gm.cellIncX - std::min(gm.originX, 0)) << c;
    }
    // 'H' stands on the baseline, 'g' reaches below it.
    EXPECT_EQ(f.s_h['H'], tm.ascent);
    EXPECT_GT(f.s_h['g'], tm.ascent);
    EXPECT_EQ(f.s_FontHeight, *std::max_element(f.s_h.begin() + 33, f.s_h.begin() + 128));
    EXPECT_GT(f.s_shift[32], 0);
    EXPECT_EQ(f.TextWidth("HH"), 2 * f.s_shift['H']);

    CFont bold;
    bold.CreateFont("Arial", 12, true, false, 32, 127);
    EXPECT_GT(bold.TextWidth("Hello world"), f.TextWidth("Hello world"));
}

TEST_F(FontDrawTest, DrawnGlyphsStayInsideTheirCells)
{
    CFont f;
    f.CreateFont("Arial", 12, false, false, 32, 127);
    ASSERT_GE(f.s_tex, 0);
    const int x = 20, y = 30;
    f.Draw_String(x, y, "H", 0xFFFFFF, 1);
    Grab();
    const int left = x + f.s_offset['H'], right = left + f.s_w['H'] - 1;
    int inside, outside;
    CountInk(left, y, right, y + f.s_h['H'] - 1, inside, outside);
    EXPECT_GT(inside, f.s_h['H']);  // at least the stems
    EXPECT_EQ(outside, 0);
    // Both stems of the H reach down to the baseline: its bottom row has strong ink at
    // both ends and none in the middle.
    const int base = y + f.s_h['H'] - 1, mid = (left + right) / 2;
    EXPECT_GT(Brightest(left, left + 1, base), 128);
    EXPECT_GT(Brightest(right - 1, right, base), 128);
    EXPECT_EQ(Brightest(mid, mid, base), 0);

    // The second character starts one advance further on, tinted.
    Draw_Clear(0);
    f.Draw_String(x, y, "HI", 0x0000FF, 1);  // red
    Grab();
    const int iLeft = x + f.s_shift['H'] + f.s_offset['I'];
    CountInk(left, y, iLeft + f.s_w['I'] - 1, y + f.s_h['H'] - 1, inside, outside);
    EXPECT_EQ(outside, 0);
    const int iBase = y + f.s_h['I'] - 1;
    EXPECT_GT(Brightest(iLeft, iLeft + f.s_w['I'] - 1, iBase), 128);
    for (int px = iLeft; px < iLeft + f.s_w['I']; ++px)
        EXPECT_EQ(Pixel(px, iBase) & 0xFFFF, 0u) << "only red ink";
    EXPECT_EQ(Pixel(iLeft - 1, iBase) & 0xFFFFFF, 0u);
}

TEST_F(FontDrawTest, SpriteFontsDrawFramesAtThePenAndSkipCharactersOutsideTheRange)
{
    const int spr = SolidSprite(4, 5, {bvtest::C(255, 0, 0, 255), bvtest::C(0, 0, 255, 255)});
    CFont f;
    f.CreateFromSprite(spr, 'A', false, 2);
    f.Draw_String(10, 20, "AzB", 0xFFFFFF, 1);  // 'z' draws nothing but advances 6
    Grab();
    EXPECT_EQ(Pixel(10, 20), Argb(255, 0, 0));
    EXPECT_EQ(Pixel(13, 24), Argb(255, 0, 0));
    EXPECT_EQ(Pixel(14, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(17, 22) & 0xFFFFFF, 0u);  // where 'z' would be
    EXPECT_EQ(Pixel(22, 20), Argb(0, 0, 255));
    EXPECT_EQ(Pixel(25, 24), Argb(0, 0, 255));
    EXPECT_EQ(Pixel(26, 20) & 0xFFFFFF, 0u);

    // A deleted sprite leaves the font drawing nothing.
    Draw_Clear(0);
    EXPECT_TRUE(Sprite_Delete(spr));
    f.Draw_String(10, 20, "AB", 0xFFFFFF, 1);
    Grab();
    int inside, outside;
    CountInk(0, 0, -1, -1, inside, outside);
    EXPECT_EQ(outside, 0);
}

TEST_F(FontDrawTest, CornerColoursSpanTheWholeLine)
{
    const int spr = SolidSprite(10, 10, {bvtest::C(255, 255, 255, 255)});
    CFont f;
    f.CreateFromSprite(spr, 'A', false, 0);
    // Red on the left of the top edge, green on its right; blue along the bottom.
    f.Draw_String_Color(20, 20, "AAAA", 0x0000FF, 0x00FF00, 0xFF0000, 0xFF0000, 1);
    Grab();
    const uint32_t leftTop = Pixel(20, 20), rightTop = Pixel(59, 20), bottom = Pixel(40, 29);
    EXPECT_GT(leftTop >> 16 & 0xFF, 200u);    // red
    EXPECT_LT(leftTop >> 8 & 0xFF, 40u);
    EXPECT_GT(rightTop >> 8 & 0xFF, 200u);    // green
    EXPECT_LT(rightTop >> 16 & 0xFF, 40u);
    EXPECT_GT(bottom & 0xFF, 200u);           // blue
    // Halfway along the top edge the two colours are mixed.
    const uint32_t mid = Pixel(40, 20);
    EXPECT_NEAR(int(mid >> 16 & 0xFF), 127, 20);
    EXPECT_NEAR(int(mid >> 8 & 0xFF), 127, 20);
}

TEST_F(FontDrawTest, TurnedTextStepsAlongTheAngle)
{
    const int spr = SolidSprite(4, 4, {bvtest::C(255, 0, 0, 255), bvtest::C(0, 255, 0, 255)});
    CFont f;
    f.CreateFromSprite(spr, 'A', false, 6);
    // At 90 degrees the line runs upwards: each frame lies above and right of its pen
    // position, and the pen climbs by the advance of 10.
    f.Draw_String_Transformed(40, 80, "AB", 1, 1, 90, 0xFFFFFF, 1);
    Grab();
    EXPECT_EQ(Pixel(41, 78), Argb(255, 0, 0));
    EXPECT_EQ(Pixel(41, 68), Argb(0, 255, 0));
    EXPECT_EQ(Pixel(41, 73) & 0xFFFFFF, 0u);

    // Scaled by 2 without turning: frames of 8 and an advance of 20.
    Draw_Clear(0);
    f.Draw_String_Transformed(10, 10, "AB", 2, 2, 0, 0xFFFFFF, 1);
    Grab();
    EXPECT_EQ(Pixel(17, 17), Argb(255, 0, 0));
    EXPECT_EQ(Pixel(18, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(30, 10), Argb(0, 255, 0));
    EXPECT_EQ(Pixel(37, 17), Argb(0, 255, 0));
}

}  // namespace
