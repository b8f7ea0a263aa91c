// The question actions: places, objects met, counts, expressions, dice, the mouse, the
// grid, variables, score, lives and health. Each answers with the real 1 or 0 (the
// expression question with its argument itself); the action runner applies NOT.
#include <cmath>

#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "builtins/Random.h"
#include "world/InputEvents.h"
#include "world/RunCommands.h"
#include "world/RunState.h"

namespace {

// Objects 0 tests only for solid instances; any other value for any instance.
bool Place_IsEmpty(CInstance* self, RValue* a)
{
    const double x = Act_X(self, a[0].val), y = Act_Y(self, a[1].val);
    return Arg_Int(a[2]) != 0 ? Place_Empty(self, x, y) : Place_Free(self, x, y);
}

BUILTIN_ROUTINE(Action_IfEmpty)
{
    Act_Answer(r, self && Place_IsEmpty(self, a));
}

BUILTIN_ROUTINE(Action_IfCollision)
{
    Act_Answer(r, self && !Place_IsEmpty(self, a));
}

BUILTIN_ROUTINE(Action_IfObject)
{
    Act_Answer(r, self && Place_Meeting(self, Arg_Int(a[0]), Act_X(self, a[1].val), Act_Y(self, a[2].val)));
}

// The answer is the expression's own value: a text is false to the runner.
BUILTIN_ROUTINE(Action_If) { Value_Copy(r, a[0]); }

BUILTIN_ROUTINE(Action_IfNumber)
{
    Act_Answer(r, Act_Compare(Instance_Number(Arg_Int(a[0])), a[1].val, Arg_Int(a[2])));
}

// About one chance in a0.
BUILTIN_ROUTINE(Action_IfDice)
{
    if (a[0].val <= 1) {
        Act_Answer(r, true);
        return;
    }
    const int64_t range = Real_Round(1000 * a[0].val);
    const int32_t below = range > INT32_MAX ? INT32_MAX : static_cast<int32_t>(range);
    Act_Answer(r, Random_Below(below) <= 1000);
}

// Buttons 1 to 3: held or released during this step; any other value: none held.
BUILTIN_ROUTINE(Action_IfMouse)
{
    const int32_t button = Arg_Int(a[0]);
    if (button >= 1 && button <= 3)
        Act_Answer(r, IO_CheckMouseButton(button) || IO_CheckMouseButtonReleased(button));
    else
        Act_Answer(r, IO_GetMouseButton() == 0);
}

bool Off_Grid(double value, double cell)
{
    return cell > 0 && std::fabs(value - cell * static_cast<double>(Real_Round(value / cell))) >= 0.001;
}

BUILTIN_ROUTINE(Action_IfAligned)
{
    Act_Answer(r, self && !Off_Grid(self->i_x, a[0].val) && !Off_Grid(self->i_y, a[1].val));
}

// Exact comparison, unlike the language's operators; texts by their bytes.
BUILTIN_ROUTINE(Action_IfVariable)
{
    Act_Answer(r, false);
    if (a[0].kind != a[1].kind) {
        Builtin_Report("Cannot compare arguments.");
        return;
    }
    double d = 0;
    if (a[0].kind == kValueString) {
        const int c = a[0].str.compare(a[1].str);
        d = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else {
        d = a[0].val - a[1].val;
    }
    Act_Answer(r, Act_Compare(d, 0, Arg_Int(a[2])));
}

BUILTIN_ROUTINE(Action_IfScore)
{
    Act_Answer(r, Act_Compare(Game_Score, a[0].val, Arg_Int(a[1])));
}

BUILTIN_ROUTINE(Action_IfLife)
{
    Act_Answer(r, Act_Compare(Game_Lives, a[0].val, Arg_Int(a[1])));
}

BUILTIN_ROUTINE(Action_IfHealth)
{
    Act_Answer(r, Act_Compare(Game_Health, a[0].val, Arg_Int(a[1])));
}

}  // namespace

const RBuiltinHandler kActionQuestionHandlers[] = {
    {BI::action_if_empty, Action_IfEmpty},
    {BI::action_if_collision, Action_IfCollision},
    {BI::action_if, Action_If},
    {BI::action_if_number, Action_IfNumber},
    {BI::action_if_object, Action_IfObject},
    {BI::action_if_dice, Action_IfDice},
    {BI::action_if_mouse, Action_IfMouse},
    {BI::action_if_aligned, Action_IfAligned},
    {BI::action_if_variable, Action_IfVariable},
    {BI::action_if_score, Action_IfScore},
    {BI::action_if_life, Action_IfLife},
    {BI::action_if_health, Action_IfHealth},
};
const int32_t kActionQuestionHandlerCount = sizeof(kActionQuestionHandlers) / sizeof(kActionQuestionHandlers[0]);
