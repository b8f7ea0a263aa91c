// The game window's minimise, maximise and close buttons go off and come back through the
// hints the window manager reads, on a real X server (the test runs itself again under
// xvfb-run; without xvfb-run it is skipped).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "tests/support/Harness.h"
#include "tests/windows/RealWindow.h"
#include "windows/Windows.h"

namespace {

// The hints' flags and bits that the buttons are about.
constexpr long kFunctions = 1, kDecorations = 2;
constexpr long kFuncClose = 32, kFuncMinimize = 8, kFuncMaximize = 16;
constexpr long kDecoAll = 1, kDecoMinimize = 32, kDecoMaximize = 64, kDecoMenu = 16, kDecoTitle = 8;

// Whether the window manager is told to offer the buttons (a frame of every decoration
// and every function, as a window without hints has).
bool ButtonsOffered(const std::vector<long>& h)
{
    const bool decorations = !(h[0] & kDecorations) || (h[2] & kDecoAll) ||
                             (h[2] & (kDecoMinimize | kDecoMaximize | kDecoMenu)) == (kDecoMinimize | kDecoMaximize | kDecoMenu);
    const bool functions = !(h[0] & kFunctions) || (h[1] & 1) ||
                           (h[1] & (kFuncClose | kFuncMinimize | kFuncMaximize)) == (kFuncClose | kFuncMinimize | kFuncMaximize);
    return decorations && functions;
}

void RunFrameButtonsOnTheServer()
{
    ASSERT_NO_FATAL_FAILURE(bvtest::Display_StartOnServer());
    std::unique_ptr<platform::Window> window;
    ASSERT_NO_FATAL_FAILURE(bvtest::GameWindow_Open(window));
    Window_SetShowBorder(true);
    const uint64_t xwindow = window->SystemHandle();
    std::vector<long> hints;

    Window_SetShowIcons(false);
    EXPECT_FALSE(Window_GetShowIcons());
    ASSERT_TRUE(bvtest::Window_ReadFrameHints(xwindow, hints));
    EXPECT_FALSE(ButtonsOffered(hints));
    // The frame itself stays: title and border.
    EXPECT_TRUE(hints[0] & kDecorations);
    EXPECT_TRUE(hints[2] & kDecoTitle);
    EXPECT_FALSE(hints[1] & kFuncClose);

    // A change of border style keeps the buttons off.
    Window_SetSizeable(false);
    ASSERT_TRUE(bvtest::Window_ReadFrameHints(xwindow, hints));
    EXPECT_FALSE(ButtonsOffered(hints));

    Window_SetShowIcons(true);
    EXPECT_TRUE(Window_GetShowIcons());
    ASSERT_TRUE(bvtest::Window_ReadFrameHints(xwindow, hints));
    EXPECT_TRUE(ButtonsOffered(hints));

    GR_D3D_ResetState();
    Window_Reset();
    Windows_ResetAll();
}

TEST(FrameButtonsXvfb, ShowIconsTellsTheWindowManagerToTakeTheButtonsOffAndBack)
{
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunFrameButtonsOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("FrameButtonsXvfb.ShowIconsTellsTheWindowManagerToTakeTheButtonsOffAndBack", "lsan-mesa.supp");
}

}  // namespace
