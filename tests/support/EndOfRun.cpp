// Every suite that can start the window system ends it after its last test, before the leak
// check at exit stops the process to look at it: a thread still running then (the window
// system's timer, the GL driver's) can crash the check's tracer, which reports a passed test
// as failed.
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace {
class EndOfRun final : public ::testing::Environment {
public:
    void TearDown() override { platform::Video_Quit(); }
};

[[maybe_unused]] ::testing::Environment* const g_endOfRun = ::testing::AddGlobalTestEnvironment(new EndOfRun);
}  // namespace
