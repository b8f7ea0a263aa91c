#pragma once
// Scripts: the script resource, the list of scripts (the Script section of the game
// data), the argument block shared by scripts and extension functions, and the call.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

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

// The argument block of the running script or extension function.
extern std::array<RValue, 16> Code_Arguments;
extern int32_t Code_ArgumentCount;
extern std::string Code_ScriptName;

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

// Script list, argument block and the finder back to their start state.
void Script_Reset();
