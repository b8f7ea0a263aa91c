// Lives and health run the no-more-lives and no-more-health events of every instance
// when they fall from above 0 to 0 or below, before the assignment returns.
#include "core/Numeric.h"
#include "tests/variables/VariablesFixture.h"
#include "world/Action.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/Object.h"
#include "world/RunState.h"

namespace vartest {
namespace {

// Event numbers under kEventOther that the tests hang their code on.
constexpr int32_t kNoMoreLives = 6;
constexpr int32_t kNoMoreHealth = 9;

// One assignment: the stored value before it, the value written, and the runs expected of it.
struct FallCase {
    double before;
    double after;
    int runs;  // how often each instance's event ran
};

// Lives are whole numbers, so the fall is judged on rounded values: writing 0.5 rounds to 0 and
// runs the event, 0.6 rounds to 1 and does not, and a start of 0.4 is already 0.
TEST_F(VariablesTest, LivesFallingToZeroRunsTheEventOnce)
{
    const int32_t object = AddObjectWithCode(kEventOther, kNoMoreLives, "score += 1;");
    Prepare();
    CInstance* a = Add(0, 0, object);
    Add(0, 0, object);
    const FallCase cases[] = {
        {1, 0, 1}, {0, -3, 0}, {-1, 2, 0}, {2, -1, 1}, {3, 1, 0}, {1, 0.4, 1}, {1, 0.5, 1}, {1, 0.6, 0}, {0.4, -1, 0},
    };
    for (const FallCase& c : cases) {
        // Set straight in the global, past the setter, so preparing a case cannot itself run the
        // event.
        Game_Lives = Real_RoundToInt32(c.before);
        Game_Score = 0;
        ASSERT_EQ(Run("lives = " + std::to_string(c.after) + ";", a), "");
        // Both instances add 1 to the score although only one runs the assignment, so one fall
        // from 1 to 0 gives 2.
        EXPECT_EQ(Game_Score, 2 * c.runs) << c.before << " -> " << c.after;
    }
}

// Health keeps its fraction, unlike lives: 0.001 to 0 is a fall, while 10 to 0.001 is none because
// the value is still above 0.
TEST_F(VariablesTest, HealthFallingToZeroRunsTheEventOnce)
{
    const int32_t object = AddObjectWithCode(kEventOther, kNoMoreHealth, "score += 1;");
    Prepare();
    CInstance* a = Add(0, 0, object);
    const FallCase cases[] = {
        {100, -50, 1}, {0, 0, 0}, {0.001, 0, 1}, {-5, -10, 0}, {-5, 10, 0}, {10, 0.001, 0},
    };
    for (const FallCase& c : cases) {
        Game_Health = c.before;
        Game_Score = 0;
        ASSERT_EQ(Run("health = " + std::to_string(c.after) + ";", a), "");
        EXPECT_EQ(Game_Score, c.runs) << c.before << " -> " << c.after;
    }
    Game_Health = 100;
    Game_Score = 0;
    // A compound assignment takes the same path: 100 - 150 stores -50, not clamped to 0, and runs
    // the event once.
    ASSERT_EQ(Run("health -= 150;", a), "");
    EXPECT_EQ(Game_Score, 1);
    EXPECT_EQ(Game_Health, -50);
}

// The event's code writes lives and score in the middle of the caller's code, so the statements
// after "lives = 0" must already read 10 and 3.
TEST_F(VariablesTest, TheEventRunsBeforeTheAssignmentReturns)
{
    const int32_t object = AddObjectWithCode(kEventOther, kNoMoreLives, "lives = 3; score = 10;");
    Prepare();
    CInstance* a = Add(0, 0, object);
    Game_Lives = 1;
    ASSERT_EQ(Run("lives = 0; x = score; y = lives;", a), "");
    EXPECT_EQ(a->i_x, 10);
    EXPECT_EQ(a->i_y, 3);  // the event gave lives back
}

// The handler would move x, so x staying 0 shows that score passing from 5 through 0 to -4 runs
// nothing.
TEST_F(VariablesTest, ScoreRunsNoEvent)
{
    const int32_t object = AddObjectWithCode(kEventOther, kNoMoreLives, "x += 1;");
    Prepare();
    CInstance* a = Add(0, 0, object);
    Game_Score = 5;
    ASSERT_EQ(Run("score = 0; score = -4;", a), "");
    EXPECT_EQ(a->i_x, 0);
}

}  // namespace
}  // namespace vartest

namespace vartest {
namespace {

TEST_F(VariablesTest, ArgumentRelativeIsTheRunningActionsFlag)
{
    const int32_t object = Object_Add();
    CEvent* event = Object_Get(object)->CreateEvent(kEventStep, 0);
    // Each action carries its own flag. The first writes 1 to x; the second writes 0 + 5 to y,
    // where the 5 tells a flag read as 0 from a y that was never written.
    for (bool relative : {true, false}) {
        auto action = CAction::CreateCode(relative ? "x = argument_relative;" : "y = argument_relative + 5;");
        action->act_userelative = true;
        action->act_relative = relative;
        event->AddAction(std::move(action));
    }
    Prepare();
    CInstance* a = Add(0, 0, object);
    Event_PerformInstance(a, a, kEventStep, 0);
    EXPECT_EQ(a->i_x, 1);
    EXPECT_EQ(a->i_y, 5);
    EXPECT_EQ(Real("argument_relative", a), 0);
}

}  // namespace
}  // namespace vartest
