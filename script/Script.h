#pragma once
// Scripts: the script resource, the list of scripts (the Script section of the game
// data), the argument block shared by scripts and extension functions, and the call.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ResourceList.h"
#include "core/Value.h"
#include "script/Code.h"

class CInstance;
class CStream;

class CScript {
public:
    static constexpr int32_t kVersion = 800;

    CScript() = default;
    explicit CScript(std::string text) : s_text(std::move(text)) {}
    // A copy takes the text; it is compiled again before it runs.
    CScript(const CScript& other) : s_text(other.s_text) {}
    CScript& operator=(const CScript& other);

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

// The values a call hands on: one frame of 16 values per call under way, on one stack.
constexpr int32_t kFrameValues = 16;

// A frame pushed for one call: its 16 values start as the real 0 with no text; the first
// ones take the call's arguments. The frame is popped when this ends. Frames never move
// while they live, so a handler may keep the address for as long as its call lasts.
class RCallFrame {
public:
    RCallFrame();
    ~RCallFrame();
    RCallFrame(const RCallFrame&) = delete;
    RCallFrame& operator=(const RCallFrame&) = delete;
    RValue* values;
};

// The argument block of the running script or extension function: a view of the frame
// its call pushed (a block of its own outside any call), so a call saves nothing and a
// caller sees its own arguments again once the call returns.
class RArgumentBlock {
public:
    RValue& operator[](size_t k) { return m_frame[k]; }
    const RValue& operator[](size_t k) const { return m_frame[k]; }
    RValue* begin() { return m_frame; }
    RValue* end() { return m_frame + kFrameValues; }
    RValue* data() { return m_frame; }
    static constexpr size_t size() { return kFrameValues; }

    // The frame the block shows, and the one it showed before (put back by the caller).
    RValue* Show(RValue* frame) { RValue* old = m_frame; m_frame = frame; return old; }

    explicit RArgumentBlock(RValue* frame) : m_frame(frame) {}
    // A copy would share the frame, not save its values: a call saves the block with an
    // RArgumentScope instead.
    RArgumentBlock(const RArgumentBlock&) = delete;
    RArgumentBlock& operator=(const RArgumentBlock&) = delete;

private:
    RValue* m_frame;
};

// The name of the running script or extension function. A script's name is looked up only
// when a text asks for it (an error report), so a call costs no copy of it.
class RScriptName {
public:
    RScriptName() = default;
    explicit RScriptName(std::string text) : m_text(std::move(text)) {}
    RScriptName(const RScriptName&) = default;
    RScriptName& operator=(const RScriptName&) = default;
    // A name not looked up yet moves as its index alone: the text is not read then.
    RScriptName(RScriptName&& other) noexcept : m_script(other.m_script)
    {
        if (m_script < 0)
            m_text = std::move(other.m_text);
    }
    RScriptName& operator=(RScriptName&& other) noexcept
    {
        m_script = other.m_script;
        if (m_script < 0)
            m_text = std::move(other.m_text);
        return *this;
    }
    RScriptName& operator=(std::string text)
    {
        m_text = std::move(text);
        m_script = -1;
        return *this;
    }
    RScriptName& operator=(const char* text) { return *this = std::string(text); }
    // The name of script `index`, looked up when read.
    void SetScript(int32_t index) { m_script = index; }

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
    mutable std::string m_text;
    mutable int32_t m_script = -1;
};

extern RArgumentBlock Code_Arguments;
extern int32_t Code_ArgumentCount;
extern RScriptName Code_ScriptName;

// For as long as it lives, `frame` (a frame the caller pushed, its first `argc` values the
// arguments) is the argument block, with that count and the name of the script or
// extension function; the caller's block, count and name come back when it ends.
class RArgumentScope {
public:
    RArgumentScope(RValue* frame, int32_t argc, std::string name);
    // The name of script `index`, looked up only when asked for.
    RArgumentScope(RValue* frame, int32_t argc, int32_t script);
    ~RArgumentScope();
    RArgumentScope(const RArgumentScope&) = delete;
    RArgumentScope& operator=(const RArgumentScope&) = delete;

private:
    RValue* m_frame;
    int32_t m_count;
    RScriptName m_name;
};

// Reads the section and installs the script finder for the compiler.
[[nodiscard]] bool Script_LoadAll(CStream& stream);
void Script_ClearAll();
// Compiles every filled slot; the first failure is a fatal compilation error.
[[nodiscard]] bool Script_CompileAll();
[[nodiscard]] bool Script_Exists(int32_t index);
CScript* Script_Get(int32_t index);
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

// Script list, argument block and the finder back to their start state.
void Script_Reset();
