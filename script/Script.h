#pragma once
// Scripts: the script resource, the list of scripts (the Script section of the game
// data), the argument block shared by scripts and extension functions, and the call.
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ResourceList.h"
#include "core/Settings.h"
#include "core/Value.h"
#include "script/Code.h"
#include "script/Program.h"

class CInstance;
class CStream;

namespace script_call {
// Counts the changes of any script's code (made, compiled, let go of): a call that keeps
// the code it reached keeps it only as long as this stays the same.
extern uint32_t Generation;
}  // namespace script_call

class CScript {
public:
    static constexpr int32_t kVersion = 800;

    CScript() = default;
    explicit CScript(std::string text) : s_text(std::move(text)) {}
    // A copy takes the text; it is compiled again before it runs.
    CScript(const CScript& other) : s_text(other.s_text) {}
    CScript& operator=(const CScript& other);
    ~CScript() { ++script_call::Generation; }

    void Clear();
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;
    // Makes the code of the text as a program and compiles it.
    [[nodiscard]] bool Compile();

    const std::string& Text() const { return s_text; }
    const CCode* Code() const { return s_code.get(); }

private:
    std::string s_text;
    std::unique_ptr<CCode> s_code;
};

extern CResourceList<CScript> Scripts;


class RCallFrame;

// Value_SetReal for the paths every call and instruction takes: most values there are
// already reals with no text, and the test keeps the text's release off the path.
[[gnu::always_inline]] inline void Value_PutReal(RValue& v, double number)
{
    v.kind = kValueReal;
    v.val = number;
    if (!v.str.empty()) [[unlikely]]
        v.str.clear();
}

namespace frame_stack {
// Where the next frame goes, the end of its chunk, and the newest frame in use.
struct RState {
    RValue* next = nullptr;
    RValue* end = nullptr;
    RCallFrame* top = nullptr;
};
extern RState State;
// The first frame of the chunk after the full one, made when first needed.
RValue* Grow();
}  // namespace frame_stack

// A frame pushed for one call. Its 16 values start as the real 0 with no text; the first
// ones take the call's arguments. Nothing is cleared when a frame is pushed: a frame comes
// off the stack clean, as its pop clears only the values that were written, the first
// `argc` the caller wrote through `values` and any others written through the argument
// block while the frame was shown. So a call costs only the values it uses, and an unused
// argument still reads as the real 0. Whoever is handed `values` (a function's handler
// included) writes only the call's arguments there. Frames never move while they live, so
// a handler may keep the address for as long as its call lasts.
class RCallFrame {
public:
    // The caller may write any of the 16 values through `values`.
    RCallFrame() : RCallFrame(kFrameValues) {}
    // The caller writes at most the first `argc` (0 to 16) values through `values`.
    explicit RCallFrame(int32_t argc)
    {
        frame_stack::RState& s = frame_stack::State;
        RValue* v = s.next;
        if (v == s.end) [[unlikely]]
            v = frame_stack::Grow();
        values = v;
        s.next = v + kFrameValues;
        m_end = s.end;
        m_below = s.top;
        s.top = this;
        assert(argc >= 0 && argc <= kFrameValues);
        m_written = kAllValues >> (kFrameValues - argc);
    }
    // Only what was written is cleared, so the frame goes back to the stack clean.
    ~RCallFrame()
    {
        // Mostly the first values are the written ones (the arguments): those in a row.
        uint32_t w = m_written;
        RValue* v = values;
        for (; w & 1; w >>= 1, ++v)
            Value_PutReal(*v, 0);
        for (; w != 0; w &= w - 1)
            Value_PutReal(v[std::countr_zero(w)], 0);
        frame_stack::RState& s = frame_stack::State;
        s.next = values;
        s.end = m_end;
        s.top = m_below;
    }
    RCallFrame(const RCallFrame&) = delete;
    RCallFrame& operator=(const RCallFrame&) = delete;
    RValue* values;

private:
    friend class RArgumentBlock;
    friend class RArgumentScope;
    static constexpr uint32_t kAllValues = (uint32_t(1) << kFrameValues) - 1;
    RCallFrame* m_below;
    RValue* m_end;
    // Bit k: value k may have been written and is cleared at the pop.
    uint32_t m_written;
};

// What the running script or extension function sees of its call: the frame of its
// arguments, the record where that frame notes the values reached through it, the count
// of arguments and the index of the script (-1: the running name is a text). A call puts
// a state of its own in place of its caller's and the caller's back when it ends, so a
// call saves one pointer and the caller finds its own arguments, count and name again.
struct RArgumentState {
    RValue* frame;
    uint32_t* written;
    int32_t count;
    int32_t script;
};

namespace argument_state {
// The state of the running call; outside every call, a state of its own.
extern RArgumentState* Current;
}  // namespace argument_state

// The argument block of the running script or extension function: a view of the frame
// its call pushed (a block of its own outside any call). Each value reached through the
// block is noted in its frame, which clears it when popped.
class RArgumentBlock {
public:
    RValue& operator[](size_t k)
    {
        RArgumentState& s = *argument_state::Current;
        *s.written |= uint32_t(1) << (k & 31);
        return s.frame[k];
    }
    const RValue& operator[](size_t k) const { return argument_state::Current->frame[k]; }
    // The whole frame may be written through these.
    RValue* begin()
    {
        RArgumentState& s = *argument_state::Current;
        *s.written = kAllValues;
        return s.frame;
    }
    RValue* end() { return argument_state::Current->frame + kFrameValues; }
    RValue* data() { return begin(); }
    static constexpr size_t size() { return kFrameValues; }

    RArgumentBlock() = default;
    RArgumentBlock(const RArgumentBlock&) = delete;
    RArgumentBlock& operator=(const RArgumentBlock&) = delete;

private:
    friend class RArgumentScope;
    static constexpr uint32_t kAllValues = (uint32_t(1) << kFrameValues) - 1;
    // Where the frame notes what was reached: its call frame's record, or, for a block
    // that is no pushed frame (the one outside every call), a record nobody reads.
    static uint32_t* Record(RValue* frame);
};

// The argument count of the running call, read and written as a number.
class RArgumentCount {
public:
    operator int32_t() const { return argument_state::Current->count; }
    RArgumentCount& operator=(int32_t count)
    {
        argument_state::Current->count = count;
        return *this;
    }
};

// The name of the running script or extension function. A script's name is looked up only
// when a text asks for it (an error report), so a call costs no copy of it.
class RScriptName {
public:
    explicit RScriptName(std::string text) : m_text(std::move(text)) {}
    RScriptName(const RScriptName&) = delete;
    RScriptName& operator=(const RScriptName&) = delete;
    RScriptName& operator=(std::string text)
    {
        m_text = std::move(text);
        argument_state::Current->script = -1;
        return *this;
    }
    RScriptName& operator=(const char* text) { return *this = std::string(text); }

    const std::string& Text() const;
    operator const std::string&() const { return Text(); }
    const char* c_str() const { return Text().c_str(); }
    bool empty() const { return Text().empty(); }
    size_t size() const { return Text().size(); }

    friend std::string operator+(const char* a, const RScriptName& b) { return a + b.Text(); }
    friend std::string operator+(const std::string& a, const RScriptName& b) { return a + b.Text(); }
    friend std::string operator+(const RScriptName& a, const char* b) { return a.Text() + b; }
    friend std::string operator+(const RScriptName& a, const std::string& b) { return a.Text() + b; }
    friend bool operator==(const RScriptName& a, std::string_view b) { return a.Text() == b; }

private:
    friend class RArgumentScope;
    // The name itself while the running state has no script. A script's name never
    // touches it, so a script called while a text is the name leaves that text in place.
    std::string m_text;
    // The name of the running state's script, looked up when read.
    mutable std::string m_lookup;
};

extern RArgumentBlock Code_Arguments;
extern RArgumentCount Code_ArgumentCount;
extern RScriptName Code_ScriptName;

// For as long as it lives, `frame` (a frame the caller pushed, its first `argc` values the
// arguments) is the argument block, with that count and the name of the script or
// extension function; the caller's block, count and name come back when it ends.
class RArgumentScope {
public:
    RArgumentScope(RValue* frame, int32_t argc, std::string name);
    // The name of script `index`, looked up only when asked for.
    RArgumentScope(RValue* frame, int32_t argc, int32_t script);
    // As above for the frame `frame` itself, with no search for it.
    RArgumentScope(RCallFrame& frame, int32_t argc, int32_t script)
        : m_state{frame.values, &frame.m_written, argc, script}, m_below(argument_state::Current)
    {
        argument_state::Current = &m_state;
    }
    ~RArgumentScope()
    {
        argument_state::Current = m_below;
        if (m_textSaved) [[unlikely]]
            RestoreText();
    }
    RArgumentScope(const RArgumentScope&) = delete;
    RArgumentScope& operator=(const RArgumentScope&) = delete;

private:
    // A text name takes the place of the caller's text, which is moved aside (onto a stack
    // of the texts of the scopes under way, so that a scope holds none) and back, never
    // copied. A script's name is its index in the state, over the caller's text.
    void SaveText(std::string name);
    void RestoreText();

    RArgumentState m_state;
    RArgumentState* m_below;
    bool m_textSaved = false;
};

// Reads the section and installs the script finder for the compiler.
[[nodiscard]] bool Script_LoadAll(CStream& stream);
void Script_ClearAll();
// Compiles every filled slot; the first failure is a fatal compilation error.
[[nodiscard]] bool Script_CompileAll();
[[nodiscard]] bool Script_Exists(int32_t index);
inline CScript* Script_Get(int32_t index) { return Scripts.Get(index); }
std::string Script_GetName(int32_t index);
int32_t Script_Find(std::string_view name);
// Makes the compiler see the current list of scripts.
void Script_InstallFinder();

// Runs script `index` with `argc` arguments into `result`. With `checkCount` and the
// game's argument check on, a count that does not fit the script is an error after it ran.
[[nodiscard]] bool Script_Call(int32_t index, CInstance* self, CInstance* other, RValue& result, bool checkCount,
                 const RValue* args, int32_t argc);
// Script_Call for arguments already in `frame`, the frame on top, which the caller pushed
// (and pops); the values after the first `argc` are the real 0.
[[nodiscard]] bool Script_CallFrame(int32_t index, CInstance* self, CInstance* other, RValue& result,
                                    bool checkCount, RValue* frame, int32_t argc);
// Script_CallFrame for `script`, the script of slot `index` (from Script_Get), in `frame`.
[[nodiscard]] bool Script_CallFrame(CScript& script, int32_t index, CInstance* self, CInstance* other,
                                    RValue& result, bool checkCount, RCallFrame& frame, int32_t argc);

namespace script_call {
// The texts of a failed call, made only then.
[[gnu::cold]] void PrefixError(int32_t index);
[[gnu::cold]] void CountError(int32_t index, bool atLeast, int32_t required, int32_t supplied);
}  // namespace script_call

// How a call of script `index` ends once its compiled `code` ran (`ran`: with no error):
// the message of a failed run starts with the script's name, and with `checkCount` and the
// game's argument check on, a count that does not fit the script is an error after it ran.
// Every way into a script ends through here.
[[gnu::always_inline]] inline bool Script_Ended(int32_t index, const CCode& code, bool ran, bool checkCount,
                                                int32_t argc)
{
    if (!ran) [[unlikely]]
        script_call::PrefixError(index);
    if (checkCount && Game_Settings.CheckArgumentCount) {
        const int32_t required = code.Args();
        const bool atLeast = code.ArgsArray();
        if (atLeast ? argc < required : argc != required) [[unlikely]] {
            script_call::CountError(index, atLeast, required, argc);
            return false;
        }
    }
    return ran;
}

// Script list, argument block and the finder back to their start state.
void Script_Reset();
