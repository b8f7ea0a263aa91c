// The game window opened for real on an X server (Xvfb), presenting frames, with a
// screenshot of what it showed. The test runs itself again under xvfb-run; without
// xvfb-run it is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/Screenshot.h"
#include "platform/Files.h"
#include "tests/graphics/DeviceFixture.h"
#include "tests/graphics/OtherClient.h"
#include "tests/graphics/PngRead.h"
#include "tests/support/Harness.h"

namespace {

using bvtest::Argb;

constexpr int kRegionW = 200, kRegionH = 150;

// What each frame shows: the window colour around a blue region with a white square.
void DrawFrame()
{
    GR_D3D_Start_Frame();
    Draw_Clear(0xFF0000);
    Draw_SetColor(0xFFFFFF);
    Draw_Rectangle(20, 30, 59, 69, false);
    GR_D3D_End_Frame();
}

bool Expected(int x, int y) { return x >= 20 && x <= 59 && y >= 30 && y <= 69; }

// Runs inside xvfb-run: the real X11 driver, a shown, bordered window.
void RunOnTheServer(const std::string& folder)
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    bvtest::DeviceFixture::ResetGraphics();
    auto window = platform::Window::Create("Xvfb game window", true);
    ASSERT_TRUE(window);
    ASSERT_TRUE(platform::Display_Available());
    Window_SetForm(window.get());
    Window_SetRegionSize(8, 8, true);
    Window_SetRegionScale(1, true);
    Window_SetSizeable(false);
    Window_SetColor(0x00FF00);
    Window_SetShowBorder(true);
    Window_SetRegionSize(kRegionW, kRegionH, true);
    Window_Default();
    Window_SetVisible(true);
    Window_SetCaption("Xvfb game window");
    ASSERT_TRUE(GR_D3D_Init(*window, 640, 480, false));
    GR_D3D_Set_Size(kRegionW, kRegionH);
    for (int i = 0; i < 5; ++i) {
        DrawFrame();
        platform::Events_Pump();
    }
    EXPECT_TRUE(Window_GetVisible());
    EXPECT_EQ(Window_GetWidth(), kRegionW);
    EXPECT_EQ(Window_GetHeight(), kRegionH);
    RWindowRect r = Window_GetDrawRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.width, kRegionW);
    EXPECT_EQ(Screenshot_Save(folder), platform::Path_Join(folder, "screenshot100.png"));

    // The pointer moved by another program is where the game reads it at once, though
    // no motion reached our window.
    for (const auto& [x, y] : {std::pair{37, 41}, std::pair{700, 20}, std::pair{kRegionW / 2, kRegionH / 2}}) {
        ASSERT_TRUE(bvtest::OtherClient_WarpPointer(x, y));
        platform::Events_Pump();
        EXPECT_EQ(platform::Display_GetMouseX(), x);
        EXPECT_EQ(platform::Display_GetMouseY(), y);
    }

    // Display modes from the server's list: one it lacks changes nothing; one it has shows
    // the window full screen in it.
    const std::vector<platform::DisplayMode> modes = platform::Display_GetModes();
    ASSERT_FALSE(modes.empty());
    EXPECT_FALSE(Window_SetDisplayMode(123, 45, 0, 0));
    EXPECT_FALSE(Window_GetFullScreen());
    EXPECT_EQ(Window_GetWidth(), kRegionW);
    const platform::DisplayMode m = modes.front();
    EXPECT_TRUE(platform::Display_TestMode(m.width, m.height, m.frequency, m.depth));
    ASSERT_TRUE(Window_SetDisplayMode(m.width, m.height, 0, 0));
    for (int i = 0; i < 5; ++i)
        platform::Events_Pump();
    EXPECT_TRUE(Window_GetFullScreen());
    EXPECT_TRUE(window->FullScreen());
    EXPECT_EQ(platform::Display_GetWidth(), m.width);
    EXPECT_EQ(platform::Display_GetHeight(), m.height);
    platform::Display_Restore();
    bvtest::DeviceFixture::ResetGraphics();
}

TEST(GameWindowXvfb, OpensForRealAndItsScreenshotShowsTheFrame)
{
    if (const char* folder = std::getenv("BV_XVFB_FOLDER")) {
        RunOnTheServer(folder);
        return;
    }
    bvtest::TempDir dir;
    // Under the sanitizers: the X11 driver's session bus keeps a buffer that is never freed.
    bvtest::Xvfb_ExpectPassed("GameWindowXvfb.OpensForRealAndItsScreenshotShowsTheFrame", "lsan-mesa.supp", dir.path());
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
        return;

    bvtest::PngPixels png;
    ASSERT_TRUE(bvtest::Png_Read(dir.File("screenshot100.png"), png));
    ASSERT_EQ(png.width, kRegionW);
    ASSERT_EQ(png.height, kRegionH);
    for (int y = 0; y < kRegionH; ++y)
        for (int x = 0; x < kRegionW; ++x)
            ASSERT_EQ(png.At(x, y), Expected(x, y) ? Argb(255, 255, 255) : Argb(0, 0, 255)) << x << "," << y;
}

}  // namespace
