// The order of one step, seen through the lines the events of a small game trace.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/StepEvents.h"
#include "tests/loop/LoopGames.h"
#include "world/Instance.h"
#include "world/RunState.h"
#include "world/TimeLine.h"

namespace bvtest {
namespace {

using Lines = std::vector<std::string>;

// Object "mover" reacts to every phase of the step. It starts at x 0 with a horizontal
// speed of 700, so only the motion takes it out of the 640-wide room and onto the wall
// placed at x 700. Object "doomed" marks itself in its end step, so its animation end
// (which would run every step, as it has no sprite) shows whether the removal came first.
class StepOrderTest : public testing::Test {
protected:
    void SetUp() override
    {
        GameDescription& g = h.Game();
        const int square = AddSquareSprite(g, "square", 16);
        mover = AddObject(g, "mover",
                          {{kEventCreate, 0, "harness_alarm(0, 1)"},
                           Traces(kEventStep, kStepBegin, "begin"),
                           Traces(kEventAlarm, 0, "alarm"),
                           Traces(kEventKeyboard, kKeyboardNoKey, "keyboard"),
                           Traces(kEventMouse, kMouseNoButton, "mouse"),
                           {kEventStep, kStepNormal, "harness_trace(\"step\", harness_x())"},
                           {kEventOther, kOtherOutside, "harness_trace(\"outside\", harness_x())"},
                           Traces(kEventCollision, 1, "collision"),
                           Traces(kEventStep, kStepEnd, "end"),
                           Traces(kEventDraw, 0, "draw"),
                           Traces(kEventOther, kOtherAnimationEnd, "animation")},
                          false, square);
        AddObject(g, "wall", {}, false, square);
        AddObject(g, "doomed", {{kEventStep, kStepEnd, "harness_remove()"}, Traces(kEventOther, kOtherAnimationEnd, "doomed animation")});
        auto line = std::make_unique<CTimeLine>();
        line->AddMoment(0);
        line->GetEvent(line->Find(0))->AddCodeAction("harness_trace(\"timeline\")");
        g.world.AddTimeLine("line", std::move(line));
        CRoom room = MakeRoom();
        Writer_PlaceInstance(room, 0, 0, mover, 100001);
        Writer_PlaceInstance(room, 700, 0, 1, 100002);
        Writer_PlaceInstance(room, 50, 50, 2, 100003);
        g.world.AddRoom("room", std::move(room));
        ASSERT_TRUE(h.Load()) << h.LoadMessages();
        h.Start();
        CInstance* m = h.InstanceById(100001);
        ASSERT_NE(m, nullptr);
        m->ChangeHspeed(700);
        m->i_timelineindex = 0;
        m->i_timelinerunning = true;
        h.ClearTrace();
    }

    GameHarness h;
    int mover = -1;
};

// The lines of `expected` that the run traced, in the expected order.
Lines InExpectedOrder(const Lines& expected, const Lines& traced)
{
    Lines kept;
    for (const std::string& line : expected)
        if (std::find(traced.begin(), traced.end(), line) != traced.end())
            kept.push_back(line);
    return kept;
}

TEST_F(StepOrderTest, OneStepRunsThePhasesInOrder)
{
    h.Step(1);
    const Lines expected{"begin", "timeline", "alarm", "keyboard", "mouse", "step 0", "outside 700",
                         "collision", "end", "draw", "animation"};
    // Keyboard, mouse and draw lines come from the input phases and the room drawing;
    // wherever they run, they must run in their place.
    EXPECT_EQ(h.Trace(), InExpectedOrder(expected, h.Trace()));
    for (const char* line : {"begin", "timeline", "alarm", "step 0", "outside 700", "collision", "end", "animation"})
        EXPECT_NE(std::find(h.Trace().begin(), h.Trace().end(), line), h.Trace().end()) << line;
    EXPECT_EQ(h.InstanceById(100003), nullptr);
    EXPECT_EQ(Run_StepCount, 1);
}

TEST_F(StepOrderTest, TheNextStepStartsFromTheSavedPreviousPosition)
{
    h.Step(2);
    CInstance* m = h.InstanceById(100001);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->i_xprevious, 700);
    EXPECT_EQ(m->i_x, 1400);
    // Alarm 0 fired once, in the first step, and then rests.
    EXPECT_EQ(std::count(h.Trace().begin(), h.Trace().end(), "alarm"), 1);
    EXPECT_EQ(m->GetAlarm(0), -1);
}

}  // namespace
}  // namespace bvtest
