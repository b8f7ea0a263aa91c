// Whole games packed and played headless that read the keyboard from code: a player
// moved only by keyboard_check in its step event, and keys the game itself sends
// reaching its key events.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/GameHarness.h"
#include "world/Event.h"
#include "world/Instance.h"

namespace bvtest {
namespace {

constexpr int32_t kPlayerId = 100001;

// Right and left move 4 a step while held; Up jumps 10 once per press, and its
// release is noted; no other event of the object reads the keyboard.
void DescribeWalker(GameDescription& game)
{
    const int player = AddObject(game, "player",
                                 {
                                     {kEventStep, 0,
                                      "if keyboard_check(vk_right) x += 4\n"
                                      "if keyboard_check(vk_left) x -= 4\n"
                                      "if keyboard_check_pressed(vk_up) y -= 10\n"
                                      "if keyboard_check_released(vk_up) harness_trace('up released')\n"
                                      "if keyboard_check(vk_nokey) harness_trace('still')"},
                                 });
    CRoom room = MakeRoom();
    Writer_PlaceInstance(room, 100, 100, player, kPlayerId);
    game.world.AddRoom("level", room);
}

TEST(KeyboardCheckGameTest, HeldKeysMoveThePlayerStepByStep)
{
    GameHarness h;
    DescribeWalker(h.Game());
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(1);
    CInstance* player = h.InstanceById(kPlayerId);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(h.Trace(), (std::vector<std::string>{"still"}));
    h.ClearTrace();

    ASSERT_TRUE(h.InjectKey(platform::kVkRight, true));
    h.Step(3);
    EXPECT_DOUBLE_EQ(player->i_x, 112);
    // Auto-repeat keeps it held; letting go stops it before the next step.
    ASSERT_TRUE(h.InjectKey(platform::kVkRight, true, true));
    h.Step(1);
    EXPECT_DOUBLE_EQ(player->i_x, 116);
    ASSERT_TRUE(h.InjectKey(platform::kVkRight, false));
    h.Step(2);
    EXPECT_DOUBLE_EQ(player->i_x, 116);

    // Both arrows at once cancel out.
    ASSERT_TRUE(h.InjectKey(platform::kVkLeft, true));
    ASSERT_TRUE(h.InjectKey(platform::kVkRight, true));
    h.Step(2);
    EXPECT_DOUBLE_EQ(player->i_x, 116);
    ASSERT_TRUE(h.InjectKey(platform::kVkRight, false));
    h.Step(1);
    EXPECT_DOUBLE_EQ(player->i_x, 112);
    ASSERT_TRUE(h.InjectKey(platform::kVkLeft, false));
    h.ClearTrace();

    // Held for three steps, Up jumps once; pressed and let go between two steps, it
    // jumps and is released in the same step.
    ASSERT_TRUE(h.InjectKey(platform::kVkUp, true));
    h.Step(3);
    EXPECT_DOUBLE_EQ(player->i_y, 90);
    EXPECT_EQ(h.Trace(), std::vector<std::string>{});
    ASSERT_TRUE(h.InjectKey(platform::kVkUp, false));
    h.Step(1);
    EXPECT_EQ(h.Trace(), (std::vector<std::string>{"up released", "still"}));
    h.ClearTrace();
    ASSERT_TRUE(h.InjectKey(platform::kVkUp, true));
    ASSERT_TRUE(h.InjectKey(platform::kVkUp, false));
    h.Step(1);
    EXPECT_DOUBLE_EQ(player->i_y, 80);
    EXPECT_EQ(h.Trace(), (std::vector<std::string>{"up released", "still"}));
    EXPECT_EQ(h.Errors(), std::vector<std::string>{});
}

// At step 2 the game sends K down, at step 4 up; its key events see the key as they
// see the player's, from the next step on (keyboard events run before key presses).
TEST(KeyboardCheckGameTest, KeysTheGameSendsReachItsKeyEvents)
{
    GameHarness h;
    const int sender = AddObject(h.Game(), "sender",
                                 {
                                     {kEventCreate, 0, "n = 0"},
                                     {kEventStep, 0,
                                      "n += 1\n"
                                      "if n == 2 keyboard_key_press(ord('K'))\n"
                                      "if n == 4 keyboard_key_release(ord('K'))"},
                                     Traces(kEventKeyPress, 'K', "K pressed"),
                                     Traces(kEventKeyboard, 'K', "K held"),
                                     Traces(kEventKeyRelease, 'K', "K released"),
                                 });
    CRoom room = MakeRoom();
    Writer_PlaceInstance(room, 0, 0, sender, kPlayerId);
    h.Game().world.AddRoom("level", room);
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(6);
    EXPECT_EQ(h.Trace(), (std::vector<std::string>{"K held", "K pressed", "K held", "K released"}));
    EXPECT_EQ(h.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bvtest
