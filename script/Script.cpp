/*
 * Keeps the scripts, compiles them and runs their calls. Script_Call copies the caller's values
 * into a frame, while the Script_CallFrame forms take a frame that is already filled. In both
 * cases an RArgumentScope makes that frame the current argument state, then Script_Run compiles
 * the script if it has no code yet, executes it and hands the outcome to Script_Ended. Errors
 * travel in Code_ErrorMessage, to which the script's name is added. Whatever replaces or drops a
 * script's code also raises script_call::Generation, so that callees remembered by calls stop
 * matching.
 */
#include "script/Script.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "core/CStream.h"
#include "core/Settings.h"
#include "platform/QuitRequest.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Interpreter.h"

CResourceList<CScript> Scripts("script");

namespace {

// The stack of call frames, in chunks that are kept once made: pushing never moves a
// frame that is in use, and a call allocates nothing once the chunks exist. Every value
// of a frame not in use is the real 0 with no text; a new chunk starts so.
constexpr size_t kChunkValues = 256 * kFrameValues;
std::vector<std::unique_ptr<RValue[]>> g_frameChunks;

// The block seen outside every call.
RValue g_baseFrame[kFrameValues];

}  // namespace

frame_stack::RState frame_stack::State;

// Moves on to the chunk after the one that ends at State.end, or to the first when State.end is
// null, and makes it only if the list has none there. Only State.end changes here; the caller gets
// the chunk's first value. A chunk holds 256 * 16 = 4096 values.
RValue* frame_stack::Grow()
{
    size_t next = 0;
    if (State.end) {
        // The search has no bound of its own: State.end must be exactly the end of a chunk in the
        // list.
        while (g_frameChunks[next].get() + kChunkValues != State.end)
            ++next;
        ++next;
    }
    if (next == g_frameChunks.size())
        g_frameChunks.push_back(std::make_unique<RValue[]>(kChunkValues));
    RValue* first = g_frameChunks[next].get();
    State.end = first + kChunkValues;
    return first;
}

namespace {
// The state outside every call, and the record of its block's values, which nobody reads.
uint32_t g_unframedWritten = 0;
RArgumentState g_baseState{g_baseFrame, &g_unframedWritten, 0, -1};
}  // namespace

RArgumentState* argument_state::Current = &g_baseState;

RArgumentBlock Code_Arguments;
RArgumentCount Code_ArgumentCount;
RScriptName Code_ScriptName("<unknown>");

// Finds the written record of the call frame whose values start at this address, searching from
// the innermost call down. Values that belong to no call frame share one dummy record. The pointer
// leads into the frame itself, so it must not outlive it.
uint32_t* RArgumentBlock::Record(RValue* frame)
{
    for (RCallFrame* f = frame_stack::State.top; f; f = f->m_below)
        if (f->values == frame)
            return &f->m_written;
    return &g_unframedWritten;
}

// The name is looked up only when asked for, so a call by index needs to store just a number. The
// reference returned for a script is to m_lookup, which the next lookup overwrites.
const std::string& RScriptName::Text() const
{
    const int32_t script = argument_state::Current->script;
    if (script < 0)
        return m_text;
    m_lookup = Scripts.GetName(script);
    return m_lookup;
}

// Starts above the generation of a call's entry that has not run yet.
uint32_t script_call::Generation = 1;

// Copies the text alone; without code, the script is compiled by Script_Run at its first call.
// Assigning a script to itself keeps its code.
CScript& CScript::operator=(const CScript& other)
{
    if (this != &other) {
        s_text = other.s_text;
        s_code.reset();
        ++script_call::Generation;
    }
    return *this;
}

void CScript::Clear()
{
    ++script_call::Generation;
    s_code.reset();
    s_text.clear();
}

bool CScript::LoadFromStream(CStream& s)
{
    // Clearing first means that a stream of another version leaves the script empty.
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
    // Raised before the old code object is destroyed, and again after compiling, so that a callee
    // noted in between does not match either.
    ++script_call::Generation;
    s_code = std::make_unique<CCode>(s_text, false);
    const bool compiled = s_code->Compile();
    ++script_call::Generation;
    return compiled;
}

namespace {

int32_t ScriptFinder_Find(std::string_view name) { return Script_Find(name); }
std::string Finder_Name(int32_t index) { return Script_Exists(index) ? Scripts.GetName(index) : std::string(); }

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

// Stops at the first script that fails. False also comes back on a quit request, but then nothing
// is reported.
bool Script_CompileAll()
{
    for (int32_t i = 0; i < Scripts.Count(); ++i) {
        if (platform::Quit_Requested())
            return false;  // the game ends unplayed
        CScript* script = Scripts.Get(i);
        // Empty slots are skipped.
        if (!script || script->Compile())
            continue;
        Code_ReportError("COMPILATION ERROR in Script: " + Scripts.GetName(i) + "\r" + Code_ErrorMessage, true);
        return false;
    }
    return true;
}

bool Script_Exists(int32_t index) { return Scripts.Exists(index); }
std::string Script_GetName(int32_t index) { return Scripts.GetName(index); }
int32_t Script_Find(std::string_view name) { return Scripts.Find(std::string(name)); }

void Script_InstallFinder() { Function_SetScriptFinder(ScriptFinder_Find, Finder_Name); }

bool Script_Call(int32_t index, CInstance* self, CInstance* other, RValue& result, bool checkCount,
                 const RValue* args, int32_t argc)
{
    CScript* script = Scripts.Get(index);
    if (!script)
        return false;
    // A count of 20 becomes 16, and the values beyond that are dropped; a negative count becomes
    // 0. The count check later sees this clamped number.
    argc = std::clamp(argc, 0, kFrameValues);
    RCallFrame frame(argc);
    for (int32_t k = 0; k < argc; ++k)
        Value_Copy(frame.values[k], args[k]);
    return Script_CallFrame(*script, index, self, other, result, checkCount, frame, argc);
}

namespace {
// The callers' texts whose place the text names of the scopes under way took.
std::vector<std::string> g_savedNames;
}  // namespace

// Saved texts form a stack, so scopes must end in the reverse order of their start, with one
// RestoreText for each SaveText.
void RArgumentScope::SaveText(std::string name)
{
    g_savedNames.push_back(std::move(Code_ScriptName.m_text));
    Code_ScriptName.m_text = std::move(name);
    m_textSaved = true;
}

void RArgumentScope::RestoreText()
{
    Code_ScriptName.m_text = std::move(g_savedNames.back());
    g_savedNames.pop_back();
}

// With script -1, RScriptName::Text returns m_text, which is why this form has to replace that
// text and the next one does not.
RArgumentScope::RArgumentScope(RValue* frame, int32_t argc, std::string name)
    : m_state{frame, RArgumentBlock::Record(frame), argc, -1}, m_below(argument_state::Current)
{
    SaveText(std::move(name));
    argument_state::Current = &m_state;
}

RArgumentScope::RArgumentScope(RValue* frame, int32_t argc, int32_t script)
    : m_state{frame, RArgumentBlock::Record(frame), argc, script}, m_below(argument_state::Current)
{
    argument_state::Current = &m_state;
}

void script_call::PrefixError(int32_t index)
{
    Code_ErrorMessage = "In script " + Scripts.GetName(index) + ":\r" + Code_ErrorMessage;
}

// Replaces any earlier message. With 2 required and 1 supplied it ends "Script requires at least 2
// arguments, 1 have been supplied."
void script_call::CountError(int32_t index, bool atLeast, int32_t required, int32_t supplied)
{
    Code_ErrorMessage = Count_Error(Scripts.GetName(index), atLeast, required, supplied);
    Code_ErrorFlag = true;
}

namespace {

// Runs the script of slot `index` once its argument scope is in place.
[[gnu::always_inline]] inline bool Script_Run(CScript& script, int32_t index, CInstance* self, CInstance* other,
                                              RValue& result, bool checkCount, int32_t argc)
{
    // The result starts as 0, which is what the caller gets from a script that sets none.
    Value_SetReal(result, 0);
    const CCode* code = script.Code();
    bool ok = false;
    if (!code) [[unlikely]] {
        // A script added after the game was prepared is compiled when first called.
        ok = script.Compile();
        // Compile makes a new code object, so the pointer must be fetched again.
        code = script.Code();
        if (!ok)
            Value_SetString(result, "ERROR");
    }
    if (!code || !code->Compiled()) [[unlikely]] {
        if (!ok)
            script_call::PrefixError(index);
        // True here only if the compile just above succeeded; code left from an earlier failure
        // gives false.
        return ok;
    }
    return Script_Ended(index, *code, Code_Execute(self, other, *code, result), checkCount, argc);
}

}  // namespace

// The frame's values are used in place, not copied, so what the script writes to its arguments
// lands in the caller's frame.
bool Script_CallFrame(int32_t index, CInstance* self, CInstance* other, RValue& result, bool checkCount,
                      RValue* frame, int32_t argc)
{
    CScript* script = Scripts.Get(index);
    if (!script)
        return false;
    argc = std::clamp(argc, 0, kFrameValues);
    RArgumentScope caller(frame, argc, index);
    return Script_Run(*script, index, self, other, result, checkCount, argc);
}

bool Script_CallFrame(CScript& script, int32_t index, CInstance* self, CInstance* other, RValue& result,
                      bool checkCount, RCallFrame& frame, int32_t argc)
{
    argc = std::clamp(argc, 0, kFrameValues);
    RArgumentScope caller(frame, argc, index);
    return Script_Run(script, index, self, other, result, checkCount, argc);
}

// For use when no call is under way: the current state goes back to the base block, while the
// frame chunks and saved names are left as they are.
void Script_Reset()
{
    Scripts.ClearAll();
    for (RValue& v : g_baseFrame)
        Value_SetReal(v, 0);
    g_baseState = {g_baseFrame, &g_unframedWritten, 0, -1};
    argument_state::Current = &g_baseState;
    Code_ScriptName = "<unknown>";
    Script_InstallFinder();
}
