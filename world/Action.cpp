/*
 * Carries an action from its stored record to a form the action list can run. LoadFromStream fills
 * the fields and looks up the function id, and Compile turns variable and code actions into normal
 * ones and their texts into constants or CCode objects. SaveToStream writes the fields in the
 * order LoadFromStream reads them. Compile empties the texts it has used, so a record saved after
 * it lacks them.
 */
#include "world/Action.h"

#include "core/Application.h"
#include "core/CStream.h"
#include "platform/Message.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Function.h"

namespace {

// The callers index arrays of kMaxArguments entries with this count, so 9 or -1 must fail before
// their loops start.
bool ReadArgumentCount(CStream& s, int32_t& n)
{
    n = s.ReadInteger();
    return n >= 0 && n <= CAction::kMaxArguments;
}

bool StartsWithQuote(const std::string& text) { return !text.empty() && (text[0] == '"' || text[0] == '\''); }

}  // namespace

CAction::CAction(int32_t kind) : act_kind(kind) {}

// Defined here because the unique_ptr members need the complete CCode to destroy it, and the
// header only declares that class.
CAction::~CAction() = default;

std::unique_ptr<CAction> CAction::CreateCode(const std::string& text)
{
    auto action = std::make_unique<CAction>(kActionCode);
    // Compile goes by act_exetype, not by the kind, when it decides whether to build act_codecode.
    action->act_exetype = kActionExecuteCode;
    action->act_argumentcount = 1;
    action->act_argstring[0] = text;
    return action;
}

void CAction::Clear()
{
    for (int i = 0; i < kMaxArguments; ++i) {
        act_argstring[i].clear();
        act_argcode[i].reset();
    }
    act_functionid = -1;
}

int32_t Action_ResolveFunction(const std::string& name)
{
    int32_t id;
    return !name.empty() && Function_Resolve(name, id) ? id : -1;
}

bool CAction::LoadFromStream(CStream& s)
{
    if (s.ReadInteger() != kVersion)
        return false;
    act_libid = s.ReadInteger();
    act_id = s.ReadInteger();
    act_kind = s.ReadInteger();
    act_userelative = s.ReadBoolean();
    act_isquestion = s.ReadBoolean();
    act_useapplyto = s.ReadBoolean();
    act_exetype = s.ReadInteger();
    act_functionname = s.ReadString();
    act_functionid = Action_ResolveFunction(act_functionname);
    // A function that is not there makes the action do nothing; the player is told once
    // per action and the game still loads.
    if (act_exetype == kActionExecuteFunction && act_functionid < 0)
        platform::MessageBox_Show(Run_ApplicationTitle, "Failed to locate action function " + act_functionname);
    act_codestring = s.ReadString();
    act_argumentcount = s.ReadInteger();
    if (act_argumentcount < 0 || act_argumentcount > kMaxArguments)
        return false;
    // The type and text arrays carry lengths of their own, apart from act_argumentcount:
    // SaveToStream writes 8 for both even when the action has 2 arguments.
    int32_t n;
    if (!ReadArgumentCount(s, n))
        return false;
    for (int32_t i = 0; i < n; ++i)
        act_argtype[i] = s.ReadInteger();
    act_who = s.ReadInteger();
    act_relative = s.ReadBoolean();
    if (!ReadArgumentCount(s, n))
        return false;
    for (int32_t i = 0; i < n; ++i)
        act_argstring[i] = s.ReadString();
    act_isnot = s.ReadBoolean();
    return true;
}

void CAction::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    s.WriteInteger(act_libid);
    s.WriteInteger(act_id);
    s.WriteInteger(act_kind);
    s.WriteBoolean(act_userelative);
    s.WriteBoolean(act_isquestion);
    s.WriteBoolean(act_useapplyto);
    s.WriteInteger(act_exetype);
    s.WriteString(act_functionname);
    s.WriteString(act_codestring);
    s.WriteInteger(act_argumentcount);
    s.WriteInteger(kMaxArguments);
    for (int32_t kind : act_argtype)
        s.WriteInteger(kind);
    s.WriteInteger(act_who);
    s.WriteBoolean(act_relative);
    s.WriteInteger(kMaxArguments);
    for (const auto& text : act_argstring)
        s.WriteString(text);
    s.WriteBoolean(act_isnot);
}

bool CAction::CompileArgument(int i)
{
    // The choice is stored back, so the test below sees a settled kind: 'a' + b starts with a
    // quote and becomes an expression, while hello stays a text.
    if (act_argtype[i] == kArgumentEither)
        act_argtype[i] = StartsWithQuote(act_argstring[i]) ? kArgumentExpression : kArgumentString;
    if (act_argtype[i] == kArgumentString || act_argtype[i] == kArgumentText) {
        act_argvalue[i] = Value_String(act_argstring[i]);
        act_argcode[i].reset();
    } else {
        auto code = std::make_unique<CCode>(act_argstring[i], true);
        if (!code->Compile()) {
            Code_ReportActionError("COMPILATION ERROR in argument " + std::to_string(i) + "\r" + Code_ErrorMessage,
                                    true);
            return false;
        }
        // A constant leaves act_argcode empty, which is how ArgumentIsConstant tells the two
        // apart; other code is kept to be run for its value.
        if (code->Kind() == kCodeConstant)
            act_argvalue[i] = code->Value();
        else
            act_argcode[i] = std::move(code);
    }
    act_argstring[i].clear();
    return true;
}

bool CAction::Compile()
{
    if (act_kind == kActionVariable) {
        // With the texts x and 5 this gives "x = 5", or "x += 5" when the action is relative.
        act_codestring = act_argstring[0] + (act_relative ? " += " : " = ") + act_argstring[1];
        act_kind = kActionNormal;
        // Zero keeps the loop below from compiling the name and value as arguments, and lets
        // Action_IsCodeAlone accept the action.
        act_argumentcount = 0;
    } else if (act_kind == kActionCode) {
        act_codestring = act_argstring[0];
        act_kind = kActionNormal;
        act_argumentcount = 0;
    }
    if (act_exetype == kActionExecuteCode) {
        auto code = std::make_unique<CCode>(act_codestring, false);
        if (!code->Compile()) {
            Code_ReportActionError(std::string("COMPILATION ERROR in code action") + "\r" + Code_ErrorMessage, true);
            return false;
        }
        act_codecode = std::move(code);
    }
    act_codestring.clear();
    for (int i = 0; i < act_argumentcount; ++i)
        if (!CompileArgument(i))
            return false;
    return true;
}
