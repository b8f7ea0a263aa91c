#pragma once
// How names become variable ids: built-in variables keep their table ids (below 10000),
// every other name gets 100000 + its index in the user-variable name table, one id per
// name for the whole game. Names are added on first use and never removed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Ids.h"
#include "script/NameMap.h"

constexpr int32_t kBuiltinVariableIdLimit = 10000;  // ids below are built-in for access

// The user-variable names, their index and what the compile under way noted, in one
// object; a reset of the language assigns a fresh one.
struct RVariableNameState {
    std::vector<std::string> UserVariableNames;
    // What the compile under way has noted of the script arguments it names: the highest n
    // of argument0..argument15 (-1 for none) and whether it names the array `argument`.
    int32_t Code_ArgumentHighest = -1;
    bool Code_ArgumentArrayUsed = false;
    NameIndexMap userIndex;  // name -> its index in the table
};
inline RVariableNameState g_variableNames;
inline std::vector<std::string>& UserVariableNames = g_variableNames.UserVariableNames;
inline int32_t& Code_ArgumentHighest = g_variableNames.Code_ArgumentHighest;
inline bool& Code_ArgumentArrayUsed = g_variableNames.Code_ArgumentArrayUsed;

int32_t UserVariable_FindOrAdd(std::string_view name);
// The name, or "<unknown variable>" for an id outside the table.
std::string UserVariable_GetName(int32_t id);

// The id the compiler uses for a name; notes the argument variables for the compile.
int32_t Variable_Resolve(std::string_view name);
// The built-in name below 100000, the user name otherwise.
std::string Variable_GetName(int32_t id);

void UserVariable_ResetTable();
