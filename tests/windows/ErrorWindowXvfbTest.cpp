// The error window opened for real on an X server (Xvfb): its buttons show their
// underlined letters, the pointer resting on Ignore shows that button's hint, the memo
// shows its scroll bar, Alt+C copies the messages with the window left open where it was
// scrolled to, and Alt+I ignores the error; Home, End and Ctrl with them move in the text
// as in a text field; each error shown is written to standard error once. Each test runs
// itself again under xvfb-run; without xvfb-run it is skipped. BV_XVFB_KEEP names a folder
// that keeps the screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/Clipboard.h"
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
constexpr int32_t kVkPageDown = 34, kVkHome = 36;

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

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

void Alt_Press(int32_t letter)
{
    EXPECT_TRUE(platform::Input_InjectKey(platform::kVkMenu, true));
    EXPECT_TRUE(platform::Input_InjectKey(letter, true));
    EXPECT_TRUE(platform::Input_InjectKey(letter, false));
    EXPECT_TRUE(platform::Input_InjectKey(platform::kVkMenu, false));
}

void Key_Press(int32_t key, bool control = false)
{
    if (control) {
        EXPECT_TRUE(platform::Input_InjectKey(platform::kVkControl, true));
    }
    EXPECT_TRUE(platform::Input_InjectKey(key, true));
    EXPECT_TRUE(platform::Input_InjectKey(key, false));
    if (control) {
        EXPECT_TRUE(platform::Input_InjectKey(platform::kVkControl, false));
    }
}

// The window's client area now; false when it cannot be read. Past the turn limit what
// was awaited never showed: the window is closed with Escape (the test fails) and `gaveUp`
// tells the hook to stop watching.
bool Window_Shot(platform::Window& window, int& turns, bool& gaveUp, bvtest::RScreenShot& shot)
{
    if (++turns > kTurnLimit) {
        platform::Input_SetWindow(&window);
        Key_Press(platform::kVkEscape);
        gaveUp = true;
        return false;
    }
    int x = 0, y = 0, w = 0, h = 0;
    window.GetPosition(x, y);
    window.GetSize(w, h);
    return bvtest::Screen_Grab(x, y, w, h, shot);
}

void RunErrorWindowOnTheServer()
{
    ASSERT_NO_FATAL_FAILURE(bvtest::Display_StartOnServer());
    ErrorForm_Memo.clear();
    std::string copied;
    for (int k = 0; k < 60; ++k) {
        ErrorForm_Memo.push_back("ERROR in action number " + std::to_string(k + 1));
        copied += (k ? "\n" : "") + ErrorForm_Memo.back();
    }
    TErrorForm layout;
    layout.SetMemo(ErrorForm_Memo, true);
    int left = 0, top = 0, width = 0, height = 0;
    layout.ButtonBounds(EErrorButton::Ignore, left, top, width, height);
    ASSERT_GT(width, 0);
    const int ignoreX = left + width / 2, ignoreY = top + height / 2;

    // Where the thumb's middle stands a page below the first line: outside the thumb at the
    // first line and at the end, so the screen shows it only once Page Down after Copy
    // scrolled on from the first line.
    const int lastTop = layout.TopLine();
    const int thumbEnd = layout.ScrollBar().ThumbTop() + layout.ScrollBar().ThumbHeight() / 2;
    layout.Scroll(-lastTop, 0);
    const int firstThumbBottom = layout.ScrollBar().ThumbTop() + layout.ScrollBar().ThumbHeight();
    layout.Scroll(layout.VisibleLines(), 0);
    const int thumbPage = layout.ScrollBar().ThumbTop() + layout.ScrollBar().ThumbHeight() / 2;
    layout.Scroll(lastTop, 0);
    ASSERT_EQ(layout.TopLine(), lastTop);
    ASSERT_LT(layout.VisibleLines(), lastTop);
    ASSERT_GT(thumbPage, firstThumbBottom + 2);
    ASSERT_LT(thumbPage, layout.ScrollBar().ThumbTop() - 2);

    int phase = 0, turns = 0;
    bool hintSeen = false, copySeen = false;
    int32_t thumb = -1;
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
        const RFormRect bar = layout.ScrollBar().Rect();
        const int barMiddle = bar.x + bar.w / 2, trackTop = bar.y + bar.w + 2;
        if (phase == 2) {
            // Copied: Page Down goes on from where the window was.
            if (platform::Clipboard_GetText() != copied)
                return false;
            EXPECT_TRUE(platform::Input_InjectKey(kVkPageDown, true));
            EXPECT_TRUE(platform::Input_InjectKey(kVkPageDown, false));
            phase = 3;
            return false;
        }
        if (phase == 3) {
            if (shot.At(barMiddle, thumbPage) != thumb)
                return false;
            copySeen = true;
            Alt_Press('I');
            return true;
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
        EXPECT_NE(shot.At(barMiddle, bar.y + bar.h / 3), 0xFFFFFF);
        thumb = shot.At(barMiddle, thumbEnd);
        EXPECT_NE(thumb, shot.At(barMiddle, trackTop));
        // Ctrl+Home scrolls to the first line and Alt+C copies; later Alt+I presses Ignore.
        EXPECT_TRUE(platform::Input_InjectKey(platform::kVkControl, true));
        EXPECT_TRUE(platform::Input_InjectKey(kVkHome, true));
        EXPECT_TRUE(platform::Input_InjectKey(kVkHome, false));
        EXPECT_TRUE(platform::Input_InjectKey(platform::kVkControl, false));
        Alt_Press('C');
        phase = 2;
        return false;
    });
    testing::internal::CaptureStderr();
    const bool aborted = ErrorWindow_Show(ErrorForm_Memo, true);
    (void)testing::internal::GetCapturedStderr();
    ModalWindow_SetShownHook(nullptr);
    EXPECT_TRUE(hintSeen) << "the hint never showed";
    EXPECT_TRUE(copySeen) << "Copy did not copy, or the window did not stay at the first line";
    EXPECT_LT(turns, kTurnLimit);
    EXPECT_FALSE(aborted) << "Alt+I did not ignore the error";
    ErrorForm_Memo.clear();
    Windows_ResetAll();
}

TEST(ErrorWindowXvfb, TheButtonsShowTheirLettersAndHintsAltCCopiesAndAltIIgnores)
{
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunErrorWindowOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("ErrorWindowXvfb.TheButtonsShowTheirLettersAndHintsAltCCopiesAndAltIIgnores", "lsan-mesa.supp");
}

// Three errors, each ignored in the window: standard error and the log each get every
// error once.
void RunThreeIgnoredErrorsOnTheServer()
{
    ASSERT_NO_FATAL_FAILURE(bvtest::Display_StartOnServer());
    const char* folder = std::getenv("BV_XVFB_FOLDER");
    ASSERT_NE(folder, nullptr);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ErrorReport_Reset();
    ErrorWindow_Install();
    Game_Settings.DisplayErrors = true;
    Game_Settings.WriteErrorLog = true;
    int shown = 0, turns = 0;
    ModalWindow_SetShownHook([&](platform::Window& window) {
        bvtest::RScreenShot shot;
        bool gaveUp = false;
        if (!Window_Shot(window, turns, gaveUp, shot) || shot.At(2, 2) != 0xC8D0D4)
            return gaveUp;
        bvtest::Screen_Keep(shot, "error_window_error_" + std::to_string(++shown));
        platform::Input_SetWindow(&window);
        Alt_Press('I');
        return true;
    });
    testing::internal::CaptureStderr();
    for (int k = 1; k <= 3 && !Code_Aborting; ++k)
        Code_ReportActionError("error number " + std::to_string(k), false);
    const std::string written = testing::internal::GetCapturedStderr();
    ModalWindow_SetShownHook(nullptr);
    EXPECT_EQ(shown, 3);
    EXPECT_LT(turns, kTurnLimit);
    EXPECT_FALSE(Code_Aborting) << "an error was not ignored";
    std::string log;
    {
        std::ifstream in("game_errors.log", std::ios::binary);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string* const texts[] = {&written, &log};
    for (const std::string* text : texts) {
        SCOPED_TRACE(*text);
        EXPECT_EQ(Occurrences(*text, "ERROR in"), 3u);
        for (const char* each : {"error number 1", "error number 2", "error number 3"})
            EXPECT_EQ(Occurrences(*text, each), 1u) << each;
    }
    std::filesystem::current_path(before);
    Settings_Defaults(Game_Settings);
    ErrorReport_Reset();
    Windows_ResetAll();
}

TEST(ErrorWindowXvfb, EachErrorShownIsWrittenToStandardErrorOnce)
{
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunThreeIgnoredErrorsOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("ErrorWindowXvfb.EachErrorShownIsWrittenToStandardErrorOnce", "lsan-mesa.supp");
}

// The keys of a text field in the window's text: Up twice and End show the end of a code
// line of 600 characters, Home its start again, Ctrl+End puts the cursor at the end of the
// last line and Ctrl+Home scrolls to the first.
void RunCursorKeysOnTheServer()
{
    constexpr int32_t kVkEnd = 35;
    ASSERT_NO_FATAL_FAILURE(bvtest::Display_StartOnServer());
    ErrorForm_Memo.clear();
    for (int k = 0; k < 120; ++k)
        ErrorForm_Memo.push_back("line " + std::to_string(k));
    ErrorForm_Memo.insert(ErrorForm_Memo.end(), {"Error in code at line 4:", "   a = " + std::string(592, 'x') + "END;",
                                                 "    ^", "at position 1: Unknown variable"});
    TErrorForm layout;
    layout.SetMemo(ErrorForm_Memo, true);
    const RFormRect columnBar = layout.ColumnBar().Rect();
    const RFormRect lineBar = layout.ScrollBar().Rect();
    const int columnY = columnBar.y + columnBar.h / 2, lineX = lineBar.x + lineBar.w / 2;
    const int startThumb = layout.ColumnBar().ThumbLeft() + layout.ColumnBar().ThumbWidth() / 2;
    const int endTopThumb = layout.ScrollBar().ThumbTop() + layout.ScrollBar().ThumbHeight() / 2;
    layout.MoveCursor(ECursorMove::Up);
    layout.MoveCursor(ECursorMove::Up);
    layout.MoveCursor(ECursorMove::LineEnd);
    ASSERT_EQ(layout.CursorColumn(), 603);
    ASSERT_GT(layout.LeftColumn(), 0);
    const int endThumb = layout.ColumnBar().ThumbLeft() + layout.ColumnBar().ThumbWidth() / 2;
    ASSERT_GT(endThumb, startThumb + layout.ColumnBar().ThumbWidth());
    layout.MoveCursor(ECursorMove::TextStart);
    const int firstTopThumb = layout.ScrollBar().ThumbTop() + layout.ScrollBar().ThumbHeight() / 2;
    ASSERT_LT(firstTopThumb + layout.ScrollBar().ThumbHeight(), endTopThumb);

    int phase = 0, turns = 0;
    int32_t thumb = -1;
    ModalWindow_SetShownHook([&](platform::Window& window) {
        bvtest::RScreenShot shot;
        bool gaveUp = false;
        if (!Window_Shot(window, turns, gaveUp, shot))
            return gaveUp;
        switch (phase) {
        case 0:
            // The text opens at its end, scrolled to the left.
            if (shot.At(2, 2) != 0xC8D0D4)
                return false;
            thumb = shot.At(startThumb, columnY);
            EXPECT_NE(shot.At(endThumb, columnY), thumb);
            platform::Input_SetWindow(&window);
            Key_Press(platform::kVkUp);
            Key_Press(platform::kVkUp);
            Key_Press(kVkEnd);
            break;
        case 1:
            if (shot.At(endThumb, columnY) != thumb)
                return false;
            bvtest::Screen_Keep(shot, "error_window_end");
            Key_Press(kVkHome);
            break;
        case 2:
            if (shot.At(startThumb, columnY) != thumb)
                return false;
            bvtest::Screen_Keep(shot, "error_window_home");
            Key_Press(kVkEnd, true);
            Key_Press(kVkHome, true);
            break;
        case 3:
            if (shot.At(lineX, firstTopThumb) != thumb)
                return false;
            bvtest::Screen_Keep(shot, "error_window_ctrl_home");
            Alt_Press('I');
            return true;
        }
        ++phase;
        return false;
    });
    testing::internal::CaptureStderr();
    const bool aborted = ErrorWindow_Show(ErrorForm_Memo, true);
    (void)testing::internal::GetCapturedStderr();
    ModalWindow_SetShownHook(nullptr);
    EXPECT_EQ(phase, 3) << "the keys did not move the text as a text field's do";
    EXPECT_LT(turns, kTurnLimit);
    EXPECT_FALSE(aborted);
    ErrorForm_Memo.clear();
    Windows_ResetAll();
}

TEST(ErrorWindowXvfb, HomeEndAndCtrlWithThemMoveAsInATextField)
{
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunCursorKeysOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("ErrorWindowXvfb.HomeEndAndCtrlWithThemMoveAsInATextField", "lsan-mesa.supp");
}

}  // namespace
