// The error window's buttons and its headless answer.
#include "core/Settings.h"
#include "script/ErrorReport.h"
#include "tests/script/InterpreterWorld.h"
#include "windows/ErrorWindow.h"

namespace interptest {
namespace {

class ErrorReportWindowTest : public WorldTest {};

TEST_F(ErrorReportWindowTest, ButtonsCloseOrKeepTheWindow)
{
    ErrorForm_Memo = {"", "x"};
    bool ignored = false;
    EXPECT_FALSE(ErrorWindow_Press(EErrorButton::Copy, ignored));
    EXPECT_EQ(ErrorForm_Memo.size(), 2u);
    EXPECT_FALSE(ErrorWindow_Press(EErrorButton::Clear, ignored));
    EXPECT_TRUE(ErrorForm_Memo.empty());
    EXPECT_TRUE(ErrorWindow_Press(EErrorButton::Ignore, ignored));
    EXPECT_TRUE(ignored);
    EXPECT_TRUE(ErrorWindow_Press(EErrorButton::Abort, ignored));
    EXPECT_FALSE(ignored);
}

TEST_F(ErrorReportWindowTest, HeadlessWindowGivesTheChosenAnswer)
{
    ErrorWindow_Install();
    Game_Settings.DisplayErrors = true;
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
