// Splash screens opened for real on an X server (Xvfb): a picture, a text and a video
// made here, each in a window of its own and inside the game window, read back from the
// screen and closed by a key, a click, the close button, a delay and the end of the
// video. The test runs itself again under xvfb-run; without xvfb-run it is skipped.
// BV_XVFB_KEEP names a folder that keeps the screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tests/windows/ScreenGrab.h"
#include "tests/windows/RealWindow.h"
#include "sound/SoundEngine.h"
#include "tools/writer/MovieWriter.h"
#include "windows/ModalWindow.h"
#include "windows/Splash.h"
#include "windows/Windows.h"

namespace {

using bvtest::RScreenShot;

constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF, kSplashGrey = 0x808080;

int32_t ScreenAt(const platform::Image& image, int x, int y)
{
    if (image.bgra.empty())
        return -1;
    const uint8_t* p = &image.bgra[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

using bvtest::Near;
constexpr auto* Escape = &bvtest::Splash_Escape;
constexpr auto* Click = &bvtest::Splash_Click;
constexpr auto* CloseButton = &bvtest::Splash_CloseButton;
constexpr auto* Nothing = &bvtest::Splash_Nothing;

void Watch(const std::string& name, const std::function<bool(const RScreenShot&)>& ready,
           const std::function<void(const RScreenShot&)>& check, const std::function<void(int w, int h)>& close)
{
    bvtest::Splash_Watch(name, ready, check, close);
}

struct RFiles {
    std::string image, text, video, loopVideo;
};

RFiles Files_Make(const bvtest::TempDir& dir)
{
    RFiles f;
    // 160 x 120: the left half red, the right half blue.
    TBitmap32 bitmap(160, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            bitmap.Data()[size_t(y) * 160 + size_t(x)] = x < 80 ? TColor32{0, 0, 255, 255} : TColor32{255, 0, 0, 255};
    f.image = dir.File("splash.png");
    EXPECT_TRUE(BM32_SavePng(&bitmap, f.image));
    f.text = dir.File("splash.rtf");
    std::ofstream(f.text) << "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\fs48 Splash text\\par}";
    RMovieRecipe recipe;
    recipe.width = 80;
    recipe.height = 60;
    recipe.framesPerSecond = 10;
    recipe.colors = {kRed, kRed, kGreen, kGreen, kBlue, kBlue};
    recipe.sound = true;
    f.video = dir.File("splash.avi");
    EXPECT_TRUE(Movie_Write(f.video, recipe));
    return f;
}

bool HalvesShown(const RScreenShot& s, int left, int top, int w, int h)
{
    return Near(s.At(left + w / 4, top + h / 2), kRed) && Near(s.At(left + 3 * w / 4, top + h / 2), kBlue);
}

void OwnWindow(const RFiles& f)
{
    Splash_Settings = RSplashSettings();
    Splash_Settings.inGameWindow = false;
    Splash_Settings.caption = "Splash";
    Splash_Settings.left = 50;
    Splash_Settings.top = 60;

    // ScreenAt scale 1 the window takes the picture's own size (adapt), and Escape closes it.
    Splash_Settings.scale = 1;
    Watch("own_image_key", [](const RScreenShot& s) { return HalvesShown(s, 0, 0, 160, 120); },
          [](const RScreenShot& s) {
              EXPECT_EQ(s.width, 160);
              EXPECT_EQ(s.height, 120);
              EXPECT_EQ(s.At(160 - 12, 6), 0xC0C0C0);  // the close button
          },
          Escape);
    EXPECT_TRUE(Splash_ShowImage(f.image, 0));
    EXPECT_FALSE(Splash_IsWindowShown());

    // Without adapting and scaling, the picture is fitted into 400 x 200 on the splash colour; a click closes.
    Splash_Settings.adapt = false;
    Splash_Settings.scale = -1;
    Splash_Settings.width = 400;
    Splash_Settings.height = 200;
    Splash_Settings.color = kYellow;
    Watch("own_image_click", [](const RScreenShot& s) { return HalvesShown(s, 67, 0, 267, 200); },
          [](const RScreenShot& s) {
              EXPECT_EQ(s.width, 400);
              EXPECT_TRUE(Near(s.At(30, 100), kYellow));
              EXPECT_TRUE(Near(s.At(370, 100), kYellow));
          },
          Click);
    EXPECT_TRUE(Splash_ShowImage(f.image, 0));

    // Neither key nor click closes now; the close button does.
    Splash_Settings.stopKey = false;
    Splash_Settings.stopMouse = false;
    Watch("own_text_button", [](const RScreenShot& s) { return Near(s.At(390, 190), TSplashForm::kTextBackground); },
          [](const RScreenShot& s) {
              EXPECT_GT(s.Count(0, 0, 200, 60, [](int32_t c) { return Near(c, kRed); }), 20);  // the red text
          },
          [](int w, int h) {
              Escape(w, h);
              Click(w, h);
              CloseButton(w, h);
          });
    EXPECT_TRUE(Splash_ShowText(f.text, 0));
    EXPECT_TRUE(Splash_Form().done);

    // A delay closes it.
    Watch("own_text_delay", [](const RScreenShot& s) { return Near(s.At(390, 190), TSplashForm::kTextBackground); },
          [](const RScreenShot&) {}, Nothing);
    EXPECT_TRUE(Splash_ShowText(f.text, 300));

    // The video fitted into 400 x 200 gives the window 267 x 200; its frames come one
    // after the other, and its end closes the window.
    Splash_Settings.adapt = true;
    Watch("own_video_end", [](const RScreenShot& s) { return Near(s.At(133, 100), kGreen); },
          [](const RScreenShot& s) {
              EXPECT_EQ(s.width, 267);
              EXPECT_EQ(s.height, 200);
          },
          Nothing);
    EXPECT_TRUE(Splash_ShowVideo(f.video, false));
    EXPECT_TRUE(Near(ScreenAt(Splash_Form().picture, 40, 30), kBlue)) << "the last frame was shown";

    // A window the game does not wait for: served by the pump until its delay ends it.
    Splash_Settings.interrupt = false;
    ModalWindow_SetShownHook(nullptr);
    EXPECT_TRUE(Splash_ShowImage(f.image, 200));
    EXPECT_TRUE(Splash_IsWindowShown());
    for (int k = 0; k < 5000 && Splash_IsWindowShown(); ++k) {
        platform::Events_Pump();
        platform::Clock_SleepMicroseconds(1000);
    }
    EXPECT_FALSE(Splash_IsWindowShown());
}

void GameWindow(const RFiles& f)
{
    std::unique_ptr<platform::Window> window;
    ASSERT_NO_FATAL_FAILURE(bvtest::GameWindow_Open(window));
    Window_SetColor(0xFFFFFF);
    Splash_Settings = RSplashSettings();
    Splash_Settings.color = kSplashGrey;

    // 160 x 120 fitted into 320 x 240; the splash colour shows nowhere but a picture of
    // other proportions would leave it, so the text case checks the colour.
    Watch("game_image_key", [](const RScreenShot& s) { return HalvesShown(s, 0, 0, 320, 240); },
          [](const RScreenShot& s) { EXPECT_EQ(s.width, 320); }, Escape);
    EXPECT_TRUE(Splash_ShowImage(f.image, 0));
    EXPECT_FALSE(Splash_IsEmbeddedShown());
    EXPECT_EQ(Window_GetColor(), 0xFFFFFF);  // the game window's colour again

    Splash_Settings.scale = 1;  // its own size, centred on the grey splash colour
    Watch("game_image_click", [](const RScreenShot& s) { return HalvesShown(s, 80, 60, 160, 120); },
          [](const RScreenShot& s) {
              EXPECT_TRUE(Near(s.At(40, 120), kSplashGrey));
              EXPECT_TRUE(Near(s.At(280, 200), kSplashGrey));
          },
          Click);
    EXPECT_TRUE(Splash_ShowImage(f.image, 0));

    Splash_Settings.scale = -1;
    Watch("game_text_delay", [](const RScreenShot& s) { return Near(s.At(300, 230), TSplashForm::kTextBackground); },
          [](const RScreenShot& s) {
              EXPECT_GT(s.Count(0, 0, 200, 60, [](int32_t c) { return Near(c, kRed); }), 20);
          },
          Nothing);
    EXPECT_TRUE(Splash_ShowText(f.text, 300));

    Watch("game_text_button", [](const RScreenShot& s) { return Near(s.At(300, 230), TSplashForm::kTextBackground); },
          [](const RScreenShot&) {}, CloseButton);
    Splash_Settings.stopMouse = false;
    EXPECT_TRUE(Splash_ShowText(f.text, 0));
    Splash_Settings.stopMouse = true;

    // A looping video never ends by itself: it comes round to red again, and Escape ends it.
    bool blue = false;
    Watch("game_video_loop", [&blue](const RScreenShot& s) {
              blue = blue || Near(s.At(160, 120), kBlue);
              return blue && Near(s.At(160, 120), kRed);
          },
          [](const RScreenShot& s) { EXPECT_EQ(s.width, 320); }, Escape);
    EXPECT_TRUE(Splash_ShowVideo(f.video, true));

    Watch("game_video_end", [](const RScreenShot& s) { return Near(s.At(160, 120), kGreen); },
          [](const RScreenShot&) {}, Nothing);
    EXPECT_TRUE(Splash_ShowVideo(f.video, false));
    EXPECT_FALSE(Splash_IsEmbeddedShown());

    // A file that is no video ends at once, as a video at its end.
    ModalWindow_SetShownHook(nullptr);
    EXPECT_TRUE(Splash_ShowVideo(f.text, false));
    EXPECT_FALSE(Splash_IsEmbeddedShown());

    GR_D3D_ResetState();
    Window_Reset();
}

void RunSplashesOnTheServer(const std::string& folder)
{
    ASSERT_NO_FATAL_FAILURE(bvtest::Display_StartOnServer());
    bvtest::TempDir dir;
    (void)folder;
    const RFiles files = Files_Make(dir);
    OwnWindow(files);
    GameWindow(files);
    Windows_ResetAll();
    Sound_Shutdown();  // the videos' sound started the engine
}

TEST(SplashXvfb, EverySplashShowsAndClosesInBothHosts)
{
    if (const char* folder = std::getenv("BV_XVFB_FOLDER")) {
        RunSplashesOnTheServer(folder);
        return;
    }
    bvtest::Xvfb_ExpectPassed("SplashXvfb.EverySplashShowsAndClosesInBothHosts", "lsan-mesa.supp");
}

}  // namespace
