// Invoking one action: its arguments evaluated for self and other, then its function
// (an extension function, a script or a built-in) or its code.
#include <algorithm>
#include <utility>

#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Interpreter.h"
#include "script/Script.h"
#include "world/Action.h"
#include "world/EventDispatch.h"

namespace {

int32_t Arguments_Count(const CAction& action)
{
    return std::clamp<int32_t>(action.act_argumentcount, 0, CAction::kMaxArguments);
}

void Arguments_Evaluate(CInstance* self, CInstance* other, const CAction& action, RValue* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const auto& code = action.act_argcode[static_cast<size_t>(i)];
        if (code)
            Code_ExecuteShowError(self, other, *code, values[i]);
        else
            Value_Copy(values[i], action.act_argvalue[static_cast<size_t>(i)]);
    }
}

// A script or extension function that failed has left its error recorded; no code run
// is around the action to show it, so it is shown here.
void Call_ShowFailure(bool ok)
{
    if (ok || !Code_ErrorFlag)
        return;
    Code_ReportActionError(Code_ErrorMessage, false);
    Code_ClearError();
}

// The arguments are evaluated into a call frame: the 16 values functions are handed,
// the unused ones the real 0, and for a script the frame it sees as its arguments.
void Call_Function(CInstance* self, CInstance* other, const CAction& action, RValue& result)
{
    const int32_t id = action.act_functionid;
    const int32_t count = Arguments_Count(action);
    // The frame clears at its end only the values its call wrote.
    RCallFrame frame(count);
    Arguments_Evaluate(self, other, action, frame.values, count);
    if (id >= kExtensionIdBase) {
        if (TExtensionCall call = Code_ExtensionCaller())
            Call_ShowFailure(call(id - kExtensionIdBase, self, other, result, frame.values, count));
    } else if (id >= kScriptIdBase) {
        if (CScript* script = Script_Get(id - kScriptIdBase))
            Call_ShowFailure(Script_CallFrame(*script, id - kScriptIdBase, self, other, result, true, frame, count));
    } else if (id >= 0 && static_cast<size_t>(id) < FunctionTable.size()) {
        if (TRoutine routine = FunctionTable[static_cast<size_t>(id)].f_routine)
            routine(self, other, count, frame.values, result);
    }
}

// Code actions see their arguments in the shared argument block, the caller's values
// put back afterwards. They are evaluated before the block changes, so an argument
// expression reads the arguments of the code around the action. Only the arguments the
// action has are made and exchanged.
void Run_CodeWithArguments(CInstance* self, CInstance* other, const CAction& action, RValue& result, int32_t count)
{
    RValue values[CAction::kMaxArguments];
    Arguments_Evaluate(self, other, action, values, count);
    for (int32_t i = 0; i < count; ++i)
        std::swap(Code_Arguments[static_cast<size_t>(i)], values[i]);
    if (action.act_codecode)
        Code_ExecuteShowError(self, other, *action.act_codecode, result);
    for (int32_t i = 0; i < count; ++i)
        std::swap(Code_Arguments[static_cast<size_t>(i)], values[i]);
}

void Run_Code(CInstance* self, CInstance* other, const CAction& action, RValue& result)
{
    const int32_t count = Arguments_Count(action);
    if (count > 0)
        Run_CodeWithArguments(self, other, action, result, count);
    else if (action.act_codecode)
        Code_ExecuteShowError(self, other, *action.act_codecode, result);
}

bool Action_IsRelative(const CAction& action) { return action.act_userelative && action.act_relative; }

// False when the action runs neither a function nor code.
bool Action_Run(CInstance* self, CInstance* other, const CAction& action, RValue& result)
{
    if (action.act_exetype == kActionExecuteFunction) {
        RRelativeScope relative(Action_IsRelative(action));
        Call_Function(self, other, action, result);
        return true;
    }
    if (action.act_exetype == kActionExecuteCode) {
        RRelativeScope relative(Action_IsRelative(action));
        Run_Code(self, other, action, result);
        return true;
    }
    return false;
}

}  // namespace

void Action_Invoke(CInstance* self, CInstance* other, const CAction& action)
{
    RValue result;
    Action_Run(self, other, action, result);
}

bool Action_InvokeQuestion(CInstance* self, CInstance* other, const CAction& action)
{
    RValue result;
    if (!Action_Run(self, other, action, result))
        return false;
    const bool truth = Value_IsTrue(result.val);
    return action.act_isnot ? !truth : truth;
}
