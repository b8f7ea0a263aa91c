// The error window opened for real on an X server (Xvfb): its buttons show their
// underlined letters, the pointer resting on Ignore shows that button's hint, the memo
// shows its scroll bar, and Alt+I ignores the error. The test runs itself again under
// xvfb-run; without xvfb-run it is skipped. BV_XVFB_KEEP names a folder that keeps the
// screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Window.h"
#include "script/ErrorReport.h"
#include "tests/support/Harness.h"
#include "tests/windows/RealWindow.h"
#include "windows/ErrorForm.h"
#include "windows/ErrorWindow.h"
#include "windows/ModalWindow.h"
#include "windows/Windows.h"

namespace {

constexpr int32_t kHintPaper = 0xE1FFFF;
constexpr int kTurnLimit = 3000;

// Black pixels in the row just under the baseline of the button's caption, under the
// letter at `index`.
int UnderlinePixels(const bvtest::RScreenShot& shot, const TErrorForm& form, EErrorButton button, int index)
{
    int left = 0, top = 0, width = 0, height = 0;
    form.ButtonBounds(button, left, top, width, height);
    const int letters = static_cast<int>(std::string(ErrorForm_ButtonCaption(button)).size()) - 1;
    const int textLeft = left + (width - letters * form.CharWidth()) / 2;
    const int y = top + (height - form.LineHeight()) / 2 + form.Ascent() + 1;
    int black = 0;
    for (int x = 0; x < form.CharWidth(); ++x)
        black += shot.At(textLeft + index * form.CharWidth() + x, y) == 0;
    return black;
}

void RunErrorWindowOnTheServer()
{
    ASSERT_NO_FATAL_FAILURE(bvtest::Display_StartOnServer());
    ErrorForm_Memo.clear();
    for (int k = 0; k < 60; ++k)
        ErrorForm_Memo.push_back("ERROR in action number " + std::to_string(k + 1));
    TErrorForm layout;
    layout.SetMemo(ErrorForm_Memo, true);
    int left = 0, top = 0, width = 0, height = 0;
    layout.ButtonBounds(EErrorButton::Ignore, left, top, width, height);
    ASSERT_GT(width, 0);
    const int ignoreX = left + width / 2, ignoreY = top + height / 2;

    int phase = 0, turns = 0;
    bool hintSeen = false;
    ModalWindow_SetShownHook([&](platform::Window& window) {
        int x = 0, y = 0, w = 0, h = 0;
        window.GetPosition(x, y);
        window.GetSize(w, h);
        bvtest::RScreenShot shot;
        if (!bvtest::Screen_Grab(x, y, w, h, shot) || ++turns > kTurnLimit)
            return turns > kTurnLimit;
        if (phase == 0) {
            // The window shows its face: the pointer goes onto Ignore and rests there.
            if (shot.At(2, 2) != 0xC8D0D4)
                return false;
            platform::Input_SetWindow(&window);
            EXPECT_TRUE(platform::Input_InjectMouseMove(ignoreX, ignoreY));
            phase = 1;
            return false;
        }
        // The hint shows once the pointer has rested.
        if (shot.Count(0, 0, shot.width, shot.height, [](int32_t c) { return c == kHintPaper; }) < 1000)
            return false;
        hintSeen = true;
        bvtest::Screen_Keep(shot, "error_window_hint");
        EXPECT_EQ(shot.width, TErrorForm::kClientWidth);
        // Underlined letters: a black line under the letter after each caption's "&"...
        EXPECT_EQ(UnderlinePixels(shot, layout, EErrorButton::Abort, 0), layout.CharWidth());
        EXPECT_EQ(UnderlinePixels(shot, layout, EErrorButton::Ignore, 0), layout.CharWidth());
        EXPECT_EQ(UnderlinePixels(shot, layout, EErrorButton::Copy, 0), layout.CharWidth());
        EXPECT_EQ(UnderlinePixels(shot, layout, EErrorButton::Clear, 1), layout.CharWidth());
        EXPECT_LT(UnderlinePixels(shot, layout, EErrorButton::Clear, 0), layout.CharWidth());
        // ...and the memo's scroll bar, its thumb at the end (the list opens at its end).
        const RFormRect bar = layout.ScrollBar().Rect();
        EXPECT_NE(shot.At(bar.x + bar.w / 2, bar.y + bar.h / 3), 0xFFFFFF);
        EXPECT_NE(shot.At(bar.x + bar.w / 2, layout.ScrollBar().ThumbTop() + 2),
                  shot.At(bar.x + bar.w / 2, bar.y + bar.w + 2));
        // Alt+I presses Ignore.
        EXPECT_TRUE(platform::Input_InjectKey(platform::kVkMenu, true));
        EXPECT_TRUE(platform::Input_InjectKey('I', true));
        EXPECT_TRUE(platform::Input_InjectKey('I', false));
        EXPECT_TRUE(platform::Input_InjectKey(platform::kVkMenu, false));
        return true;
    });
    testing::internal::CaptureStderr();
    const bool aborted = ErrorWindow_Show(ErrorForm_Memo, true);
    (void)testing::internal::GetCapturedStderr();
    ModalWindow_SetShownHook(nullptr);
    EXPECT_TRUE(hintSeen) << "the hint never showed";
    EXPECT_LT(turns, kTurnLimit);
    EXPECT_FALSE(aborted) << "Alt+I did not ignore the error";
    ErrorForm_Memo.clear();
    Windows_ResetAll();
}

TEST(ErrorWindowXvfb, TheButtonsShowTheirLettersAndHintsAndAltIIgnores)
{
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunErrorWindowOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("ErrorWindowXvfb.TheButtonsShowTheirLettersAndHintsAndAltIIgnores", "lsan-mesa.supp");
}

}  // namespace
