// A whole game played headless in which an instance moves only through its built-in
// variables: speed and direction set its motion, an alarm takes its last life, and the
// no-more-lives event stops it and writes the score, the room speed and the caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/StepEvents.h"
#include "tests/support/GameHarness.h"
#include "tools/writer/GameWriter.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace vartest {
namespace {

constexpr int32_t kAlarmZero = 0;
constexpr int32_t kOtherNoMoreLives = 6;

int AddMover(GameDescription& game)
{
    auto object = std::make_unique<CObject>();
    const struct {
        int32_t kind, number;
        const char* code;
    } events[] = {
        {kEventCreate, 0, "speed = 2; direction = 0; lives = 1; alarm[0] = 8;"},
        // Turns downwards once it has gone 10 pixels to the right.
        {kEventStep, kStepNormal, "if (x >= 10 && vspeed == 0) direction = 270;"},
        {kEventAlarm, kAlarmZero, "lives -= 1;"},
        {kEventOther, kOtherNoMoreLives,
         "speed = 0; score = x * 1000 + y; room_speed = 60; room_caption = 'over'; harness_trace('no more lives');"},
        {kEventStep, kStepEnd, "harness_trace(x, y, speed, lives);"},
    };
    for (const auto& e : events)
        object->CreateEvent(e.kind, e.number)->AddCodeAction(e.code);
    return game.world.AddObject("mover", std::move(object));
}

TEST(VariablesGameTest, AnInstanceMovesThroughItsBuiltinVariables)
{
    bvtest::GameHarness h;
    GameDescription& g = h.Game();
    const int mover = AddMover(g);
    CRoom room;
    room.r_speed = 30;
    Writer_PlaceInstance(room, 0, 0, mover, 100001);
    g.world.AddRoom("field", std::move(room));
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(10);

    const std::vector<std::string> expected = {
        "2 0 2 1", "4 0 2 1", "6 0 2 1", "8 0 2 1", "10 0 2 1",  // to the right
        "10 2 2 1", "10 4 2 1",                                  // turned downwards
        "no more lives", "10 4 0 0",                             // the alarm of step 8
        "10 4 0 0", "10 4 0 0",
    };
    EXPECT_EQ(h.Trace(), expected);
    EXPECT_EQ(Game_Score, 10004);
    ASSERT_NE(Run_CurrentRoom, nullptr);
    EXPECT_EQ(Run_CurrentRoom->r_speed, 60);
    EXPECT_EQ(Run_CurrentRoom->r_caption, "over");
    EXPECT_TRUE(h.Errors().empty()) << h.LastError();
}

}  // namespace
}  // namespace vartest
