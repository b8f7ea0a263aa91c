// A whole game made only of actions, played headless: function actions in the objects'
// events (with relative flags, a question and alarms) move instances, create them and
// count the score.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "script/Function.h"
#include "tests/builtins/ActionCall.h"
#include "tests/support/GameHarness.h"
#include "tools/writer/WorldResources.h"
#include "world/Event.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

using bvtest::GameHarness;

void Add_Actions(CObject& object, int32_t kind, int32_t number, const std::vector<bvtest::RActionCall>& actions)
{
    bvtest::Event_AddActions(*object.CreateEvent(kind, number), actions);
}

class ActionGameTest : public ::testing::Test {
protected:
    void SetUp() override { Builtins_RegisterAll(); }
    void TearDown() override
    {
        GameHarness::Reset();
        Function_ResetTable();
    }
};

// A runner that starts at (100, 100), moves right at 4 a step, scores 10 every 5
// steps by its alarm, and keeps exactly one coin: when none is left it makes one where
// it stands. The coin falls at 2 a step; a second runner, made by the first one's
// create event 50 pixels lower, reverses and moves left.
TEST_F(ActionGameTest, InstancesMoveAndTheScoreCounts)
{
    GameHarness harness;
    GameDescription& game = harness.Game();

    auto coin = std::make_unique<CObject>();
    Add_Actions(*coin, kEventCreate, 0, {{"action_set_vspeed", {"2"}}});
    const int coinIndex = game.world.AddObject("coin", std::move(coin));

    auto helper = std::make_unique<CObject>();
    Add_Actions(*helper, kEventCreate, 0,
                {{"action_set_hspeed", {"4"}}, {"action_reverse_xdir", {}}, {"action_set_hspeed", {"1"}, true}});
    const int helperIndex = game.world.AddObject("helper", std::move(helper));

    auto runner = std::make_unique<CObject>();
    Add_Actions(*runner, kEventCreate, 0,
                {{"action_set_motion", {"0", "4"}},
                 {"action_set_alarm", {"5", "0"}},
                 {"action_set_score", {"0"}},
                 {"action_create_object", {std::to_string(helperIndex), "0", "50"}, true}});
    Add_Actions(*runner, kEventAlarm, 0, {{"action_set_score", {"10"}, true}, {"action_set_alarm", {"5", "0"}}});
    Add_Actions(*runner, kEventStep, 0,
                {{"action_if_number", {std::to_string(coinIndex), "0", "0"}, false, true},
                 {"action_create_object", {std::to_string(coinIndex), "0", "0"}, true}});
    const int runnerIndex = game.world.AddObject("runner", std::move(runner));

    CRoom room;
    room.r_speed = 30;
    Writer_PlaceInstance(room, 100, 100, runnerIndex, 100001);
    game.world.lastInstanceId = 100001;
    game.world.AddRoom("field", std::move(room));

    ASSERT_TRUE(harness.Load()) << harness.LoadMessages();
    constexpr int kSteps = 20;
    harness.Step(kSteps);
    EXPECT_EQ(harness.Errors(), std::vector<std::string>{}) << harness.LoadMessages();

    const auto runners = harness.InstancesOf(runnerIndex);
    ASSERT_EQ(runners.size(), 1u);
    EXPECT_DOUBLE_EQ(runners[0]->i_x, 100 + 4 * kSteps);
    EXPECT_DOUBLE_EQ(runners[0]->i_y, 100);

    const auto helpers = harness.InstancesOf(helperIndex);
    ASSERT_EQ(helpers.size(), 1u);
    EXPECT_DOUBLE_EQ(helpers[0]->i_hspeed, -3);
    EXPECT_DOUBLE_EQ(helpers[0]->i_x, 100 - 3 * kSteps);
    EXPECT_DOUBLE_EQ(helpers[0]->i_y, 150);

    // The one coin was made in the first step, at the runner's place then.
    const auto coins = harness.InstancesOf(coinIndex);
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_DOUBLE_EQ(coins[0]->i_x, 100);
    EXPECT_DOUBLE_EQ(coins[0]->i_y, 100 + 2 * kSteps);

    EXPECT_EQ(Game_Score, 10 * (kSteps / 5));
}

}  // namespace
