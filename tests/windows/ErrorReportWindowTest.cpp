// The error window's buttons and its headless answer.
#include <string>

#include "core/Settings.h"
#include "script/ErrorReport.h"
#include "tests/script/InterpreterWorld.h"
#include "windows/ErrorForm.h"
#include "windows/ErrorWindow.h"

namespace interptest {
namespace {

// Presses the error window's buttons through ErrorWindow_Press on a form held in memory, and
// reports errors through Code_ReportError with the answer fixed beforehand. The messages live in
// the global ErrorForm_Memo, so a test fills it first and then hands it to the form with SetMemo.
// A press returns whether the window closes and tells through its last argument whether the error
// is ignored.
class ErrorReportWindowTest : public WorldTest {};

TEST_F(ErrorReportWindowTest, ButtonsCloseOrKeepTheWindow)
{
    ErrorForm_Memo = {"", "x"};
    TErrorForm form;
    form.SetMemo(ErrorForm_Memo, true);
    bool ignored = false;
    EXPECT_FALSE(ErrorWindow_Press(form, EErrorButton::Copy, ignored));
    EXPECT_EQ(ErrorForm_Memo.size(), 2u);
    EXPECT_FALSE(ErrorWindow_Press(form, EErrorButton::Clear, ignored));
    EXPECT_TRUE(ErrorForm_Memo.empty());
    EXPECT_TRUE(ErrorWindow_Press(form, EErrorButton::Ignore, ignored));
    EXPECT_TRUE(ignored);
    // The flag is still true from Ignore, so false here shows that Abort writes it.
    EXPECT_TRUE(ErrorWindow_Press(form, EErrorButton::Abort, ignored));
    EXPECT_FALSE(ignored);
}

// The player scrolled up to read an earlier error: Copy leaves it in view, at every place
// the list can be scrolled to.
TEST_F(ErrorReportWindowTest, CopyKeepsTheFirstVisibleLine)
{
    ErrorForm_Memo.clear();
    for (int k = 0; k < 120; ++k)
        ErrorForm_Memo.push_back("ERROR in action number " + std::to_string(k + 1));
    TErrorForm form;
    form.SetMemo(ErrorForm_Memo, true);
    // The list opens at its end, so this is the largest top line. Above 10, the five positions
    // below all differ: 11 would give 0, 1, 5, 10 and 11.
    const int last = form.TopLine();
    ASSERT_GT(last, 10);
    for (const int top : {0, 1, last / 2, last - 1, last}) {
        SCOPED_TRACE(top);
        // Scroll takes a distance, and the form keeps its place between rounds: going from 0 to 1
        // passes 1.
        form.Scroll(top - form.TopLine(), 0);
        ASSERT_EQ(form.TopLine(), top);
        bool ignored = false;
        EXPECT_FALSE(ErrorWindow_Press(form, EErrorButton::Copy, ignored));
        EXPECT_EQ(form.TopLine(), top);
        EXPECT_EQ(form.ScrollBar().Position(), top);
        EXPECT_EQ(ErrorForm_Memo.size(), 120u);
    }
}

// Clear empties the list the open window shows; its buttons stay as they were.
TEST_F(ErrorReportWindowTest, ClearEmptiesTheOpenWindow)
{
    for (const bool allowIgnore : {false, true}) {
        SCOPED_TRACE(allowIgnore);
        // Enough lines to overflow the window; otherwise the top line would be 0 before Clear too.
        ErrorForm_Memo.assign(80, "an error");
        TErrorForm form;
        form.SetMemo(ErrorForm_Memo, allowIgnore);
        ASSERT_GT(form.TopLine(), 0);
        bool ignored = false;
        EXPECT_FALSE(ErrorWindow_Press(form, EErrorButton::Clear, ignored));
        EXPECT_TRUE(ErrorForm_Memo.empty());
        EXPECT_EQ(form.TopLine(), 0);
        EXPECT_EQ(form.ScrollBar().Position(), 0);
        EXPECT_EQ(form.ShowsIgnore(), allowIgnore);
        EXPECT_EQ(form.Buttons().size(), allowIgnore ? 4u : 3u);
    }
}

TEST_F(ErrorReportWindowTest, HeadlessWindowGivesTheChosenAnswer)
{
    ErrorWindow_Install();
    Game_Settings.DisplayErrors = true;
    // Ignore is tried first, since the abort leaves Code_Aborting set.
    ErrorReport_SetHeadlessIgnore(true);
    testing::internal::CaptureStderr();
    Code_ReportError("ignored one", false);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ignored one"), std::string::npos);
    EXPECT_FALSE(Code_Aborting);
    ErrorReport_SetHeadlessIgnore(false);
    testing::internal::CaptureStderr();
    Code_ReportError("aborted one", false);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Code_Aborting);
}

}  // namespace
}  // namespace interptest
