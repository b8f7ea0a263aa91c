// Running an event's action list with the structure its actions express: blocks,
// questions with an else, repeats and exit, each action applied to self, other or the
// instances of an object.
#include "core/Numeric.h"
#include "script/CodeError.h"
#include "script/Interpreter.h"
#include "world/Action.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/EventState.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

bool Code_Pending() { return Run_PendingCode != kPendingNone; }

// The action at the index, or none past the end (and when a code is pending, so that
// every routine stops at once).
const CAction* List_At(const CEvent& event, int32_t index)
{
    return Code_Pending() ? nullptr : event.GetAction(index);
}

// List_At for a routine that runs the action: it becomes the running action.
const CAction* List_Enter(const CEvent& event, int32_t index)
{
    const CAction* action = List_At(event, index);
    if (action)
        Event_CurrentAction = index;
    return action;
}

int32_t List_Result(int32_t next) { return Code_Pending() ? kActionListStop : next; }

// An action that ActionList_RunNormal runs as it stands: one that opens no block and
// no repeat, asks no question and is no exit.
bool Action_IsPlain(const CAction& action)
{
    return action.act_kind != kActionBeginBlock && action.act_kind != kActionRepeat && !action.act_isquestion &&
           action.act_kind != kActionExit;
}

// A code action with no arguments.
bool Action_IsCodeAlone(const CAction& action)
{
    return action.act_exetype == kActionExecuteCode && action.act_argumentcount <= 0 && action.act_codecode;
}

// Who the action applies to; actions without the choice apply to self.
int32_t Action_Who(const CAction& action) { return action.act_useapplyto ? action.act_who : -1; }

bool Action_NamesObject(int32_t who) { return who >= 0 && who < Object_Count(); }

// Runs the action once for each unmarked instance of the object and its descendants,
// the event's other staying other. Instances added meanwhile wait for the next time.
void Apply_ToObject(int32_t object, CInstance* other, const CAction& action)
{
    const CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    const int count = room->Obj_Number_Recursive(object);
    for (int i = 0; i < count && !Code_Pending(); ++i) {
        CInstance* instance = room->Obj_Instance_Recursive(object, i);
        if (instance && !instance->i_marked)
            Action_Invoke(instance, other, action);
    }
}

void Action_Apply(CInstance* self, CInstance* other, const CAction& action)
{
    const int32_t who = Action_Who(action);
    if (who == -1)
        Action_Invoke(self, other, action);
    else if (who == -2)
        Action_Invoke(other, self, action);
    else if (Action_NamesObject(who))
        Apply_ToObject(who, other, action);
}

// True when every unmarked instance of the object answers true; none answers true.
bool Ask_Object(int32_t object, CInstance* other, const CAction& action)
{
    const CRoom* room = Run_CurrentRoom;
    if (!room)
        return true;
    const int count = room->Obj_Number_Recursive(object);
    for (int i = 0; i < count && !Code_Pending(); ++i) {
        CInstance* instance = room->Obj_Instance_Recursive(object, i);
        if (instance && !instance->i_marked && !Action_InvokeQuestion(instance, other, action))
            return false;
    }
    return true;
}

bool Action_Ask(CInstance* self, CInstance* other, const CAction& action)
{
    const int32_t who = Action_Who(action);
    if (who == -1)
        return Action_InvokeQuestion(self, other, action);
    if (who == -2)
        return Action_InvokeQuestion(other, self, action);
    if (Action_NamesObject(who))
        return Ask_Object(who, other, action);
    return true;
}

// The repeat count: the first argument rounded, halves to even.
int64_t Repeat_Count(CInstance* self, CInstance* other, const CAction& action)
{
    if (action.ArgumentIsConstant(0))
        return Real_Round(action.act_argvalue[0].val);
    RValue value;
    Code_ExecuteShowError(self, other, *action.act_argcode[0], value);
    return Real_Round(value.val);
}

// Takes the items after a begin of block one by one up to its matching end (nested
// blocks are taken whole by the step) and returns the index after that end.
template <typename Step> int32_t Block_Walk(const CEvent& event, int32_t index, Step step)
{
    if (!List_At(event, index))
        return kActionListStop;
    int32_t next = index + 1;
    for (;;) {
        const CAction* action = List_At(event, next);
        if (!action)
            return kActionListStop;
        if (action->act_kind == kActionEndBlock)
            return next + 1;
        next = step(next);
        if (next == kActionListStop)
            return kActionListStop;
    }
}

}  // namespace

int32_t ActionList_RunItem(CInstance* self, CInstance* other, const CEvent& event, int32_t index)
{
    const CAction* action = List_At(event, index);
    if (!action)
        return kActionListStop;
    int32_t next;
    if (action->act_kind == kActionBeginBlock)
        next = ActionList_RunBlock(self, other, event, index);
    else if (action->act_kind == kActionRepeat)
        next = ActionList_RunRepeat(self, other, event, index);
    else if (action->act_isquestion)
        next = ActionList_RunQuestion(self, other, event, index);
    else
        next = ActionList_RunNormal(self, other, event, index);
    return List_Result(next);
}

int32_t ActionList_RunNormal(CInstance* self, CInstance* other, const CEvent& event, int32_t index)
{
    const CAction* action = List_Enter(event, index);
    if (!action)
        return kActionListStop;
    if (action->act_kind == kActionExit)
        return kActionListStop;
    Action_Apply(self, other, *action);
    return List_Result(index + 1);
}

int32_t ActionList_RunQuestion(CInstance* self, CInstance* other, const CEvent& event, int32_t index)
{
    const CAction* action = List_Enter(event, index);
    if (!action)
        return kActionListStop;
    const bool answer = Action_Ask(self, other, *action);
    if (Code_Pending())
        return kActionListStop;
    int32_t next = answer ? ActionList_RunItem(self, other, event, index + 1) : ActionList_SkipItem(event, index + 1);
    if (next == kActionListStop)
        return kActionListStop;
    const CAction* after = event.GetAction(next);
    if (after && after->act_kind == kActionElse)
        next = answer ? ActionList_SkipItem(event, next + 1) : ActionList_RunItem(self, other, event, next + 1);
    return List_Result(next);
}

int32_t ActionList_RunRepeat(CInstance* self, CInstance* other, const CEvent& event, int32_t index)
{
    const CAction* action = List_Enter(event, index);
    if (!action)
        return kActionListStop;
    const int64_t count = Repeat_Count(self, other, *action);
    for (int64_t k = 0; k < count; ++k)
        if (ActionList_RunItem(self, other, event, index + 1) == kActionListStop)
            return kActionListStop;
    return List_Result(ActionList_SkipItem(event, index + 1));
}

int32_t ActionList_RunBlock(CInstance* self, CInstance* other, const CEvent& event, int32_t index)
{
    return Block_Walk(event, index, [&](int32_t i) { return ActionList_RunItem(self, other, event, i); });
}

int32_t ActionList_SkipItem(const CEvent& event, int32_t index)
{
    // A question or a repeat takes the item after it along, which may be one again.
    for (;;) {
        const CAction* action = List_At(event, index);
        if (!action)
            return kActionListStop;
        if (action->act_kind == kActionBeginBlock)
            return ActionList_SkipBlock(event, index);
        if (!action->act_isquestion && action->act_kind != kActionRepeat)
            return index + 1;
        ++index;
    }
}

int32_t ActionList_SkipBlock(const CEvent& event, int32_t index)
{
    return Block_Walk(event, index, [&](int32_t i) { return ActionList_SkipItem(event, i); });
}

const CAction* ActionList_LoneCode(const CEvent& event)
{
    const CAction* action = event.Count() == 1 ? event.GetAction(0) : nullptr;
    return action && Action_IsPlain(*action) && Action_Who(*action) == -1 && Action_IsCodeAlone(*action) ? action
                                                                                                         : nullptr;
}

void ActionList_Run(CInstance* self, CInstance* other, const CEvent& event)
{
    ActionList_RunFrom(self, other, event, 0);
}

void ActionList_RunFrom(CInstance* self, CInstance* other, const CEvent& event, int32_t index)
{
    while (index != kActionListStop) {
        // Most actions are plain ones (no block, repeat, question or exit), which
        // ActionList_RunItem would hand to ActionList_RunNormal: they run here directly.
        const CAction* action = List_At(event, index);
        if (!action)
            break;  // past the end, or a code is pending: ActionList_RunItem would stop too
        if (Action_IsPlain(*action)) {
            Event_CurrentAction = index;
            if (Action_Who(*action) != -1) {
                Action_Apply(self, other, *action);
            } else if (Action_IsCodeAlone(*action)) {
                // What Action_Invoke does for it, without its look at arguments and kinds:
                // most events are one such action, run for every instance in every step.
                RRelativeScope relative(action->act_userelative && action->act_relative);
                RValue result;
                Code_ExecuteShowError(self, other, *action->act_codecode, result);
            } else {
                Action_Invoke(self, other, *action);
            }
            index = List_Result(index + 1);
        } else {
            index = ActionList_RunItem(self, other, event, index);
        }
    }
}
