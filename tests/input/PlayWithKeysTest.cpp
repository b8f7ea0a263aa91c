// A whole game played with injected keys, typing and the close button.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/GameHarness.h"
#include "world/Event.h"
#include "world/InputEvents.h"
#include "world/Instance.h"

namespace bvtest {
namespace {

// A player that counts its walk while Right is held, notes Space going down and up and
// Enter, and notes the close button.
void DescribeGame(GameDescription& game, bool closeAsEsc)
{
    game.settings.CloseAsEsc = closeAsEsc;
    const int player = AddObject(game, "player",
                                 {
                                     {kEventCreate, 0, "walked = 0"},
                                     {kEventKeyboard, platform::kVkRight, "walked += 4"},
                                     Traces(kEventKeyPress, platform::kVkSpace, "jump"),
                                     Traces(kEventKeyRelease, platform::kVkSpace, "land"),
                                     Traces(kEventKeyPress, platform::kVkReturn, "enter"),
                                     Traces(kEventOther, 30, "close"),
                                 });
    CRoom room = MakeRoom();
    Writer_PlaceInstance(room, 100, 100, player, 100001);
    game.world.AddRoom("level", room);
}

TEST(PlayWithKeysTest, HeldKeysMoveAndPressesRunOnce)
{
    GameHarness h;
    DescribeGame(h.Game(), true);
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(1);
    CInstance* player = h.InstanceById(100001);
    ASSERT_NE(player, nullptr);
    EXPECT_DOUBLE_EQ(h.Real(player, "walked"), 0);

    ASSERT_TRUE(h.InjectKey(platform::kVkRight, true));
    h.Step(3);
    EXPECT_DOUBLE_EQ(h.Real(player, "walked"), 12);
    // Auto-repeat is no new press: a held key let go before the step walks no more.
    ASSERT_TRUE(h.InjectKey(platform::kVkRight, true, true));
    ASSERT_TRUE(h.InjectKey(platform::kVkRight, false));
    h.Step(2);
    EXPECT_DOUBLE_EQ(h.Real(player, "walked"), 12);

    // Down and up between two steps: both events in the next step.
    ASSERT_TRUE(h.InjectKey(platform::kVkSpace, true));
    ASSERT_TRUE(h.InjectKey(platform::kVkSpace, false));
    h.Step(1);
    EXPECT_EQ(h.Trace(), (std::vector<std::string>{"jump", "land"}));

    h.ClearTrace();
    ASSERT_TRUE(h.InjectText("hi \xc3\xa9!"));
    ASSERT_TRUE(h.InjectKey(platform::kVkBackspace, true));
    ASSERT_TRUE(h.InjectKey(platform::kVkReturn, true));
    h.Step(1);
    EXPECT_EQ(h.Trace(), (std::vector<std::string>{"enter"}));
    EXPECT_EQ(IO_GetKeyboardString(), "hi \xc3\xa9");

    // The close button acts as Esc, which ends the game.
    ASSERT_TRUE(h.Running());
    ASSERT_TRUE(h.InjectClose());
    h.Step(2);
    EXPECT_FALSE(h.Running());
}

TEST(PlayWithKeysTest, CloseButtonRunsItsEventAndTheGameGoesOn)
{
    GameHarness h;
    DescribeGame(h.Game(), false);
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(1);
    ASSERT_TRUE(h.InjectClose());
    h.Step(2);
    EXPECT_TRUE(h.Running());
    EXPECT_EQ(h.Trace(), (std::vector<std::string>{"close"}));
}

}  // namespace
}  // namespace bvtest
