// The loading window opened for real on an X server (Xvfb): with a see-through colour
// its picture's key-coloured pixels are holes that show what lies under the window. The
// test runs itself again under xvfb-run; without xvfb-run it is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "runner/LoadWindow.h"
#include "tests/support/Harness.h"
#include "tests/windows/ScreenGrab.h"

namespace {

// Colours with red in the low byte, as the screenshots have them.
constexpr int32_t kRoot = 0x336699, kFace = 0x2080C0, kKey = 0x00FF00;
constexpr int kW = 200, kH = 120, kCorner = 24;

platform::Image KeyedPicture()
{
    platform::Image image;
    image.width = kW;
    image.height = kH;
    image.bgra.resize(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int32_t c = x < kCorner && y >= kH - kCorner ? kKey : kFace;
            uint8_t* p = &image.bgra[(size_t(y) * kW + size_t(x)) * 4];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
        }
    return image;
}

void RunOnTheServer()
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The server forgets its background when its last client goes: the video system is
    // connected first.
    ASSERT_TRUE(platform::Video_Init());
    ASSERT_TRUE(bvtest::Screen_SetBackground(kRoot));
    Settings_Defaults(Game_Settings);
    Game_Settings.LoadPicture = KeyedPicture();
    Game_Settings.LoadTransparent = true;
    Game_Settings.ShowProgress = false;
    Loading_SetUpWindow(false);
    const platform::Window* window = LoadForm.Window();
    ASSERT_NE(window, nullptr);
    int x = 0, y = 0, w = 0, h = 0;
    window->GetPosition(x, y);
    window->GetSize(w, h);
    ASSERT_TRUE(x >= 0 && y >= 0) << x << "," << y << ": the window is off the screen";
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    // Looked at in turns of the event pump, never by time, until the picture shows.
    bvtest::RScreenShot shot;
    int turns = 0;
    while (bvtest::Screen_Grab(x, y, w, h, shot) && shot.At(kW - 3, 2) != kFace && ++turns < 2000)
        platform::Events_Pump();
    ASSERT_LT(turns, 2000) << "the loading window never showed its picture";
    for (auto [px, py] : {std::pair{0, kH - 1}, {kCorner / 2, kH - kCorner / 2}, {kCorner - 1, kH - kCorner}})
        EXPECT_EQ(shot.At(px, py), kRoot) << px << "," << py << ": the key colour is not a hole";
    EXPECT_EQ(shot.At(kCorner, kH - 1), kFace);
    EXPECT_EQ(shot.At(0, kH - kCorner - 1), kFace);
    Loading_CloseWindow();
    Settings_Defaults(Game_Settings);
}

// A window over the loading window (the error window of a compile error) goes: the
// loading window shows its own picture there again, not what the other window left.
void RunCoveredOnTheServer()
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(platform::Video_Init());
    ASSERT_TRUE(bvtest::Screen_SetBackground(kRoot));
    Settings_Defaults(Game_Settings);
    platform::Image face = KeyedPicture();
    for (size_t k = 0; k < face.bgra.size(); k += 4)
        face.bgra[k] = uint8_t(kFace >> 16), face.bgra[k + 1] = uint8_t(kFace >> 8), face.bgra[k + 2] = uint8_t(kFace);
    Game_Settings.LoadPicture = face;
    Game_Settings.ShowProgress = false;
    Loading_SetUpWindow(false);
    const platform::Window* window = LoadForm.Window();
    ASSERT_NE(window, nullptr);
    int x = 0, y = 0;
    window->GetPosition(x, y);
    bvtest::RScreenShot shot;
    int turns = 0;
    while (bvtest::Screen_Grab(x, y, kW, kH, shot) && shot.At(kW / 2, kH / 2) != kFace && ++turns < 2000)
        platform::Events_Pump();
    ASSERT_LT(turns, 2000) << "the loading window never showed its picture";

    constexpr int32_t kCover = 0x0000FF;
    {
        auto cover = platform::Window::Create("cover", false);
        ASSERT_TRUE(cover);
        cover->SetBordered(false);
        cover->SetSize(kW / 2, kH / 2);
        cover->SetPosition(x + kW / 4, y + kH / 4);
        cover->Show();
        platform::Image red = face;
        red.width = kW / 2;
        red.height = kH / 2;
        red.bgra.assign(size_t(red.width) * red.height * 4, 0);
        for (size_t k = 0; k < red.bgra.size(); k += 4)
            red.bgra[k + 2] = 255, red.bgra[k + 3] = 255;
        turns = 0;
        while (bvtest::Screen_Grab(x, y, kW, kH, shot) && shot.At(kW / 2, kH / 2) != kCover && ++turns < 2000) {
            (void)cover->ShowPicture(red);
            platform::Events_Pump();
        }
        ASSERT_LT(turns, 2000) << "the covering window never showed";
        cover->Hide();
    }
    // Once the server has told the loading window what to draw again, it has drawn it.
    const uint32_t id = window->Id();
    bool exposed = false;
    const int listener = platform::Events_AddListener([&](const platform::Event& e) {
        exposed = exposed || (e.windowId == id && e.kind == platform::Event::Exposed);
    });
    turns = 0;
    while (!exposed && ++turns < 2000)
        platform::Events_Pump();
    platform::Events_RemoveListener(listener);
    ASSERT_TRUE(exposed) << "the server never asked the loading window to draw again";
    ASSERT_TRUE(bvtest::Screen_Grab(x, y, kW, kH, shot));
    bvtest::Screen_Keep(shot, "load_window_uncovered");
    EXPECT_EQ(shot.At(kW / 2, kH / 2), kFace);
    EXPECT_EQ(shot.Count(0, 0, kW, kH, [](int32_t c) { return c != kFace; }), 0);
    Loading_CloseWindow();
    Settings_Defaults(Game_Settings);
}

TEST(LoadWindowXvfb, WhatAWindowOverItLeavesIsDrawnAgain)
{
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunCoveredOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("LoadWindowXvfb.WhatAWindowOverItLeavesIsDrawnAgain", "lsan-mesa.supp");
}

TEST(LoadWindowXvfb, KeyColouredPixelsAreHoles)
{
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("LoadWindowXvfb.KeyColouredPixelsAreHoles", "lsan-mesa.supp");
}

}  // namespace
