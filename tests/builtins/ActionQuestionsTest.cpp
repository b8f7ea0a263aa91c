// The question actions: what each answers, as the real 1 or 0.
#include <vector>

#include "builtins/Random.h"
#include "tests/builtins/ActionFixtureTest.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "world/InputEvents.h"
#include "world/InputState.h"
#include "world/Instance.h"
#include "world/RunState.h"

namespace actiontest {
namespace {

using bvtest::R;
using bvtest::S;

// Checks the kind as well as the number, so an answer of another kind with a matching value does
// not pass.
void Expect_Answer(const RValue& r, bool answer)
{
    EXPECT_EQ(r.kind, kValueReal);
    EXPECT_EQ(r.val, answer ? 1 : 0);
}

// One question and its expected answer. Tests that set no position or flag of their own leave
// `relative` false.
struct RQuestionCase {
    const char* name;
    std::vector<RValue> args;
    bool relative;
    bool answer;
};

// A solid wall at (100, 0), a loose block at (200, 0), both 32 x 32; the asker is an
// 8 x 8 instance at (0, 0).
class ActionQuestionTest : public ActionTest {
protected:
    // Runs before each test of the fixture: objects first, then Prepare, then the instances, with
    // the asker last.
    void SetUp() override
    {
        ActionTest::SetUp();
        m_wall = AddObject(-1, AddSprite(32, 32), true);
        m_block = AddObject(-1, AddSprite(32, 32));
        m_asker = AddObject(-1, AddSprite(8, 8));
        Prepare();
        Add(m_wall, 100, 0);
        // Kept because one case asks by instance id instead of object index.
        m_blockInstance = Add(m_block, 200, 0);
        m_self = Add(m_asker, 0, 0);
    }

    int32_t m_wall = -1, m_block = -1, m_asker = -1;
    CInstance* m_blockInstance = nullptr;
    CInstance* m_self = nullptr;
};

TEST_F(ActionQuestionTest, PlacesAndObjectsMet)
{
    // Built inside the test, not as a static, because the object indexes and the instance id come
    // from this test's own setup.
    const std::vector<RQuestionCase> cases = {
        // Objects 0: only solid instances count; anything else: every instance.
        {"action_if_empty", {R(100), R(0), R(0)}, false, false},
        {"action_if_empty", {R(200), R(0), R(0)}, false, true},
        {"action_if_empty", {R(200), R(0), R(1)}, false, false},
        {"action_if_empty", {R(50), R(0), R(0.4)}, false, true},
        {"action_if_empty", {R(100), R(0), R(0)}, true, true},  // (200, 0) after the move below
        {"action_if_collision", {R(100), R(0), R(0)}, false, true},
        {"action_if_collision", {R(200), R(0), R(0)}, false, false},
        {"action_if_collision", {R(200), R(0), R(1)}, false, true},
        {"action_if_collision", {R(100), R(0), R(1)}, true, true},
        {"action_if_object", {R(m_block), R(200), R(0)}, false, true},
        {"action_if_object", {R(m_block), R(100), R(0)}, false, false},
        {"action_if_object", {R(m_blockInstance->i_id), R(100), R(0)}, true, true},
        {"action_if_object", {R(-3), R(100), R(0)}, false, true},
        {"action_if_object", {R(-3), R(50), R(50)}, false, false},
    };
    // Relative cases ask from (100, 0).
    for (const RQuestionCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.args[0].val) + (c.relative ? " relative" : ""));
        // With the flag the question's place is added to the asker's: asking for (100, 0) from
        // (100, 0) means (200, 0), where the loose block stands and the solid wall does not.
        m_self->SetPosition(c.relative ? 100 : 0, 0);
        Expect_Answer(Act(c.name, c.args, m_self, c.relative), c.answer);
        // The asker is put back.
        EXPECT_DOUBLE_EQ(m_self->i_x, c.relative ? 100 : 0);
    }
}

TEST_F(ActionQuestionTest, CountsOfInstances)
{
    // Brings the blocks to two. With the wall and the asker that makes four instances, the number
    // that -3, which stands for all, must count.
    Add(m_block, 300, 0);
    // The third argument is the comparison: 0 equal, 1 less, 2 greater, with 0.4 taken as 0. The
    // count is the left side, so "less than 3" holds for 2 blocks. The number is not rounded:
    // 2.0000001 does not equal 2.
    const std::vector<RQuestionCase> cases = {
        {"action_if_number", {R(m_block), R(2), R(0)}, false, true},
        {"action_if_number", {R(m_block), R(2.0000001), R(0)}, false, false},
        {"action_if_number", {R(m_block), R(3), R(1)}, false, true},
        {"action_if_number", {R(m_block), R(2), R(1)}, false, false},
        {"action_if_number", {R(m_block), R(1), R(2)}, false, true},
        {"action_if_number", {R(m_wall), R(0), R(0)}, false, false},
        {"action_if_number", {R(-3), R(4), R(0.4)}, false, true},
    };
    for (const RQuestionCase& c : cases) {
        SCOPED_TRACE(c.args[1].val);
        Expect_Answer(Act(c.name, c.args, m_self, c.relative), c.answer);
    }
}

TEST_F(ActionTest, IfAnswersWithItsArgument)
{
    // This question hands its argument back unchanged, text included, instead of reducing it to 1
    // or 0. It gets no instance, as it needs none.
    const RValue text = Act("action_if", {S("yes")}, nullptr);
    EXPECT_EQ(text.kind, kValueString);
    EXPECT_EQ(text.str, "yes");
    EXPECT_EQ(Act("action_if", {R(0.5)}, nullptr).val, 0.5);
}

TEST_F(ActionTest, DiceOfOneSideOrLessAlwaysHit)
{
    Random_SetSeed(1);
    for (double sides : {1.0, 0.5, -3.0}) {
        // An unchanged seed shows that the answer came without drawing, so such a dice does not
        // shift later random results.
        const uint32_t seed = Random_GetSeed();
        Expect_Answer(Act("action_if_dice", {R(sides)}, nullptr), true);
        EXPECT_EQ(Random_GetSeed(), seed) << "no draw for " << sides;
    }
}

// One draw below 1000 * sides: at most 1000 hits.
TEST_F(ActionTest, DiceDrawsBelowAThousandTimesTheSides)
{
    for (uint32_t seed : {1u, 2u, 77u, 123456u}) {
        for (double sides : {2.0, 6.0, 2.5}) {
            // Action and model start from the same seed, so the model's first draw is the one the
            // action makes.
            Random_SetSeed(seed);
            bvtest::RandomModel model(seed);
            // The limit is 1000 times the sides cut to a whole number: 2.5 sides draw below 2500.
            // A draw of exactly 1000 still hits.
            const bool expected = model.Below(static_cast<int32_t>(1000 * sides)) <= 1000;
            Expect_Answer(Act("action_if_dice", {R(sides)}, nullptr), expected);
        }
    }
}

TEST_F(ActionTest, MouseButtonsHeldReleasedOrNone)
{
    IO_Clear();
    // 0 asks whether no button is down, which holds on cleared input.
    Expect_Answer(Act("action_if_mouse", {R(0)}, nullptr), true);
    Expect_Answer(Act("action_if_mouse", {R(1)}, nullptr), false);
    // Released during this step counts as well.
    IO_State.buttonReleased[0] = true;
    // Buttons are numbered from 1 and the arrays from 0, so entry 0 is button 1 and button 2 stays
    // unaffected.
    Expect_Answer(Act("action_if_mouse", {R(1)}, nullptr), true);
    Expect_Answer(Act("action_if_mouse", {R(2)}, nullptr), false);
    IO_State.buttonHeld[2] = true;
    IO_SetMouseButton(3);
    Expect_Answer(Act("action_if_mouse", {R(3)}, nullptr), true);
    // With button 3 down, "no button" is no longer true.
    Expect_Answer(Act("action_if_mouse", {R(0)}, nullptr), false);
    // A number that names no button answers false, not an error.
    Expect_Answer(Act("action_if_mouse", {R(7)}, nullptr), false);
}

TEST_F(ActionTest, AlignedWithinAThousandth)
{
    const int32_t object = AddObject();
    Prepare();
    CInstance* i = Add(object);
    // 64.0005 is 0.0005 from the line at 64 and passes; 64.002 is 0.002 off and fails. Both axes
    // must fit: y 7 with cells of 8 is 1 away. A cell size of 0 or below leaves its axis out, so
    // (5, 7) with 0 and -2 is aligned.
    const struct {
        double x, y, h, v;
        bool answer;
    } cases[] = {
        {64.0005, 0, 32, 0, true}, {64.002, 0, 32, 0, false}, {63.9995, 7, 32, 0, true},
        {64, 7, 32, 8, false},     {64, 8, 32, 8, true},      {5, 7, 0, -2, true},
        // The cell count is rounded: 48 / 32 = 1.5 goes to 2, and 48 is 16 away from 64.
        {48, 0, 32, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        i->SetPosition(c.x, c.y);
        Expect_Answer(Act("action_if_aligned", {R(c.h), R(c.v)}, i), c.answer);
    }
}

TEST_F(ActionTest, VariableComparisonsAreExact)
{
    // Comparison codes are 0 equal, 1 less, 2 greater, and an unknown code such as 7 acts as
    // equal. Text compares by character code, so "b" is greater than "B". No tolerance is used: in
    // doubles 0.1 + 0.2 is slightly more than 0.3, so the two are not equal.
    const std::vector<RQuestionCase> cases = {
        {"action_if_variable", {S("abc"), S("abd"), R(1)}, false, true},
        {"action_if_variable", {S("abc"), S("abd"), R(2)}, false, false},
        {"action_if_variable", {S("b"), S("B"), R(2)}, false, true},
        {"action_if_variable", {S("abc"), S("abc"), R(0)}, false, true},
        {"action_if_variable", {R(0.1 + 0.2), R(0.3), R(0)}, false, false},
        {"action_if_variable", {R(3), R(2), R(2)}, false, true},
        {"action_if_variable", {R(3), R(2), R(1)}, false, false},
        {"action_if_variable", {R(2), R(2), R(7)}, false, true},
    };
    for (const RQuestionCase& c : cases) {
        SCOPED_TRACE(c.args[0].str + std::to_string(c.args[2].val));
        Expect_Answer(Act(c.name, c.args, nullptr), c.answer);
    }
    // Checked before the mixed pair below, which is meant to leave a message.
    EXPECT_EQ(bvtest::LastError(), "");
    // Text against a number cannot be ordered: the answer is 0 and an error is set.
    Expect_Answer(Act("action_if_variable", {S("abc"), R(3), R(0)}, nullptr), false);
    EXPECT_EQ(bvtest::LastError(), "Cannot compare arguments.");
}

TEST_F(ActionTest, ScoreLivesAndHealthQuestions)
{
    // The three questions read these globals and no instance, so the calls below pass nullptr.
    Game_Score = 10;
    Game_Lives = 3;
    Game_Health = 50.5;
    // The global is the left side: lives 3 against 2.5 with code 2 asks 3 > 2.5. Arguments are not
    // rounded, so 10.2 does not match a score of 10, nor 51 a health of 50.5.
    const std::vector<RQuestionCase> cases = {
        {"action_if_score", {R(10), R(0)}, false, true},  {"action_if_score", {R(10.2), R(0)}, false, false},
        {"action_if_score", {R(11), R(1)}, false, true},  {"action_if_score", {R(9), R(2)}, false, true},
        {"action_if_score", {R(10), R(2)}, false, false}, {"action_if_life", {R(3), R(0)}, false, true},
        {"action_if_life", {R(3), R(1)}, false, false},   {"action_if_life", {R(2.5), R(2)}, false, true},
        {"action_if_health", {R(50.5), R(0)}, false, true}, {"action_if_health", {R(51), R(0)}, false, false},
        {"action_if_health", {R(50), R(2)}, false, true}, {"action_if_health", {R(50), R(1)}, false, false},
    };
    for (const RQuestionCase& c : cases) {
        // The comparison code belongs in the trace, since several rows differ in nothing else.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.args[0].val) + " " + std::to_string(c.args[1].val));
        Expect_Answer(Act(c.name, c.args, nullptr), c.answer);
    }
}

}  // namespace
}  // namespace actiontest
