/*
 * Exercises the trace switch and log, then the life of the private temporary folder from creation
 * to removal. Both keep process-wide state (environment variables, Run_TraceOn, the log path, the
 * current temporary folder), so the tests put back what they change to keep later ones
 * independent. Real files in throwaway directories serve as evidence.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/TempFolder.h"
#include "core/Trace.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(TraceTest, SwitchNeedsExactlyOne)
{
    const char* argv[] = {"game"};
    struct { const char* value; bool on; } cases[] = {{"1", true}, {"01", false}, {"true", false}, {"1 ", false}, {"", false}};
    for (auto c : cases) {
        setenv("KXLOG_TRACE", c.value, 1);
        EXPECT_EQ(Trace_SwitchFromEnvironment(1, argv), c.on) << '"' << c.value << '"';
    }
    // An absent variable is a separate case from the empty one above, and removing it keeps the
    // last value from reaching later tests.
    unsetenv("KXLOG_TRACE");
    EXPECT_FALSE(Trace_SwitchFromEnvironment(1, argv));
}

TEST(TraceTest, ParameterIsFoundAnywhereTheLastIncluded)
{
    // With the variable gone, only the arguments can turn tracing on.
    unsetenv("KXLOG_TRACE");
    const char* last[] = {"game", "x", "--KXTrace"};
    EXPECT_TRUE(Trace_SwitchFromEnvironment(3, last));
    const char* first[] = {"game", "--KXTrace", "x"};
    EXPECT_TRUE(Trace_SwitchFromEnvironment(3, first));
    const char* wrongCase[] = {"game", "--kxtrace"};
    EXPECT_FALSE(Trace_SwitchFromEnvironment(2, wrongCase));
    // The first argument is the program's own name, so a match there does not count.
    const char* programOnly[] = {"--KXTrace"};
    EXPECT_FALSE(Trace_SwitchFromEnvironment(1, programOnly));
}

TEST(TraceTest, LinesAreAppendedOnlyWhileOn)
{
    bvtest::TempDir dir;
    std::string log = dir.File("Trace.log");
    Trace_SetLogPath(log);
    Run_TraceOn = false;
    Trace_Write("hidden");
    // While off, a write does not even create the log.
    EXPECT_FALSE(fs::exists(log));
    { std::ofstream(log) << "earlier run\n"; }
    Run_TraceOn = true;
    Trace_Write("one");
    Trace_Write("two");
    Run_TraceOn = false;
    EXPECT_EQ(bvtest::ReadTextFile(log), "earlier run\none\ntwo\n");
    // A log that cannot be written is ignored.
    Trace_SetLogPath(dir.File("missing/folder/Trace.log"));
    Run_TraceOn = true;
    Trace_Write("lost");
    Run_TraceOn = false;
    Trace_SetLogPath("");
}

TEST(TempFolderTest, MadePrivateAndRemovedWithItsContents)
{
    bvtest::TempDir base;
    ASSERT_TRUE(Temp_TryCreateDirectory(base.path()));
    std::string folder = Temp_GetDirectory();
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(base.path()));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(fs::path(folder).filename().string().rfind("bv_ttt_", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits, leaving 0700: access for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    fs::create_directories(folder + "/sub/deeper");
    std::ofstream(folder + "/sub/deeper/f.txt") << "x";
    std::string made = Temp_MakeFileName(".wav");
    EXPECT_EQ(fs::path(made).parent_path(), fs::path(folder));
    EXPECT_EQ(fs::path(made).extension(), ".wav");
    // Only a name is handed out; creating the file is left to the caller.
    EXPECT_FALSE(fs::exists(made));

    // A link inside that points outside is removed, never followed.
    bvtest::TempDir outside;
    std::ofstream(outside.File("keep.txt")) << "keep";
    fs::create_directory_symlink(outside.path(), folder + "/link");

    Temp_Remove();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(outside.File("keep.txt")));
    EXPECT_EQ(Temp_GetDirectory(), "");
    Temp_Remove();  // nothing made: nothing happens
}

TEST(TempFolderTest, TempdirFileNamesTheBaseAndFailuresFallBack)
{
    bvtest::TempDir program, base;
    // Only the first line names the base, and its Windows line ending must not become part of the
    // path.
    std::ofstream(program.File("tempdir.txt")) << base.path() << "\r\nignored\n";
    ASSERT_TRUE(Temp_Init(program.path()));
    EXPECT_EQ(fs::path(Temp_GetDirectory()).parent_path(), fs::path(base.path()));
    Temp_Remove();

    // A base that cannot be made falls back to /tmp.
    std::ofstream(program.File("tempdir.txt")) << "/proc/no-such-place\n";
    // Nobody can create directories under /proc, not even root, so this base fails whoever runs
    // the test.
    ASSERT_TRUE(Temp_Init(program.path()));
    EXPECT_EQ(fs::path(Temp_GetDirectory()).parent_path(), fs::path("/tmp"));
    Temp_Remove();
}

TEST(TempFolderTest, EnvironmentVariablesNameTheBase)
{
    bvtest::TempDir program, base;
    const char* saved = std::getenv("TEMP");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string savedValue = saved ? saved : "";
    setenv("TEMP", base.path().c_str(), 1);
    // This program folder has no tempdir.txt, so the environment decides.
    ASSERT_TRUE(Temp_Init(program.path()));
    EXPECT_EQ(fs::path(Temp_GetDirectory()).parent_path(), fs::path(base.path()));
    Temp_Remove();
    if (saved)
        setenv("TEMP", savedValue.c_str(), 1);
    else
        unsetenv("TEMP");
}

}  // namespace
