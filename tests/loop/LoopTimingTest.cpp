// The rhythm of the loop on the harness's clock: each step begins one step length after
// the one before, a room speed below 1 becomes 1, and a late step is not caught up.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/loop/LoopGames.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

// The begin step traces the clock; the normal step of step `late` spends `cost`
// microseconds more.
void Play(GameHarness& h, int32_t speed, int late = 0, int cost = 0)
{
    GameDescription& g = h.Game();
    const std::string spend =
        "n += 1; if (n == " + std::to_string(late) + ") harness_spend(" + std::to_string(cost) + ")";
    const int clock = AddObject(g, "clock",
                                {{kEventCreate, 0, "n = 0"},
                                 {kEventStep, kStepBegin, "harness_trace(harness_now())"},
                                 {kEventStep, kStepNormal, spend}});
    CRoom room = MakeRoom(speed);
    Writer_PlaceInstance(room, 0, 0, clock, 100001);
    g.world.AddRoom("room", std::move(room));
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
}

// The clock at the begin of each step, in microseconds from the loop's start.
std::vector<int64_t> StepStarts(const GameHarness& h)
{
    std::vector<int64_t> starts;
    for (const std::string& line : h.Trace())
        starts.push_back(std::atoll(line.c_str()));
    return starts;
}

struct SpeedCase {
    int32_t speed;
    int64_t length;
};

TEST(LoopTimingTest, StepsFollowTheRoomSpeed)
{
    const SpeedCase cases[] = {{30, 33333}, {60, 16666}, {1, 1000000}, {0, 1000000}, {-5, 1000000}, {1000, 1000},
                               {3000, 333}};
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.speed);
        GameHarness h;
        Play(h, c.speed);
        h.Step(4);
        EXPECT_EQ(StepStarts(h), (std::vector<int64_t>{0, c.length, 2 * c.length, 3 * c.length}));
        ASSERT_NE(Run_CurrentRoom, nullptr);
        EXPECT_EQ(Run_CurrentRoom->r_speed, c.speed < 1 ? 1 : c.speed);
    }
}

struct LateCase {
    const char* name;
    int cost;
    std::vector<int64_t> starts;
};

TEST(LoopTimingTest, ALateStepRestartsTheRhythmFromItsEnd)
{
    // The third step costs the given time: within its budget the rhythm holds; beyond
    // it no wait follows and the next step's budget counts from its end.
    const LateCase cases[] = {
        {"within", 20000, {0, 33333, 66666, 99999, 133332}},
        {"exactly", 33333, {0, 33333, 66666, 99999, 133332}},
        {"late", 50000, {0, 33333, 66666, 116666, 149999}},
        {"very late", 2500000, {0, 33333, 66666, 2566666, 2599999}},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        Play(h, 30, 3, c.cost);
        h.Step(5);
        EXPECT_EQ(StepStarts(h), c.starts);
    }
}

TEST(LoopTimingTest, FpsCountsTheStepsOfTheLastWholeSecond)
{
    GameHarness h;
    Play(h, 30);
    h.Step(30);
    EXPECT_EQ(Run_Fps, 0);
    // The loop starts its clock again when it is entered again.
    h.Step(31);
    EXPECT_EQ(Run_Fps, 30);
}

TEST(LoopTimingTest, TheWaitSleepsTheBulkAndSpinsTheRest)
{
    GameHarness h;
    Play(h, 30);
    h.Step(3);
    EXPECT_EQ(h.Clock().slept, 3 * 32000);
    EXPECT_EQ(h.Clock().pumps, 3 * 1333);
}

}  // namespace
}  // namespace bvtest
