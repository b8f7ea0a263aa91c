// What a pending room change or control code does to the step, the frame and the game.
#include <gtest/gtest.h>

#include "runner/Game.h"
#include "runner/RoomChange.h"
#include "tests/loop/LoopGames.h"
#include "world/Instance.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

using Lines = std::vector<std::string>;

// One object "actor" whose events run the given code; one instance of it in room 0
// ("one") and another room "two".
class PendingCodeTest : public testing::Test {
protected:
    void Play(const std::vector<REventCode>& events)
    {
        auto object = std::make_unique<CObject>();
        for (const REventCode& e : events)
            object->CreateEvent(e.kind, e.number)->AddCodeAction(e.code);
        Play(std::move(object));
    }
    void Play(std::unique_ptr<CObject> object)
    {
        GameDescription& g = h.Game();
        const int actor = g.world.AddObject("actor", std::move(object));
        CRoom one = MakeRoom();
        Writer_PlaceInstance(one, 0, 0, actor, 100001);
        g.world.AddRoom("one", std::move(one));
        g.world.AddRoom("two", MakeRoom());
        ASSERT_TRUE(h.Load()) << h.LoadMessages();
        h.Start();
    }

    GameHarness h;
};

TEST_F(PendingCodeTest, LaterActionsAndPhasesDoNotRunAndTheFrameIsNotPresented)
{
    auto object = std::make_unique<CObject>();
    CEvent* step = object->CreateEvent(kEventStep, kStepNormal);
    step->AddCodeAction("harness_trace(\"first\"); harness_pending(1)");
    step->AddCodeAction("harness_trace(\"second\")");
    object->CreateEvent(kEventStep, kStepEnd)->AddCodeAction("harness_trace(\"end step\")");
    Play(std::move(object));
    h.Step(1);
    EXPECT_EQ(h.Trace(), (Lines{"first"}));
    EXPECT_EQ(h.FramesPresented(), 0);
    EXPECT_EQ(Run_CurrentRoomIndex, 1);
    EXPECT_EQ(Run_PendingCode, kPendingNone);
    // The step that asked stopped after its phase, so it was not counted.
    EXPECT_EQ(Run_StepCount, 0);
    h.Step(2);
    EXPECT_EQ(h.FramesPresented(), 2);
    EXPECT_EQ(Run_StepCount, 2);
}

TEST_F(PendingCodeTest, ARoomChangeAskedForInRoomEndIsIgnored)
{
    Play({{kEventStep, kStepNormal, "harness_pending(1)"},
          {kEventOther, kOtherRoomEnd, "harness_trace(\"room end\"); harness_pending(0)"}});
    h.Step(1);
    EXPECT_EQ(h.Trace(), (Lines{"room end"}));
    EXPECT_EQ(Run_CurrentRoomIndex, 1);
    EXPECT_EQ(Run_PendingCode, kPendingNone);
}

TEST_F(PendingCodeTest, AFatalErrorInRoomEndIsKept)
{
    Play({{kEventStep, kStepNormal, "harness_pending(-100)"},
          {kEventOther, kOtherGameEnd, "harness_trace(\"game end\"); harness_pending(-400)"},
          {kEventOther, kOtherRoomEnd, "harness_trace(\"room end\"); harness_pending(-400)"}});
    h.Step(1);
    EXPECT_FALSE(h.Running());
    // Ending the game ran room end, whose fatal error stopped the game end events.
    EXPECT_EQ(h.Trace(), (Lines{"room end"}));
    EXPECT_EQ(Run_PendingCode, kPendingAbort);
}

TEST_F(PendingCodeTest, EndingTheGameRunsRoomEndAndGameEndAndLeavesNoRoom)
{
    Play({{kEventStep, kStepNormal, "harness_trace(\"step\"); harness_pending(-100)"},
          Traces(kEventOther, kOtherGameEnd, "game end"),
          Traces(kEventOther, kOtherRoomEnd, "room end")});
    h.Step(5);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(h.Trace(), (Lines{"step", "room end", "game end"}));
    EXPECT_EQ(Run_CurrentRoom, nullptr);
    EXPECT_TRUE(Run_RoomStates.empty());
    // A step without a room does nothing at all.
    Game_Step();
    EXPECT_EQ(Run_StepCount, 0);
}

TEST_F(PendingCodeTest, RestartResetsScoreAndLivesButKeepsHealth)
{
    Play({{kEventCreate, 0, "harness_trace(\"create\")"},
          {kEventOther, kOtherGameStart, "harness_trace(\"game start\")"},
          {kEventOther, kOtherGameEnd, "harness_trace(\"game end\")"}});
    h.Step(3);
    Game_Score = 70;
    Game_Lives = 2;
    Game_Health = 20;
    Game_Restart();
    // A code pending when the loop is entered is handled before its first step.
    h.Step(1);
    EXPECT_TRUE(h.Running());
    EXPECT_EQ(Game_Score, 0);
    EXPECT_EQ(Game_Lives, -1);
    EXPECT_EQ(Game_Health, 20);
    EXPECT_EQ(Run_StepCount, 1);
    EXPECT_EQ(h.Trace(), (Lines{"create", "game start", "game end", "create", "game start"}));
    EXPECT_NE(h.InstanceById(100001), nullptr);
}

TEST_F(PendingCodeTest, AnObjectWithoutSpriteEndsItsAnimationEveryStep)
{
    Play({Traces(kEventOther, kOtherAnimationEnd, "animation end")});
    h.Step(3);
    EXPECT_EQ(h.Trace(), (Lines{"animation end", "animation end", "animation end"}));
    // Its image index stays 3 (nothing is subtracted from an image count of 0).
    EXPECT_EQ(h.InstanceById(100001)->i_imageindex, 3);
}

TEST_F(PendingCodeTest, PausedGamesStepOneIterationAtATimeAndResume)
{
    Play({{kEventStep, kStepNormal, "harness_trace(\"step\")"}});
    Run_Paused = true;
    Game_StepPaused();
    Game_StepPaused();
    EXPECT_EQ(h.Trace(), (Lines{"step", "step"}));
    h.Step(1);
    EXPECT_EQ(h.Trace().size(), 3u);
    EXPECT_FALSE(Run_Paused);
    Game_Pause();
    Game_Stop();
    EXPECT_FALSE(Run_Running);
    EXPECT_FALSE(Run_Paused);
    EXPECT_EQ(Run_CurrentRoom, nullptr);
}

TEST_F(PendingCodeTest, ALoadRequestLoadsNothingAndTheGameGoesOn)
{
    Play({{kEventStep, kStepNormal, "harness_trace(\"step\")"}});
    Run_LoadFileName = "nothing.sav";
    Run_PendingCode = kPendingLoadGame;
    h.Step(2);
    EXPECT_TRUE(h.Running());
    EXPECT_EQ(Run_PendingCode, kPendingNone);
    EXPECT_EQ(h.Trace(), (Lines{"step", "step"}));
}

}  // namespace
}  // namespace bvtest
