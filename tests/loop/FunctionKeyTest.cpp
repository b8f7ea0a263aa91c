// The function keys the step looks at before its events, each as the settings allow.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Settings.h"
#include "runner/Game.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/Harness.h"
#include "world/InputEvents.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

struct KeyCase {
    const char* name;
    int32_t key;
    bool allowed;
    int32_t pending;   // the pending code afterwards
    int32_t lastKey;   // the last key afterwards
};

class FunctionKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(FunctionKeyTest, IsHandledOnlyWhenTheSettingsAllowIt)
{
    const KeyCase& c = GetParam();
    // F5 and F9 write into the working folder; keep that out of the tree the tests run in.
    TempDir folder;
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    GameHarness h;
    h.Game().world.AddRoom("room", MakeRoom());
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    RGameSettings& s = Game_Settings;
    s.KeyEsc = s.KeyF1 = s.KeyF4 = s.KeyF5F6 = s.KeyF9 = c.allowed;
    IO_SetKeyboardLastKey(c.key);
    Game_HandleFunctionKeys();
    EXPECT_EQ(Run_PendingCode, c.pending);
    EXPECT_EQ(IO_GetKeyboardLastKey(), c.lastKey);
    std::filesystem::current_path(before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FunctionKeyTest,
    testing::Values(KeyCase{"EscEndsTheGame", 27, true, kPendingEndGame, 0},
                    KeyCase{"EscNotAllowed", 27, false, kPendingNone, 27},
                    KeyCase{"F1", 112, true, kPendingNone, 0},
                    KeyCase{"F5TakesTheKey", 116, true, kPendingNone, 0},
                    KeyCase{"F6TakesTheKey", 117, true, kPendingNone, 0},
                    KeyCase{"F5NotAllowed", 116, false, kPendingNone, 116},
                    KeyCase{"F9WithoutDeviceWritesNothing", 120, true, kPendingNone, 0},
                    KeyCase{"OtherKey", 65, true, kPendingNone, 65}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace bvtest
