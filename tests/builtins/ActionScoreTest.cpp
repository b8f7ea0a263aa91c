// The code, score, lives, health, caption, alarm, time-line, room and game actions.
#include <memory>
#include <vector>

#include "builtins/actions/ActionBuiltins.h"
#include "core/Settings.h"
#include "script/Script.h"
#include "tests/builtins/ActionFixtureTest.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "world/EventDispatch.h"
#include "world/Instance.h"
#include "world/RunState.h"

namespace actiontest {
namespace {

using bvtest::R;
using bvtest::S;

TEST_F(ActionTest, ScoreIsSetRoundedOrAdded)
{
    const struct {
        int32_t before;
        double value;
        bool relative;
        int32_t after;
    } cases[] = {{7, 2.5, false, 2}, {7, 3.5, false, 4}, {7, 2.5, true, 9}, {7, -10, true, -3}, {0, 1e300, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Game_Score = c.before;
        Act("action_set_score", {R(c.value)}, nullptr, c.relative);
        EXPECT_EQ(Game_Score, c.after);
    }
}

// The no-more-lives and no-more-health events (other 6 and 9) run for every instance.
class ActionLivesTest : public ActionTest {
protected:
    // The event code is attached before Prepare() and the instances are created after it, the
    // order kept by the other tests here that attach event code. Two instances exist so that a
    // test can tell an event sent to every instance from one sent only to the instance that acts.
    void SetUp() override
    {
        ActionTest::SetUp();
        const int32_t object = AddObject();
        AddCode(object, 7, 6, "note(\"lives\", id)");
        AddCode(object, 7, 9, "note(\"health\", id)");
        Prepare();
        m_first = Add(object);
        m_second = Add(object);
    }

    // Builds the text expected in Notes when both instances ran the event. note() puts a space
    // after each value, so ids 5 and 6 would give "lives 5 lives 6 " with the trailing space. The
    // first instance created must also be the first to run.
    std::string Both(const char* what) const
    {
        return std::string(what) + " " + std::to_string(m_first->i_id) + " " + what + " " +
               std::to_string(m_second->i_id) + " ";
    }

    // Also the acting instance in the tests below; m_second never acts and only receives the
    // event.
    CInstance* m_first = nullptr;
    CInstance* m_second = nullptr;
};

// The event needs a count above zero before and a count of zero or less after. Going from 3 to -2
// fires it, while 0 to -1 and 0 to 0 do not, so lives that have already run out do not fire it
// again. Setting -2.5 stores -2 because lives are rounded like the score.
TEST_F(ActionLivesTest, LivesRunOutOnlyWhenFallingFromAboveZero)
{
    const struct {
        int32_t before;
        double value;
        bool relative;
        int32_t after;
        bool event;
    } cases[] = {
        {1, -1, true, 0, true}, {3, 0, false, 0, true}, {3, -2.5, false, -2, true}, {3, 1, true, 4, false},
        {0, -1, true, -1, false}, {0, 0, false, 0, false}, {-1, 5, false, 5, false}, {3, -2, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.value));
        // Notes keeps growing across calls, so without this a row that expects no event would
        // still see the text of an earlier one.
        Notes.clear();
        Game_Lives = c.before;
        Act("action_set_life", {R(c.value)}, m_first, c.relative);
        EXPECT_EQ(Game_Lives, c.after);
        EXPECT_EQ(Notes, c.event ? Both("lives") : "");
    }
}

// The same crossing rule as for lives, but health is a double and is not rounded: 0.25 - 0.5 gives
// -0.25 and fires the event, and setting -0.5 is kept as -0.5.
TEST_F(ActionLivesTest, HealthRunsOutOnlyWhenFallingFromAboveZero)
{
    const struct {
        double before;
        double value;
        bool relative;
        double after;
        bool event;
    } cases[] = {
        {10, -10, true, 0, true},  {10, -0.5, false, -0.5, true}, {0.25, -0.5, true, -0.25, true},
        {10, 2.5, true, 12.5, false}, {0, -1, true, -1, false},   {-5, 50, false, 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.value));
        Notes.clear();
        Game_Health = c.before;
        Act("action_set_health", {R(c.value)}, m_first, c.relative);
        EXPECT_DOUBLE_EQ(Game_Health, c.after);
        EXPECT_EQ(Notes, c.event ? Both("health") : "");
    }
}

TEST_F(ActionTest, CaptionSettings)
{
    // The arguments are three pairs of a flag and a label, for score, lives and health in that
    // order. The flag 0.6 rounds to 1 and so shows the lives. A label is stored even when its flag
    // is 0, as "Shield: " shows.
    Act("action_set_caption", {R(1), S("Points: "), R(0.6), S("Ships: "), R(0), S("Shield: ")}, nullptr);
    EXPECT_TRUE(Game_ShowScoreAssigned);
    EXPECT_TRUE(Game_ShowScore);
    EXPECT_EQ(Game_CaptionScore, "Points: ");
    EXPECT_TRUE(Game_ShowLives);
    EXPECT_EQ(Game_CaptionLives, "Ships: ");
    EXPECT_FALSE(Game_ShowHealth);
    EXPECT_EQ(Game_CaptionHealth, "Shield: ");
    // Only exactly 1 (after rounding) shows a value.
    Act("action_set_caption", {R(2), S(""), R(0.4), S(""), R(1.2), S("")}, nullptr);
    EXPECT_FALSE(Game_ShowScore);
    EXPECT_FALSE(Game_ShowLives);
    EXPECT_TRUE(Game_ShowHealth);
}

// Scripts are numbered in the order they are added, which is why the tests call them as 0 and 1.
// The function returns void because ASSERT_TRUE requires it; a failed compile ends only this
// helper and the calling test goes on, marked as failed.
void AddScript(const std::string& name, const std::string& text)
{
    Scripts.Append(std::make_unique<CScript>(text), name);
    ASSERT_TRUE(Scripts.Get(Scripts.Count() - 1)->Compile());
}

// Always five arguments, never an argument-count error; the script's result comes back.
TEST_F(ActionTest, ExecuteScriptWithFiveArguments)
{
    // With the check switched on, scripts that name fewer or more than five arguments would show
    // an error if the action were held to it. The empty LastError() at the end proves that neither
    // script caused one.
    Game_Settings.CheckArgumentCount = true;
    const int32_t object = AddObject();
    Prepare();
    CInstance* self = Add(object);
    AddScript("uses_one", "note(argument_count, argument0, argument5); return argument0 * 2");
    AddScript("uses_seven", "note(argument6); return \"done\"");
    // The first value picks the script and the other five become argument0 to argument4, so
    // argument0 is 21 and the result is 42.
    const RValue twice = Act("action_execute_script", {R(0), R(21), R(2), R(3), R(4), R(5)}, self);
    EXPECT_EQ(twice.val, 42);
    const RValue text = Act("action_execute_script", {R(1), R(1), R(2), R(3), R(4), R(5)}, self);
    EXPECT_EQ(text.str, "done");
    // The first script notes "5 21 0 ": five arguments were passed, argument0 is 21, and
    // argument5, one past the last, reads as 0. The final "0 " is argument6 in the second script.
    EXPECT_EQ(Notes, "5 21 0 0 ");
    EXPECT_EQ(bvtest::LastError(), "");
}

TEST_F(ActionTest, ExecuteScriptReportsTheScriptsError)
{
    const int32_t object = AddObject();
    Prepare();
    CInstance* self = Add(object);
    // Adding a string to the real argument0 passes the compile that AddScript() insists on and
    // fails only when the script runs.
    AddScript("fails", "return argument0 + \"a\"");
    Act("action_execute_script", {R(0), R(0), R(0), R(0), R(0), R(0)}, self);
    EXPECT_NE(bvtest::LastError().find("In script fails:"), std::string::npos) << bvtest::LastError();
    // A missing script runs nothing, reports nothing and answers 0.
    bvtest::ClearError();
    const RValue none = Act("action_execute_script", {R(5), R(0), R(0), R(0), R(0), R(0)}, self);
    EXPECT_EQ(none.kind, kValueReal);
    EXPECT_EQ(none.val, 0);
    EXPECT_EQ(bvtest::LastError(), "");
}

// The search for an inherited event climbs past a parent that has none. The 1 after "grand" says
// that id equals other.id there, so the inherited code still runs with the child as both self and
// other. An orphan has nothing to inherit, and its call ends without a note.
TEST_F(ActionTest, InheritedRunsTheParentsEvent)
{
    const int32_t grand = AddObject();
    const int32_t parent = AddObject(grand);
    const int32_t child = AddObject(parent);
    const int32_t orphan = AddObject();
    // The parent has no user event 0 of its own: the grandparent's is found.
    AddCode(grand, 7, 10, "note(\"grand\", id == other.id)");
    AddCode(child, 7, 10, "note(\"child\"); action_inherited()");
    AddCode(orphan, 7, 10, "note(\"orphan\"); action_inherited()");
    Prepare();
    CInstance* c = Add(child);
    CInstance* o = Add(orphan);
    Event_PerformInstance(c, c, 7, 10);
    Event_PerformInstance(o, o, 7, 10);
    EXPECT_EQ(Notes, "child grand 1 orphan ");
}

// A relative call adds only to an alarm that is running: 10 + 30 gives 40, but from -1 the result
// is 30, not 29. Both the steps and the alarm number are rounded, so 2.5 steps on alarm 11.4 puts
// 2 in alarm 11.
TEST_F(ActionTest, AlarmsSetOrAddedWhileRunning)
{
    const int32_t object = AddObject();
    Prepare();
    CInstance* i = Add(object);
    const struct {
        int32_t before;
        double steps, alarm;
        bool relative;
        int32_t after;
    } cases[] = {{10, 30, 0, false, 30}, {10, 30, 0, true, 40}, {-1, 30, 0, true, 30}, {5, 2.5, 11.4, false, 2},
                 {0, 3, 0, true, 3}};
    for (const auto& c : cases) {
        // The rows use only alarm 0 and 11.4, so this is enough to find the slot the action should
        // reach after rounding.
        const int32_t alarm = c.alarm > 5 ? 11 : 0;
        i->SetAlarm(alarm, c.before);
        Act("action_set_alarm", {R(c.steps), R(c.alarm)}, i, c.relative);
        EXPECT_EQ(i->GetAlarm(alarm), c.after) << c.before << " " << c.steps;
    }
    // Alarms outside 0..11 are ignored.
    Act("action_set_alarm", {R(9), R(12)}, i);
    Act("action_set_alarm", {R(9), R(-1)}, i);
    // No row above leaves a 9 behind, so finding one in any slot would mean that an out-of-range
    // number had been mapped onto a real alarm.
    for (int k = 0; k < CInstance::kAlarmCount; ++k)
        EXPECT_NE(i->GetAlarm(k), 9);
}

TEST_F(ActionTest, TimeLineSettings)
{
    const int32_t object = AddObject();
    Prepare();
    CInstance* i = Add(object);
    // The arguments are index, position, a start flag and a loop flag. The start flag works
    // backwards: 1 leaves the time line standing and 0 sets it running. The position 2.5 is
    // rounded to 2.
    Act("action_timeline_set", {R(4), R(2.5), R(1), R(1)}, i);
    EXPECT_EQ(i->i_timelineindex, 4);
    EXPECT_DOUBLE_EQ(i->i_timelineposition, 2);
    EXPECT_FALSE(i->i_timelinerunning);
    EXPECT_TRUE(i->i_timelineloop);
    Act("action_timeline_set", {R(4), R(0), R(0), R(0)}, i);
    EXPECT_TRUE(i->i_timelinerunning);
    EXPECT_FALSE(i->i_timelineloop);
    Act("action_timeline_pause", {}, i);
    EXPECT_FALSE(i->i_timelinerunning);
    Act("action_timeline_start", {}, i);
    EXPECT_TRUE(i->i_timelinerunning);
    // Positions are rounded and speeds are not. The position becomes 2, then the relative 3.5
    // counts as 4 and gives 6, while a relative speed of 0.5 on the starting speed of 1 gives 1.5.
    Act("action_set_timeline_position", {R(2.5)}, i);
    EXPECT_DOUBLE_EQ(i->i_timelineposition, 2);
    Act("action_set_timeline_position", {R(3.5)}, i, true);
    EXPECT_DOUBLE_EQ(i->i_timelineposition, 6);
    Act("action_set_timeline_speed", {R(0.5)}, i, true);
    EXPECT_DOUBLE_EQ(i->i_timelinespeed, 1.5);
    Act("action_set_timeline_speed", {R(0.5)}, i);
    EXPECT_DOUBLE_EQ(i->i_timelinespeed, 0.5);
    Act("action_timeline_stop", {}, i);
    EXPECT_DOUBLE_EQ(i->i_timelineposition, 0);
    EXPECT_FALSE(i->i_timelinerunning);
    // Choosing a time line also starts it: the stop just before had cleared the running flag, and
    // nothing else sets it again.
    Act("action_set_timeline", {R(3), R(7)}, i);
    EXPECT_EQ(i->i_timelineindex, 3);
    EXPECT_DOUBLE_EQ(i->i_timelineposition, 7);
    EXPECT_TRUE(i->i_timelinerunning);
}

TEST_F(ActionTest, GameEndAndRestartAreRequested)
{
    Act("action_end_game", {}, nullptr);
    EXPECT_EQ(Run_PendingCode, kPendingEndGame);
    // Nothing in this test acts on the request, so it is cleared by hand to let the restart be
    // judged on its own.
    Run_PendingCode = kPendingNone;
    Act("action_restart_game", {}, nullptr);
    EXPECT_EQ(Run_PendingCode, kPendingRestart);
}

}  // namespace
}  // namespace actiontest

namespace actiontest {
namespace {

// A whole real is written without decimals and any other real with two. The ten significant digits
// come first: 123456789.126 is cut to 123456789.1 and only then padded to "123456789.10". Negative
// zero loses its sign, and strings pass through unchanged.
TEST(ActionValueTextTest, TextsWholeRealsAndOthers)
{
    const struct {
        RValue value;
        const char* text;
    } cases[] = {{bvtest::R(7), "7"},       {bvtest::R(7.126), "7.13"}, {bvtest::S("ab"), "ab"},
                 {bvtest::R(-3), "-3"},     {bvtest::R(3.14159), "3.14"}, {bvtest::R(-0.5), "-0.50"},
                 // Whole reals beyond any integer type; ten significant digits first.
                 {bvtest::R(1e20), "100000000000000000000"}, {bvtest::R(123456789.126), "123456789.10"},
                 {bvtest::R(-0.0), "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(Action_ValueText(c.value), c.text);
}

}  // namespace
}  // namespace actiontest
