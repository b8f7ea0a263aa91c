// The miscellaneous built-ins that need no running game: library definitions and calls
// with their refusals, function addresses, global variables by name, debug messages,
// the application title and the clipboard.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/SecureMode.h"
#include "core/Settings.h"
#include "script/CodeError.h"
#include "script/DllFunction.h"
#include "script/Function.h"
#include "script/Variable.h"
#include "script/VariableName.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "windows/DebugMessage.h"

namespace bvtest {
namespace {

namespace fs = std::filesystem;

// Only the file name, as a game would write it; the folder is given separately in SetUp.
const std::string kLibrary = fs::path(BV_TEST_LIBRARY_PATH).filename().string();

// Gives each test an empty set of library definitions and fresh global variables, with secure mode
// off.
class MiscBuiltinsTest : public BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        DLL_Reset();
        // Tells the loader where the bare name in kLibrary is to be found.
        DLL_SetGameFolder(fs::path(BV_TEST_LIBRARY_PATH).parent_path().string());
        Variable_Init();
        Run_SecureMode = false;
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT leaves a test early, so settings switched on inside a
        // test are put back here and not at the test's end.
        Run_SecureMode = false;
        DLL_Reset();
        Variable_Init();
        Game_Settings.UninitializedAsZero = false;
        BuiltinsTest::TearDown();
    }
};

TEST_F(MiscBuiltinsTest, ExternalDefineChecksItsArguments)
{
    // After the library and export names, the fourth value is the result's kind (1 for a text),
    // the fifth the argument count, and one kind per argument follows. The second row announces
    // two arguments but gives one kind; the fourth has five arguments, one of them a text, where
    // five reals alone are accepted.
    const struct {
        std::vector<RValue> args;
        const char* error;  // "" when the definition succeeds
    } cases[] = {
        {{S(kLibrary), S("bv_r1r"), R(0), R(0), R(1), R(0)}, ""},
        {{S(kLibrary), S("bv_r1r"), R(0), R(0), R(2), R(0)}, "Wrong number of arguments to external_define()"},
        {{S(kLibrary), S("bv_r1r"), R(0), R(0)}, "Wrong number of arguments to external_define()"},
        {{S(kLibrary), S("bv_reals5"), R(0), R(0), R(5), R(0), R(0), R(1), R(0), R(0)},
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {{S(kLibrary), S("bv_reals5"), R(1), R(0), R(5), R(0), R(0), R(0), R(0), R(0)}, ""},
        {{S(kLibrary), S("no_such_export"), R(0), R(0), R(0)}, "Error defining an external function."},
        {{S("missing.dll"), S("bv_r0"), R(0), R(0), R(0)}, "Error defining an external function."},
    };
    for (const auto& c : cases) {
        ClearError();
        RValue id = Call("external_define", c.args);
        EXPECT_EQ(LastError(), c.error) << c.args[1].str;
        // Only a library or export that cannot be found is checked for the id -1. For refused
        // argument lists the message alone is checked.
        if (std::string(c.error).empty()) {
            EXPECT_GE(id.val, 0) << c.args[1].str;
        } else if (std::string(c.error) == "Error defining an external function.") {
            EXPECT_EQ(id.val, -1) << c.args[1].str;
        }
    }
}

TEST_F(MiscBuiltinsTest, DefinedFunctionsAreCalledByEveryForm)
{
    RValue plus = Call("external_define", {S(kLibrary), S("bv_r1r"), R(1), R(0), R(1), R(0)});
    // The general and the numbered call forms share the same ids, so one definition serves both.
    EXPECT_EQ(Call("external_call", {plus, R(41)}).val, 42);
    EXPECT_EQ(Call("external_call1", {plus, R(1)}).val, 2);

    // The numbered define forms list the argument kinds first and the result's kind last: text,
    // real, and a text result. external_define puts the result before the count.
    RValue text = Call("external_define2", {S(kLibrary), S("bv_s2sr"), R(1), R(0), R(1)});
    RValue r = Call("external_call2", {text, S("x"), R(2)});
    EXPECT_TRUE(Value_IsString(r));
    EXPECT_EQ(r.str, "s2sr x 2");
    EXPECT_EQ(Call("external_call0", {Call("external_define0", {S(kLibrary), S("bv_s0"), R(1)})}).str, "zero");
    RValue four = Call("external_define4", {S(kLibrary), S("bv_r4rsrs"), R(0), R(1), R(0), R(1), R(0)});
    EXPECT_EQ(Call("external_call4", {four, R(1), S("b"), R(2), S("d")}).val, 3);
    // The only kind given is the result's, because functions with more than four arguments take
    // reals alone.
    RValue eight = Call("external_define8", {S(kLibrary), S("bv_reals8"), R(0)});
    std::vector<RValue> args{eight};
    for (int k = 1; k <= 8; ++k)
        args.push_back(R(1));
    // 36 is 1 + 2 + ... + 8, whereas a plain sum of the eight ones would be 8.
    EXPECT_EQ(Call("external_call8", args).val, 36);

    // A call with another count than defined gives 0 and reports nothing.
    ClearError();
    EXPECT_EQ(Call("external_call", {plus, R(1), R(2)}).val, 0);
    EXPECT_EQ(LastError(), "");
    // The reason is kept in Code_ErrorMessage although the script gets no error.
    EXPECT_EQ(Code_ErrorMessage, kDllErrorWrongCount);

    Call("external_free", {S(kLibrary)});
    EXPECT_EQ(Call("external_call1", {plus, R(1)}).val, 0);
    // Freeing the library makes ids defined from it unusable, but they are still recognised: the
    // call fails with its own message instead of jumping into unloaded code.
    EXPECT_EQ(Code_ErrorMessage, kDllErrorFreed);
    // Defining the function again yields a working id.
    RValue again = Call("external_define1", {S(kLibrary), S("bv_r1r"), R(0), R(0)});
    EXPECT_EQ(Call("external_call1", {again, R(1)}).val, 2);
}

TEST_F(MiscBuiltinsTest, SecureModeRefusesEveryLibraryBuiltinButTheAddress)
{
    // Defined while secure mode is still off, so that the refused calls below have a real id to
    // work with.
    RValue plus = Call("external_define1", {S(kLibrary), S("bv_r1r"), R(0), R(0)});
    Run_SecureMode = true;
    const struct {
        const char* name;
        std::vector<RValue> args;
    } refused[] = {
        {"external_define", {S(kLibrary), S("bv_r0"), R(0), R(0), R(0)}},
        {"external_call", {plus, R(1)}},
        {"external_free", {S(kLibrary)}},
        {"external_define0", {S(kLibrary), S("bv_r0"), R(0)}},
        {"external_call1", {plus, R(1)}},
        {"external_define6", {S(kLibrary), S("bv_reals6"), R(0)}},
        {"external_call6", {plus, R(1), R(1), R(1), R(1), R(1), R(1)}},
    };
    // Compared after the loop to show that no refused define added an entry.
    const size_t defined = DllFunctions.size();
    for (const auto& c : refused) {
        ClearError();
        EXPECT_EQ(Call(c.name, c.args).val, 0) << c.name;
        EXPECT_EQ(LastError(), "In secure mode you cannot use DLLs") << c.name;
    }
    EXPECT_EQ(DllFunctions.size(), defined);
    // The handle is still set after the refused external_free, so the refusal came before any work
    // was done.
    EXPECT_NE(DllFunctions.back().dll_handle, nullptr);  // not freed
    ClearError();
    EXPECT_GT(Call("get_function_address", {S("external_call")}).val, 0);
    EXPECT_EQ(LastError(), "");
}

TEST_F(MiscBuiltinsTest, FunctionAddressIsTheWholeAddressOfTheHandler)
{
    int32_t id = -1;
    // ASSERT, because id stays at -1 on failure and must not be used as an index below.
    ASSERT_TRUE(Function_Resolve("string_length", id));
    const double address = Call("get_function_address", {S("string_length")}).val;
    EXPECT_EQ(address, static_cast<double>(reinterpret_cast<uintptr_t>(FunctionTable[static_cast<size_t>(id)].f_routine)));
    // A double holds whole numbers exactly up to 2^53. Converting back shows that no low bits of
    // the address were lost on the way.
    EXPECT_EQ(static_cast<uintptr_t>(address), reinterpret_cast<uintptr_t>(FunctionTable[static_cast<size_t>(id)].f_routine));
    EXPECT_EQ(Call("get_function_address", {S("no_such_function")}).val, -1);
}

TEST_F(MiscBuiltinsTest, GlobalVariablesByName)
{
    EXPECT_EQ(Call("variable_global_exists", {S("lives_left")}).val, 0);
    // Reading a name that was never set gives 0.
    EXPECT_EQ(Call("variable_global_get", {S("lives_left")}).val, 0);
    Call("variable_global_set", {S("lives_left"), R(3)});
    EXPECT_EQ(Call("variable_global_exists", {S("lives_left")}).val, 1);
    EXPECT_EQ(Call("variable_global_get", {S("lives_left")}).val, 3);
    Call("variable_global_array_set", {S("table"), R(7), S("seven")});
    Call("variable_global_array2_set", {S("grid"), R(2), R(5), R(25)});
    EXPECT_EQ(Call("variable_global_array_get", {S("table"), R(7)}).str, "seven");
    EXPECT_EQ(Call("variable_global_array2_get", {S("grid"), R(2), R(5)}).val, 25);
    // The cell of two indices is the one game code reaches as grid[2, 5].
    RValue cell;
    // Two indices share one flat range with 32000 cells to a row, so [2, 5] is cell 64005.
    ASSERT_TRUE(GlobalVariable_Get(Variable_Resolve("grid"), 2 * 32000 + 5, cell));
    EXPECT_EQ(cell.val, 25);

    // An index of 32000 in row 0 would land on the first cell of row 1, so it is refused. A
    // negative index gets the same message.
    for (double bad : {32000.0, -1.0}) {
        ClearError();
        EXPECT_EQ(Call("variable_global_array_get", {S("table"), R(bad)}).val, 0) << bad;
        EXPECT_EQ(LastError(), "Array index >= 32000") << bad;
        ClearError();
        Call("variable_global_array2_set", {S("grid"), R(0), R(bad), R(1)});
        EXPECT_EQ(LastError(), "Array index >= 32000") << bad;
    }
    // With this setting on, even a name that was never set counts as existing.
    Game_Settings.UninitializedAsZero = true;
    EXPECT_EQ(Call("variable_global_exists", {S("never_set")}).val, 1);
}

TEST_F(MiscBuiltinsTest, DebugMessagesShowWholeNumbersAndTwoDecimals)
{
    // The separator is the user's; this user's is the point.
    const char* savedLocale = std::getenv("LC_ALL");
    // Copied into a string, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = savedLocale ? savedLocale : "";
    setenv("LC_ALL", "C", 1);
    // Static so that the lambda can reach it without a capture. It outlives the test, hence the
    // clear before use.
    static std::vector<std::string> lines;
    lines.clear();
    Debug_SetMessageSink([](const std::string& line) { lines.push_back(line); });
    Call("show_debug_message", {R(3)});
    Call("show_debug_message", {R(2.5)});
    Call("show_debug_message", {R(-0.126)});
    Call("show_debug_message", {S("as it is")});
    // Taken out before the checks, so that later messages do not end up in this list.
    Debug_SetMessageSink(nullptr);
    if (savedLocale)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    // Two decimals are rounded and not cut, so -0.126 shows as -0.13; a text passes through
    // unchanged.
    const std::vector<std::string> expected = {"3", "2.50", "-0.13", "as it is"};
    EXPECT_EQ(lines, expected);
}

TEST_F(MiscBuiltinsTest, ThePriorityIsTheProcesss)
{
    // In a process of its own: the test's own priority stays as it is.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Call("set_program_priority", {R(-3)});
        // The child reports through its exit code: 0 when -3 has set the nice value to 19, the
        // lowest priority. _exit leaves without running the test program's own cleanup a second
        // time.
        _exit(getpriority(PRIO_PROCESS, 0) == 19 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Both conditions are needed, since a child killed by a signal has no valid exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(MiscBuiltinsTest, NoWindowNoHandle) { EXPECT_EQ(Call("window_handle").val, 0); }

TEST_F(MiscBuiltinsTest, TheTitleTakesTextsOnly)
{
    const std::string saved = Run_ApplicationTitle;
    Run_ApplicationTitle = "before";
    Call("set_application_title", {R(5)});
    // A real is ignored and not turned into the title "5".
    EXPECT_EQ(Run_ApplicationTitle, "before");
    Call("set_application_title", {S("after")});
    EXPECT_EQ(Run_ApplicationTitle, "after");
    Run_ApplicationTitle = saved;
}

TEST_F(MiscBuiltinsTest, TheClipboardKeepsAText)
{
    Call("clipboard_set_text", {S("copied \xC3\xA9")});
    EXPECT_EQ(Call("clipboard_has_text").val, 1);
    // The accented letter takes two bytes in UTF-8, so this shows that more than ASCII survives
    // the round trip.
    EXPECT_EQ(Call("clipboard_get_text").str, "copied \xC3\xA9");
    Call("clipboard_set_text", {S("")});
    // Setting an empty text counts as having no text.
    EXPECT_EQ(Call("clipboard_has_text").val, 0);
    EXPECT_EQ(Call("clipboard_get_text").str, "");
}

}  // namespace
}  // namespace bvtest
