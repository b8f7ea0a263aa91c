/*
 * Hands an exception straight to the runner's handler with tracing on: the trace log must open
 * with its message and a stack heading, and the error stream must show the message too.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Trace.h"
#include "runner/Runner.h"
#include "tests/support/Harness.h"

namespace {

TEST(RunnerFrameTest, UnhandledExceptionsAreTracedWithTheStack)
{
    bvtest::TempDir dir;
    Trace_SetLogPath(dir.File("Trace.log"));
    Run_TraceOn = true;
    testing::internal::CaptureStderr();
    KXExceptionHandler(std::runtime_error("boom"));
    std::string shown = testing::internal::GetCapturedStderr();
    Run_TraceOn = false;
    Trace_SetLogPath("");
    std::string log = bvtest::ReadTextFile(dir.File("Trace.log"));
    EXPECT_EQ(log.rfind("Unhandled Exception - boom\nStack Trace\n", 0), 0u) << log;
    // The message and the heading take 2 line ends, so a count above 3 asks for at least two more
    // lines below them.
    EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 3);
    EXPECT_NE(shown.find("boom"), std::string::npos);
}

}  // namespace
