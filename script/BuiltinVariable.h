#pragma once
// The built-in variable table: variables whose storage is the runner's own state, each
// with a getter, a setter and a settable flag. An entry's id is its position.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"
#include "script/NameMap.h"

class CInstance;

constexpr int32_t kMaxBuiltinVariables = 500;

// The array index is 0 without an index, i for v[i] and i * 32000 + j for v[i, j].
using TVarGetter = bool (*)(CInstance* instance, int32_t index, RValue& value);
using TVarSetter = bool (*)(CInstance* instance, int32_t index, const RValue& value);

struct RBuiltinVariable {
    std::string name;  // at most 64 characters, exact case
    TVarGetter getter = nullptr;
    TVarSetter setter = nullptr;
    bool settable = false;
};

// The table in one object; a reset assigns a fresh one.
struct RBuiltinVariableState {
    std::vector<RBuiltinVariable> BuiltinVariables;
    // Ids of argument0, argument15 and argument, noted as they are registered (-1 before);
    // the compiler counts the script arguments a text uses from them.
    int32_t BuiltinVariable_Argument0Id = -1;
    int32_t BuiltinVariable_Argument15Id = -1;
    int32_t BuiltinVariable_ArgumentArrayId = -1;
    NameIndexMap firstByName;  // name -> the first entry of that name
};
inline RBuiltinVariableState g_builtinVariables;

inline std::vector<RBuiltinVariable>& BuiltinVariables = g_builtinVariables.BuiltinVariables;
inline int32_t& BuiltinVariable_Argument0Id = g_builtinVariables.BuiltinVariable_Argument0Id;
inline int32_t& BuiltinVariable_Argument15Id = g_builtinVariables.BuiltinVariable_Argument15Id;
inline int32_t& BuiltinVariable_ArgumentArrayId = g_builtinVariables.BuiltinVariable_ArgumentArrayId;

// Returns the new id. A full table shows "INTERNAL ERROR: Adding too many variables"
// and returns 0 without adding anything.
int32_t BuiltinVariable_Register(std::string_view name, TVarGetter getter, TVarSetter setter, bool settable);

// The id of the first entry with exactly that name, or -1.
int32_t BuiltinVariable_Find(std::string_view name);

// The entry's name, or "<unknown built-in variable>".
std::string BuiltinVariable_GetName(int32_t id);

void BuiltinVariable_ResetTable();

