// Entering and leaving rooms: the order of the entry events, persistent rooms and
// persistent instances, and the errors of creation code.
#include <gtest/gtest.h>

#include "runner/RoomChange.h"
#include "script/VariableName.h"
#include "tests/loop/LoopGames.h"
#include "world/Instance.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

using Lines = std::vector<std::string>;

// Going to another room through the loop, which acts on a code pending when it is
// entered before its first step.
void GoTo(GameHarness& h, int32_t room)
{
    Run_PendingCode = room;
    h.Step(1);
}

TEST(RoomEntryTest, CreationCodeAndCreatePerInstanceThenGameStartRoomCodeAndRoomStart)
{
    GameHarness h;
    GameDescription& g = h.Game();
    const int thing = AddObject(g, "thing",
                                {{kEventCreate, 0, "harness_trace(\"create\", me)"},
                                 {kEventOther, kOtherGameStart, "harness_trace(\"game start\", me)"},
                                 {kEventOther, kOtherRoomStart, "harness_trace(\"room start\", me)"}});
    CRoom room = MakeRoom(30, false, "harness_trace(\"room code\")");
    Writer_PlaceInstance(room, 0, 0, thing, 100001, "me = 1; harness_trace(\"code\", me)");
    Writer_PlaceInstance(room, 0, 0, thing, 100002, "me = 2; harness_trace(\"code\", me)");
    g.world.AddRoom("first", std::move(room));
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    EXPECT_EQ(h.Trace(), (Lines{"code 1", "create 1", "code 2", "create 2", "game start 1", "game start 2",
                                "room code", "room start 1", "room start 2"}));
    EXPECT_EQ(Run_CurrentRoomIndex, 0);
    ASSERT_NE(Run_CurrentRoom, nullptr);
    EXPECT_EQ(Run_RoomStates.size(), 1u);
    EXPECT_EQ(Run_RoomStates[0].get(), Run_CurrentRoom);
}

// Room 0 "a" (persistent or not) holds a counter; room 1 "b" is empty. The game goes
// a -> b -> a.
class RevisitTest : public testing::TestWithParam<bool> {};

TEST_P(RevisitTest, PersistentRoomKeepsItsStateAndRunsOnlyRoomStart)
{
    const bool persistent = GetParam();
    GameHarness h;
    GameDescription& g = h.Game();
    const int counter = AddObject(g, "counter",
                                  {{kEventCreate, 0, "visits = 0; harness_trace(\"create\")"},
                                   {kEventOther, kOtherRoomStart, "visits += 1; harness_trace(\"room start\", visits)"},
                                   {kEventOther, kOtherRoomEnd, "harness_trace(\"room end\", visits)"}});
    CRoom a = MakeRoom(30, persistent, "harness_trace(\"room code\")");
    Writer_PlaceInstance(a, 10, 10, counter, 100001);
    g.world.AddRoom("a", std::move(a));
    g.world.AddRoom("b", MakeRoom());
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    GoTo(h, 1);
    EXPECT_EQ(Run_CurrentRoomIndex, 1);
    EXPECT_EQ(Run_RoomStates[0] != nullptr, persistent);
    GoTo(h, 0);
    EXPECT_EQ(Run_CurrentRoomIndex, 0);
    if (persistent)
        EXPECT_EQ(h.Trace(), (Lines{"create", "room code", "room start 1", "room end 1", "room start 2"}));
    else
        EXPECT_EQ(h.Trace(), (Lines{"create", "room code", "room start 1", "room end 1", "create", "room code",
                                    "room start 1"}));
    ASSERT_EQ(h.Instances().size(), 1u);
    EXPECT_EQ(h.Instances()[0]->i_id, 100001);
}

INSTANTIATE_TEST_SUITE_P(Persistence, RevisitTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Persistent" : "Plain"; });

// A persistent player goes from room "a" (persistent) to "b" and back.
class CarriedInstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        GameDescription& g = h.Game();
        player = AddObject(g, "player",
                           {{kEventCreate, 0, "lives_left = 3; harness_alarm(4, 50); harness_trace(\"create\")"},
                            {kEventOther, kOtherRoomStart, "harness_trace(\"room start\", lives_left)"}},
                           true);
        CRoom a = MakeRoom(30, true);
        Writer_PlaceInstance(a, 32, 48, player, 100007, "harness_trace(\"code\")");
        g.world.AddRoom("a", std::move(a));
        CRoom b = MakeRoom();
        Writer_PlaceInstance(b, 0, 0, player, 100020);
        g.world.AddRoom("b", std::move(b));
        ASSERT_TRUE(h.Load()) << h.LoadMessages();
        h.Start();
    }

    GameHarness h;
    int player = -1;
};

TEST_F(CarriedInstanceTest, KeepsItsIdVariablesAndAlarmsWithoutCreateOrCodeAgain)
{
    CInstance* before = h.InstanceById(100007);
    ASSERT_NE(before, nullptr);
    before->i_vars.SetVar(UserVariable_FindOrAdd("lives_left"), 0, Value_Real(2));
    before->SetAlarm(4, 40);
    GoTo(h, 1);
    CInstance* after = h.InstanceById(100007);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->i_x, 32);
    EXPECT_EQ(after->i_y, 48);
    EXPECT_EQ(h.Real(after, "lives_left"), 2);
    EXPECT_EQ(after->GetAlarm(4), 40);
    // Room "b"'s own player was created there, the carried one was not created again.
    EXPECT_EQ(h.Trace(), (Lines{"code", "create", "room start 3", "create", "room start 3", "room start 2"}));
    EXPECT_EQ(h.InstancesOf(player).size(), 2u);
}

TEST_F(CarriedInstanceTest, BackInAKeptRoomTheMarkedOriginalGoesAfterTheFirstStep)
{
    GoTo(h, 1);
    Room_Switch(0);
    // The kept state still holds the original, marked when its copy was carried away;
    // b's own player stays behind (it is persistent too, so it came along as well).
    int copies = 0;
    for (CInstance* i : h.Instances())
        copies += i->i_id == 100007 ? 1 : 0;
    EXPECT_EQ(copies, 2);
    h.Step(1);
    copies = 0;
    for (CInstance* i : h.Instances())
        copies += i->i_id == 100007 ? 1 : 0;
    EXPECT_EQ(copies, 1);
    ASSERT_NE(h.InstanceById(100007), nullptr);
    EXPECT_FALSE(h.InstanceById(100007)->i_marked);
}

// Back in the kept room, game code names the carried player by its id from the room
// start on: the id reaches the carried copy (moved to x 64 in room "b"), never the
// marked original (still at 32 until the first step frees it), nor nothing once it is
// freed. The watcher is room "a"'s own and stays behind, kept with the room.
TEST(CarriedIntoAKeptRoomTest, IsFoundByItsIdFromItsRoomStartOn)
{
    const std::string look = "harness_trace(moment, \"exists\", instance_exists(100007));"
                             "n = 0; with (100007) { other.n += 1; harness_trace(other.moment, \"with\", x) }"
                             "harness_trace(moment, \"with count\", n);"
                             "harness_trace(moment, \"x\", (100007).x);";
    GameHarness game;
    GameDescription& g = game.Game();
    const int carried = AddObject(g, "player", {}, true);
    const int watcher = AddObject(g, "watcher",
                                  {{kEventOther, kOtherRoomStart, "moment = \"room start\";" + look},
                                   {kEventStep, kStepNormal, "steps += 1; moment = \"step \" + string(steps);" + look},
                                   {kEventCreate, 0, "steps = 0"}});
    CRoom a = MakeRoom(30, true);
    Writer_PlaceInstance(a, 32, 48, carried, 100007);
    Writer_PlaceInstance(a, 0, 0, watcher, 100008);
    g.world.AddRoom("a", std::move(a));
    g.world.AddRoom("b", MakeRoom());
    ASSERT_TRUE(game.Load()) << game.LoadMessages();
    game.Start();
    // The kept room looks the id up in its first visit, so its table of ids is in use.
    ASSERT_NE(Run_CurrentRoom->FindInstance(100007), nullptr);
    GoTo(game, 1);
    ASSERT_EQ(Run_CurrentRoomIndex, 1);
    game.InstanceById(100007)->i_x = 64;
    game.ClearTrace();
    Room_Switch(0);
    game.Step(2);
    Lines expected;
    for (const char* moment : {"room start", "step 1", "step 2"})
        for (const char* line : {"exists 1", "with 64", "with count 1", "x 64"})
            expected.push_back(std::string(moment) + " " + line);
    EXPECT_EQ(game.Trace(), expected);
    EXPECT_EQ(game.Errors(), std::vector<std::string>{});
    CInstance* found = Run_CurrentRoom->FindInstance(100007);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->i_marked);
    EXPECT_EQ(found->i_x, 64);
}

struct CodeErrorCase {
    const char* name;
    const char* instanceCode;
    const char* roomCode;
    const char* errorStart;
};

class CreationCodeErrorTest : public testing::TestWithParam<CodeErrorCase> {};

TEST_P(CreationCodeErrorTest, IsReportedAndTheRoomStillStarts)
{
    const CodeErrorCase& c = GetParam();
    GameHarness h;
    GameDescription& g = h.Game();
    const int thing = AddObject(g, "thing", {Traces(kEventCreate, 0, "create"), Traces(kEventOther, kOtherRoomStart, "room start")});
    CRoom room = MakeRoom(30, false, c.roomCode);
    Writer_PlaceInstance(room, 0, 0, thing, 100005, c.instanceCode);
    g.world.AddRoom("hall", std::move(room));
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    testing::internal::CaptureStderr();
    h.Start();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(h.LastError().rfind(c.errorStart, 0), 0u) << h.LastError();
    EXPECT_GT(h.LastError().size(), std::string(c.errorStart).size());
    EXPECT_EQ(h.Trace(), (Lines{"create", "room start"}));
    EXPECT_TRUE(h.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CreationCodeErrorTest,
    testing::Values(
        CodeErrorCase{"InstanceCompile", "a = ", "", "COMPILATION ERROR in creation code for instance 100005 in room hall\r"},
        CodeErrorCase{"InstanceRun", "a = never_set + 1", "", "EXECUTION ERROR in creation code for instance 100005 in room hall\r"},
        CodeErrorCase{"RoomCompile", "", "b = ", "COMPILATION ERROR in creation code of room hall\r"},
        CodeErrorCase{"RoomRun", "", "b = never_set + 1", "EXECUTION ERROR in creation code of room hall\r"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace bvtest
