// The code, score, lives and health actions: running a script or the parent's event,
// setting the score, the lives and the health (with the events that mark running out),
// and what the window caption shows.
#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "script/CodeError.h"
#include "script/Script.h"
#include "world/Event.h"
#include "world/RunState.h"

namespace {

constexpr int32_t kScriptArguments = 5;

// Always five arguments and no check of their count; the script's result is the action's.
BUILTIN_ROUTINE(Action_ExecuteScript)
{
    if (!Script_Call(Arg_Int(a[0]), self, other, r, false, a + 1, kScriptArguments) && Code_ErrorFlag) {
        Builtin_Report(Code_ErrorMessage);
        Code_ClearError();
    }
}

BUILTIN_ROUTINE(Action_Inherited)
{
    Event_PerformInherited(self, other);
}

BUILTIN_ROUTINE(Action_SetScore)
{
    Game_Score = Act_IntValue(Game_Score, Arg_Int(a[0]));
}

// Falling from above 0 to 0 or below tells every instance; staying there tells nobody.
BUILTIN_ROUTINE(Action_SetLife)
{
    const int32_t old = Game_Lives;
    Game_Lives = Act_IntValue(old, Arg_Int(a[0]));
    if (old > 0 && Game_Lives <= 0)
        Event_PerformAll(kEventOther, kOtherNoMoreLives);
}

BUILTIN_ROUTINE(Action_SetHealth)
{
    const double old = Game_Health;
    Game_Health = Act_Value(old, a[0].val);
    if (old > 0 && !(Game_Health > 0))
        Event_PerformAll(kEventOther, kOtherNoMoreHealth);
}

BUILTIN_ROUTINE(Action_SetCaption)
{
    Game_ShowScoreAssigned = true;
    Game_ShowScore = Arg_Int(a[0]) == 1;
    Game_CaptionScore = a[1].str;
    Game_ShowLives = Arg_Int(a[2]) == 1;
    Game_CaptionLives = a[3].str;
    Game_ShowHealth = Arg_Int(a[4]) == 1;
    Game_CaptionHealth = a[5].str;
}

}  // namespace

const RBuiltinHandler kActionScoreHandlers[] = {
    {BI::action_execute_script, Action_ExecuteScript},
    {BI::action_inherited, Action_Inherited},
    {BI::action_set_score, Action_SetScore},
    {BI::action_set_life, Action_SetLife},
    {BI::action_set_health, Action_SetHealth},
    {BI::action_set_caption, Action_SetCaption},
};
const int32_t kActionScoreHandlerCount = sizeof(kActionScoreHandlers) / sizeof(kActionScoreHandlers[0]);
