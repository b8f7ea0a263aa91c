// The error reporter: window answers, log file, fatal errors, action prefixes, names.
#include <filesystem>

#include "core/Settings.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Interpreter.h"
#include "tests/script/InterpreterWorld.h"
#include "tests/support/TempDir.h"

namespace interptest {
namespace {

// Returned by the CurrentPlace callback, so a test sets it before reporting. The fields are action
// index, event kind, event number and object index: {1, 3, 2, 0} reads as action number 2, End
// Step, object 0.
RErrorPlace g_place;
int g_endGame = 0;
int g_clearInput = 0;
int g_shown = 0;
// Written only by Form_Counting and not reset in SetUp, so it means something only once g_shown
// has risen in the same test.
bool g_lastAllowIgnore = false;

class ErrorReportTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        g_place = RErrorPlace{};
        g_endGame = g_clearInput = g_shown = 0;
        RErrorHost host;
        // The callbacks capture nothing and use namespace globals, so they stay valid even after
        // the fixture object is gone.
        host.CurrentPlace = [] { return g_place; };
        // Only index 0 has a name. Any other index gives an empty string, which the reporter must
        // turn into a placeholder such as <undefined>.
        host.ObjectName = [](int32_t i) { return i == 0 ? std::string("obj_ball") : std::string(); };
        host.TimeLineName = [](int32_t i) { return i == 2 ? std::string("tl_intro") : std::string(); };
        host.TriggerName = [](int32_t i) { return i == 1 ? std::string("trig") : std::string(); };
        host.ClearInput = [] { ++g_clearInput; };
        host.EndGame = [] { ++g_endGame; };
        ErrorReport_SetHost(host);
        // The old directory must be read before the switch, or TearDown could not go back. Running
        // inside the temporary directory makes relative file names resolve to the place Log()
        // reads from.
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
    }
    void TearDown() override
    {
        // Leave the temporary directory here, while m_dir still exists; members are destroyed only
        // after TearDown has returned.
        std::filesystem::current_path(m_old);
        WorldTest::TearDown();
    }
    std::string Log() { return bvtest::ReadTextFile(m_dir.File("game_errors.log")); }

    bvtest::TempDir m_dir;
    std::filesystem::path m_old;
};

bool Form_Counting(const std::vector<std::string>&, bool allowIgnore)
{
    ++g_shown;
    g_lastAllowIgnore = allowIgnore;
    return true;  // Abort
}

TEST_F(ErrorReportTest, IgnoreKeepsTheGameGoingAndAbortEndsIt)
{
    // With no window set by the test, this switch supplies the answer: true acts as Ignore, false
    // as Abort.
    ErrorReport_SetHeadlessIgnore(true);
    testing::internal::CaptureStderr();
    Code_ReportError("first", false);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("first"), std::string::npos);
    EXPECT_FALSE(Code_Aborting);
    EXPECT_EQ(g_endGame, 0);
    EXPECT_EQ(g_clearInput, 1);
    EXPECT_EQ(Code_ErrorLast, "first");
    EXPECT_TRUE(Code_ErrorOccurred);

    ErrorReport_SetHeadlessIgnore(false);
    testing::internal::CaptureStderr();
    // The same non-fatal call as before; only the answer differs, and it alone sets Code_Aborting
    // and calls EndGame.
    Code_ReportError("second", false);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Code_Aborting);
    EXPECT_EQ(g_endGame, 1);

    // Once aborting, nothing more happens.
    Code_ReportError("third", true);
    EXPECT_EQ(Code_ErrorLast, "second");
    EXPECT_EQ(g_endGame, 1);
}

// Each error adds an empty line, a rule of 43 underscores and then its text. A lone CR and a CR LF
// pair each break the line once, so "a\rb\r\nc" gives three entries and no empty one between b and
// c.
TEST_F(ErrorReportTest, MemoKeepsEveryErrorShown)
{
    ErrorReport_SetHeadlessIgnore(true);
    testing::internal::CaptureStderr();
    Code_ReportError("a\rb\r\nc", false);
    Code_ReportError("d", false);
    testing::internal::GetCapturedStderr();
    std::vector<std::string> expected = {"", std::string(43, '_'), "a", "b", "c", "", std::string(43, '_'), "d"};
    EXPECT_EQ(ErrorForm_Memo, expected);
}

TEST_F(ErrorReportTest, SettingsChooseWindowLogAndFatality)
{
    ErrorReport_SetForm(Form_Counting);
    Game_Settings.DisplayErrors = false;
    Game_Settings.WriteErrorLog = true;
    // Form_Counting would answer Abort, so the later checks of g_shown and Code_Aborting prove
    // that the window was bypassed, not merely ignored.
    Code_ReportError("only logged", false);
    Code_ReportError("line1\r\nline2", false);
    EXPECT_EQ(g_shown, 0);
    EXPECT_FALSE(Code_Aborting);
    // Each entry ends with three CR LF pairs, and the second report appends to the first.
    EXPECT_EQ(Log(), "only logged\r\n\r\n\r\nline1\r\nline2\r\n\r\n\r\n");

    Game_Settings.DisplayErrors = true;
    // Turns an error reported as non-fatal into a fatal one: the window is told that ignoring is
    // not allowed, and the game ends.
    Game_Settings.AbortOnAllErrors = true;
    Code_ReportError("now fatal", false);
    EXPECT_EQ(g_shown, 1);
    EXPECT_FALSE(g_lastAllowIgnore);
    EXPECT_TRUE(Code_Aborting);
    EXPECT_EQ(g_endGame, 1);
}

TEST_F(ErrorReportTest, LogIsRecreatedOnceAProgramRun)
{
    Game_Settings.DisplayErrors = false;
    Game_Settings.WriteErrorLog = true;
    {
        std::FILE* f = std::fopen("game_errors.log", "wb");
        std::fputs("old contents", f);
        // Closing flushes the old text to disk before the reporter opens the same file, so its
        // absence afterwards shows that it was replaced.
        std::fclose(f);
    }
    Code_ReportError("new", false);
    EXPECT_EQ(Log(), "new\r\n\r\n\r\n");
}

TEST_F(ErrorReportTest, ActionErrorPrefixes)
{
    Game_Settings.DisplayErrors = false;
    g_place = RErrorPlace{1, 3, 2, 0};
    Code_ReportActionError("msg", false);
    EXPECT_EQ(Code_ErrorLast, "ERROR in\r\naction number 2\r\nof End Step Event\r\nfor object obj_ball:\r\n\r\nmsg");
    // Kind 100000 marks a time line instead of an event: 30 is then the time step and 2 the time
    // line index.
    g_place = RErrorPlace{1, 100000, 30, 2};
    Code_ReportActionError("msg", false);
    EXPECT_EQ(Code_ErrorLast, "ERROR in\r\naction number 2\r\nat time step 30\r\nof time line tl_intro:\r\n\r\nmsg");
    // Objects 5 and 7 have no name, so both show as <undefined>. This fatal case has to come last,
    // because reports made while aborting are dropped.
    g_place = RErrorPlace{0, 4, 5, 7};
    Code_ReportActionError("boom", true);
    EXPECT_EQ(Code_ErrorLast,
              "FATAL ERROR in\r\naction number 1\r\nof Collision Event with object <undefined>\r\nfor object "
              "<undefined>:\r\n\r\nboom");
    EXPECT_TRUE(Code_Aborting);
}

TEST_F(ErrorReportTest, ExecuteShowErrorReportsAndClears)
{
    Game_Settings.DisplayErrors = false;
    g_place = RErrorPlace{0, 0, 0, 0};
    // Reading a variable that was never set still compiles, so the failure happens at run time,
    // inside Code_ExecuteShowError.
    CCode code("y = nope", false);
    ASSERT_TRUE(code.Compile());
    RFakeInstance* a = Add(0);
    RValue r;
    EXPECT_FALSE(Code_ExecuteShowError(AsInstance(a), AsInstance(a), code, r));
    EXPECT_FALSE(Code_ErrorFlag);
    // rfind with start 0 tests for a prefix, so the rest of the message, with its source line and
    // caret, is left open.
    EXPECT_EQ(Code_ErrorLast.rfind("ERROR in\r\naction number 1\r\nof Create Event\r\nfor object obj_ball:\r\n\r\n"
                                   "Error in code at line 1:",
                                   0),
              0u)
        << Code_ErrorLast;
}

TEST_F(ErrorReportTest, EventDisplayNames)
{
    // The number's meaning depends on the kind: an object index for collisions (4), a key code for
    // 5, 9 and 10, a trigger index for 11. Within kind 7, ranges have their own base: 25 is User
    // Defined 15, 47 is Outside View 7 and 50 is Boundary View 0. Numbers in a gap, such as mouse
    // 35, give <unknown>.
    const struct {
        int32_t kind, number;
        const char* name;
    } cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 0, " Step Event"},
        {3, 1, "Begin Step Event"},
        {3, 9, "<unknown> Step Event"},
        {4, 0, "Collision Event with object obj_ball"},
        {5, 65, "Keyboard Event for A-key Key"},
        {5, 13, "Keyboard Event for <Enter> Key"},
        {9, 100, "Key Press Event for Keypad 4 Key"},
        {10, 115, "Key Release Event for F4 Key"},
        {10, 200, "Key Release Event for <unknown> Key"},
        {6, 4, "Mouse Event for Left Pressed"},
        {6, 18, "Mouse Event for Joystick 1 Up"},
        {6, 28, "Mouse Event for Joystick 1 Button 8"},
        {6, 36, "Mouse Event for Joystick 2 Button 1"},
        {6, 35, "Mouse Event for <unknown>"},
        {6, 58, "Mouse Event for Glob Middle Released"},
        {6, 61, "Mouse Event for Mouse Wheel Down"},
        {7, 25, "Other Event: User Defined 15"},
        {7, 47, "Other Event: Outside View 7"},
        {7, 50, "Other Event: Boundary View 0"},
        {7, 30, "Other Event: Close Button"},
        {7, 31, "Other Event: <unknown>"},
        {8, 0, "Draw Event"},
        {11, 1, "Trigger Event: trig"},
        {11, 4, "Trigger Event: <Deleted>"},
        {12, 0, "<Unknown Event>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Event_GetDisplayName(c.kind, c.number), c.name);
}

}  // namespace
}  // namespace interptest
