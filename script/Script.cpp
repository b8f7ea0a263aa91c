#include "script/Script.h"

#include <algorithm>

#include "core/CStream.h"
#include "core/Settings.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Interpreter.h"

CResourceList<CScript> Scripts("script");
std::array<RValue, 16> Code_Arguments;
int32_t Code_ArgumentCount = 0;
std::string Code_ScriptName = "<unknown>";

CScript& CScript::operator=(const CScript& other)
{
    if (this != &other) {
        s_text = other.s_text;
        s_code.reset();
    }
    return *this;
}

void CScript::Clear()
{
    s_code.reset();
    s_text.clear();
}

bool CScript::LoadFromStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kVersion)
        return false;
    s_text = s.ReadString();
    return true;
}

void CScript::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    s.WriteString(s_text);
}

bool CScript::Compile()
{
    s_code = std::make_unique<CCode>(s_text, false);
    return s_code->Compile();
}

namespace {

int32_t Finder_Find(std::string_view name) { return Script_Find(name); }
std::string Finder_Name(int32_t index) { return Script_Exists(index) ? Scripts.GetName(index) : std::string(); }

// The argument block of the caller, put back when the call ends. Reals are kept as
// their two fields; only texts that exist are moved or copied, so a call among reals
// touches no string storage.
struct RSavedArguments {
    int32_t kinds[16];
    double vals[16];
    std::array<std::string, 16> texts;
    uint32_t withText = 0;
    int32_t count = 0;
    std::string name;

    void Take(int32_t argc)
    {
        for (size_t k = 0; k < 16; ++k) {
            RValue& v = Code_Arguments[k];
            kinds[k] = v.kind;
            vals[k] = v.val;
            if (v.str.empty())
                continue;
            withText |= 1u << k;
            if (static_cast<int32_t>(k) < argc)
                texts[k] = std::move(v.str);
            else
                texts[k] = v.str;  // the entry keeps its text while the script runs
        }
        count = Code_ArgumentCount;
        name = std::move(Code_ScriptName);
    }

    void Restore()
    {
        for (size_t k = 0; k < 16; ++k) {
            RValue& v = Code_Arguments[k];
            v.kind = kinds[k];
            v.val = vals[k];
            if (withText & (1u << k))
                v.str = std::move(texts[k]);
            else if (!v.str.empty())
                v.str.clear();
        }
        Code_ArgumentCount = count;
        Code_ScriptName = std::move(name);
    }
};

std::string Count_Error(const std::string& name, bool atLeast, int32_t required, int32_t supplied)
{
    return "Illegal argument count calling script \"" + name + "\".\r" +
           (atLeast ? "Script requires at least " : "Script requires ") + std::to_string(required) + " arguments, " +
           std::to_string(supplied) + " have been supplied.";
}

}  // namespace

bool Script_LoadAll(CStream& stream)
{
    Script_InstallFinder();
    return Scripts.LoadAll(stream);
}

void Script_ClearAll() { Scripts.ClearAll(); }

bool Script_CompileAll()
{
    for (int32_t i = 0; i < Scripts.Count(); ++i) {
        CScript* script = Scripts.Get(i);
        if (!script || script->Compile())
            continue;
        Code_ReportError("COMPILATION ERROR in Script: " + Scripts.GetName(i) + "\r" + Code_ErrorMessage, true);
        return false;
    }
    return true;
}

bool Script_Exists(int32_t index) { return Scripts.Exists(index); }
CScript* Script_Get(int32_t index) { return Scripts.Get(index); }
std::string Script_GetName(int32_t index) { return Scripts.GetName(index); }
int32_t Script_Find(std::string_view name) { return Scripts.Find(std::string(name)); }

void Script_InstallFinder() { Function_SetScriptFinder(Finder_Find, Finder_Name); }

bool Script_Call(int32_t index, CInstance* self, CInstance* other, RValue& result, bool checkCount,
                 const RValue* args, int32_t argc)
{
    CScript* script = Scripts.Get(index);
    if (!script)
        return false;
    argc = std::clamp(argc, 0, 16);
    std::string name = Scripts.GetName(index);
    RSavedArguments saved;
    saved.Take(argc);
    Code_ArgumentCount = argc;
    Code_ScriptName = name;
    for (int32_t k = 0; k < argc; ++k)
        Value_Copy(Code_Arguments[static_cast<size_t>(k)], args[k]);
    for (int32_t k = argc; k < 16; ++k) {
        Code_Arguments[static_cast<size_t>(k)].kind = kValueReal;
        Code_Arguments[static_cast<size_t>(k)].val = 0;
    }

    Value_SetReal(result, 0);
    bool ok = false;
    const CCode* code = script->Code();
    if (!code) {
        // A script added after the game was prepared is compiled when first called.
        ok = script->Compile();
        code = script->Code();
        if (!ok) {
            Value_SetString(result, "ERROR");
        }
    }
    if (code && code->Compiled())
        ok = Code_Execute(self, other, *code, result);
    if (!ok)
        Code_ErrorMessage = "In script " + name + ":\r" + Code_ErrorMessage;

    if (checkCount && Game_Settings.CheckArgumentCount && code && code->Compiled()) {
        int32_t required = code->Args();
        bool atLeast = code->ArgsArray();
        bool wrong = atLeast ? argc < required : argc != required;
        if (wrong) {
            Code_ErrorMessage = Count_Error(name, atLeast, required, argc);
            Code_ErrorFlag = true;
            ok = false;
        }
    }

    saved.Restore();
    return ok;
}

void Script_Reset()
{
    Scripts.ClearAll();
    for (RValue& v : Code_Arguments)
        Value_SetReal(v, 0);
    Code_ArgumentCount = 0;
    Code_ScriptName = "<unknown>";
    Script_InstallFinder();
}
