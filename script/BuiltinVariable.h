#pragma once
// The built-in variable table: variables whose storage is the runner's own state, each
// with a getter, a setter and a settable flag. An entry's id is its position.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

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

extern std::vector<RBuiltinVariable> BuiltinVariables;

// Ids of argument0, argument15 and argument, noted as they are registered (-1 before);
// the compiler counts the script arguments a text uses from them.
extern int32_t BuiltinVariable_Argument0Id;
extern int32_t BuiltinVariable_Argument15Id;
extern int32_t BuiltinVariable_ArgumentArrayId;

// Returns the new id. A full table shows "INTERNAL ERROR: Adding too many variables"
// and returns 0 without adding anything.
int32_t BuiltinVariable_Register(std::string_view name, TVarGetter getter, TVarSetter setter, bool settable);

// The id of the first entry with exactly that name, or -1.
int32_t BuiltinVariable_Find(std::string_view name);

// The entry's name, or "<unknown built-in variable>".
std::string BuiltinVariable_GetName(int32_t id);

void BuiltinVariable_ResetTable();

