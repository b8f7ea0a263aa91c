#include <gtest/gtest.h>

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

TEST(ProcessTest, StackTraceHasFrames)
{
    std::string trace = platform::StackTrace_Current();
    EXPECT_GE(std::count(trace.begin(), trace.end(), '\n'), 2);
}

}  // namespace
