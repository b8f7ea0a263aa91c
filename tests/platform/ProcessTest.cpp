#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"

#include "platform/Process.h"
#include "tests/support/Harness.h"

namespace {

TEST(ProcessTest, CommandLinesSplitAsWrittenByHand)
{
    using V = std::vector<std::string>;
    struct { const char* text; V args; } cases[] = {
        {"", V{}},
        {"a b  c", V{"a", "b", "c"}},
        {"\"two words\" x", V{"two words", "x"}},
        {"say \\\"hi\\\"", V{"say", "\"hi\""}},
        {"\"\"", V{""}},
        {"a;rm -rf /", V{"a;rm", "-rf", "/"}},  // no shell: separators are plain characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::CommandLine_Split(c.text), c.args) << c.text;
}

TEST(ProcessTest, ProgramsRunWithTheirArgumentsAndFolder)
{
    bvtest::TempDir dir;
    int pumps = 0;
    ASSERT_TRUE(platform::Process_Run("/bin/sh", {"-c", "pwd > out.txt; sleep 0.2", "ignored"}, dir.path(), true,
                                      [&] { ++pumps; }));
    EXPECT_EQ(bvtest::ReadTextFile(dir.File("out.txt")), dir.path() + "\n");
    EXPECT_GT(pumps, 0);
    EXPECT_FALSE(platform::Process_Run("/no/such/program", {}, "", true, nullptr));
}

// The opener is found in PATH; a stand-in records what it was given.
TEST(ProcessTest, ShellOpenNeverHandsTheOpenerAnOption)
{
    bvtest::TempDir dir;
    const std::string opener = dir.File("xdg-open");
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + dir.File("args.txt") + "\"\n";
    ASSERT_TRUE(platform::File_WriteAll(opener, script.data(), script.size()));
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    auto oldPath = platform::Env_Get("PATH");
    setenv("PATH", (dir.path() + ":" + oldPath.value_or("/usr/bin:/bin")).c_str(), 1);
    struct Case {
        const char* target;
        const char* given;
    };
    const Case cases[] = {
        {"-x", "./-x"},
        {"--help", "./--help"},
        {"http://example.invalid/a b", "http://example.invalid/a b"},
        {"/tmp/doc.txt", "/tmp/doc.txt"},
    };
    // A document with execute bits that is no program goes to the opener all the same.
    const std::string doc = dir.File("notes.txt");
    ASSERT_TRUE(platform::File_WriteAll(doc, "plain words", 11));
    ASSERT_EQ(chmod(doc.c_str(), 0755), 0);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({doc.c_str(), doc.c_str()});
    for (const Case& c : all) {
        std::remove(dir.File("args.txt").c_str());
        ASSERT_TRUE(platform::Shell_Open(c.target, {"ignored"}, dir.path())) << c.target;
        std::string got;
        // The opener runs on its own; a bound of minutes is for an opener that never writes.
        for (int i = 0; i < 12000 && got.empty(); ++i) {
            usleep(10 * 1000);
            got = bvtest::ReadTextFile(dir.File("args.txt"));
        }
        EXPECT_EQ(got, std::string(c.given) + "\n") << c.target;
    }
    setenv("PATH", oldPath.value_or("").c_str(), 1);
    EXPECT_FALSE(platform::Shell_Open("", {}, ""));
}

// Children started without waiting are collected by their own ids: a child that some
// other code waits for is still there for it.
TEST(ProcessTest, StartingWithoutWaitingTakesNoOtherChild)
{
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0)
        _exit(7);
    // Once it has ended, it waits to be collected (looked at, not collected, here).
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOWAIT), 0);
    ASSERT_TRUE(platform::Process_Run("/bin/true", {}, "", false, nullptr));
    ASSERT_TRUE(platform::Process_Run("/bin/true", {}, "", false, nullptr));
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

TEST(ProcessTest, StackTraceHasFrames)
{
    std::string trace = platform::StackTrace_Current();
    EXPECT_GE(std::count(trace.begin(), trace.end(), '\n'), 2);
}

}  // namespace
