/*
 * Sets up the loading window from the game's settings and checks its place, its parts and the
 * pixels it would show. Each test fills Game_Settings first, since Loading_SetUpWindow reads it,
 * then moves the bar with ShowProgress and looks at the image from Compose. Filled makes
 * one-coloured pictures and PixelAt reads the result, so a colour tells which picture a pixel came
 * from. The settings and LoadForm are globals, which the fixture puts back around each test.
 */
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "platform/Window.h"
#include "runner/LoadWindow.h"

namespace {

// Makes an opaque picture of one colour. The colour is given in the order in which the bytes are
// stored: blue, green, red.
platform::Image Filled(int w, int h, uint8_t b, uint8_t g, uint8_t r)
{
    platform::Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i)
        image.bgra.insert(image.bgra.end(), {b, g, r, 255});
    return image;
}

// Gives the pixel as 0xRRGGBB and leaves out the alpha. The position is not checked, so it must
// lie inside the picture.
uint32_t PixelAt(const platform::Image& image, int x, int y)
{
    const uint8_t* p = &image.bgra[(size_t(y) * image.width + x) * 4];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

class LoadWindowTest : public testing::Test {
protected:
    void SetUp() override { Settings_Defaults(Game_Settings); }
    void TearDown() override
    {
        LoadForm.Close();
        Settings_Defaults(Game_Settings);
    }
};

// The label needs both progress and debug mode: with progress off, debug mode alone shows neither
// bars nor label.
TEST_F(LoadWindowTest, BarsAndLabelFollowProgressSettingAndDebugMode)
{
    struct Case {
        bool showProgress, debug, bars, label;
    };
    for (Case c : {Case{true, false, true, false}, Case{true, true, true, true}, Case{false, true, false, false},
                   Case{false, false, false, false}}) {
        Game_Settings.ShowProgress = c.showProgress;
        Loading_SetUpWindow(c.debug);
        EXPECT_EQ(LoadForm.BarsVisible, c.bars) << c.showProgress << c.debug;
        EXPECT_EQ(LoadForm.LabelVisible, c.label) << c.showProgress << c.debug;
        EXPECT_EQ(LoadForm.LabelText, "Loading");
        // Closed in each round, so the next case builds its window afresh.
        LoadForm.Close();
    }
}

// The window is centred on the screen, whatever places windows there.
TEST_F(LoadWindowTest, TheWindowIsCentredOnTheDisplay)
{
    Game_Settings.LoadPicture = Filled(400, 100, 0, 0, 0);
    Loading_SetUpWindow(false);
    const platform::Window* window = LoadForm.Window();
    ASSERT_NE(window, nullptr);
    int x = -1, y = -1, w = 0, h = 0;
    window->GetPosition(x, y);
    window->GetSize(w, h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 100);
    // The screen's size is asked for rather than assumed, so the test holds on a display of any
    // size.
    EXPECT_EQ(x, (platform::Display_GetWidth() - 400) / 2);
    EXPECT_EQ(y, (platform::Display_GetHeight() - 100) / 2);
}

TEST_F(LoadWindowTest, LayoutFollowsThePictureAndTheBarGrowsWithProgress)
{
    Game_Settings.LoadPicture = Filled(400, 100, 0, 0, 0);
    Game_Settings.BackImage = Filled(10, 4, 0x11, 0x11, 0x11);
    Game_Settings.FrontImage = Filled(10, 4, 0x22, 0x22, 0x22);
    Loading_SetUpWindow(false);
    // The settings' pictures are handed over, not kept twice.
    EXPECT_FALSE(Game_Settings.LoadPicture.has_value());

    EXPECT_EQ(LoadForm.EmptyBar.x, 24);
    EXPECT_EQ(LoadForm.EmptyBar.y, 100 - 32);
    // A margin of 24 on both sides leaves 400 - 48 = 352 for the bar; half of that is the 176
    // expected at 50 percent.
    EXPECT_EQ(LoadForm.EmptyBar.w, 400 - 48);
    LoadForm.ShowProgress(50, "Compiling scripts");
    EXPECT_EQ(LoadForm.FullBar.w, 176);
    EXPECT_EQ(LoadForm.LabelText, "Compiling scripts");

    platform::Image picture = LoadForm.Compose();
    ASSERT_EQ(picture.width, 400);
    // A row 8 pixels below the top of the bar. At 50 percent the front colour covers x from 24 to
    // 199 and the back colour x from 200 to 375; the checks look at both sides of each edge.
    int y = LoadForm.EmptyBar.y + 8;
    EXPECT_EQ(PixelAt(picture, 24, y), 0x222222u);
    EXPECT_EQ(PixelAt(picture, 24 + 175, y), 0x222222u);
    EXPECT_EQ(PixelAt(picture, 24 + 176, y), 0x111111u);
    EXPECT_EQ(PixelAt(picture, 400 - 25, y), 0x111111u);
    EXPECT_EQ(PixelAt(picture, 23, y), 0u);
    EXPECT_EQ(PixelAt(picture, 100, 10), 0u);
}

// In debug mode the label shows each step's text over the bar; otherwise nothing is drawn there.
TEST_F(LoadWindowTest, InDebugModeTheStepTextIsDrawnOverTheBar)
{
    for (bool debug : {true, false}) {
        // The picture and both bars are white, so any dark pixel in the result can only come from
        // the label's text.
        Game_Settings.LoadPicture = Filled(400, 100, 0xFF, 0xFF, 0xFF);
        Game_Settings.BackImage = Filled(10, 4, 0xFF, 0xFF, 0xFF);
        Game_Settings.FrontImage = Filled(10, 4, 0xFF, 0xFF, 0xFF);
        Loading_SetUpWindow(debug);
        LoadForm.ShowProgress(62, "Compiling scripts");
        const platform::Image picture = LoadForm.Compose();
        int dark = 0, above = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                // The packed colour is compared as one number, so the red byte in front decides:
                // black text counts as ink, white does not.
                const bool ink = PixelAt(picture, x, y) < 0x808080u;
                const bool inLabel = x >= LoadForm.Label.x && x < LoadForm.Label.x + LoadForm.Label.w &&
                                     y >= LoadForm.Label.y && y < LoadForm.Label.y + LoadForm.Label.h;
                dark += ink && inLabel;
                above += ink && !inLabel;
            }
        // The text must leave a fair number of dark pixels, not one particular shape, so the check
        // does not hang on a font. Without debug mode there must be none.
        if (debug)
            EXPECT_GT(dark, 30);
        else
            EXPECT_EQ(dark, 0);
        EXPECT_EQ(above, 0);
        LoadForm.Close();
    }
}

TEST_F(LoadWindowTest, AnUnstretchedBarIsCutNotScaled)
{
    // At 100 percent a stretched bar would fill its whole width. Unstretched, the picture of 50
    // pixels covers x from 24 to 73 and ends there.
    Game_Settings.StretchBar = false;
    Game_Settings.FrontImage = Filled(50, 16, 0x33, 0x33, 0x33);
    Loading_SetUpWindow(false);
    LoadForm.ShowProgress(100, "Ready");
    platform::Image picture = LoadForm.Compose();
    int y = LoadForm.EmptyBar.y + 8;
    EXPECT_EQ(PixelAt(picture, 24 + 49, y), 0x333333u);
    // Past the front picture's own width the empty bar shows.
    EXPECT_NE(PixelAt(picture, 24 + 50, y), 0x333333u);
}

}  // namespace
