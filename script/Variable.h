#pragma once
// The global variables with their `globalvar` declarations, and reading and writing a
// variable through its owner: an instance, every instance, an object's instances or the
// instance with an id. Built-in ids (below 10000) go through the built-in table.
#include <cstdint>
#include <vector>

#include "core/Ids.h"
#include "core/Value.h"
#include "core/VariableList.h"

class CInstance;
class CStream;

// The global variables and their declarations in one object; Variable_Init assigns a
// fresh one.
struct RGlobalVariableState {
    CVariableList GlobalVariables;
    // By user id - 100000, one byte each: every read of an unqualified variable asks, and a
    // byte is read in one load where a packed bit takes several steps.
    std::vector<uint8_t> GlobalVarFlags = std::vector<uint8_t>(10000, 0);
};
inline RGlobalVariableState g_globalVariables;
inline CVariableList& GlobalVariables = g_globalVariables.GlobalVariables;
inline std::vector<uint8_t>& GlobalVarFlags = g_globalVariables.GlobalVarFlags;

// A fresh global list and 10000 undeclared flags (module start, game start, restart).
void Variable_Init();

[[nodiscard]] bool GlobalVariable_Get(int32_t id, int32_t index, RValue& value);
void GlobalVariable_Set(int32_t id, int32_t index, const RValue& value);
void GlobalVar_Declare(int32_t id);
// Asked at every read of an unqualified variable, so it is inline.
[[nodiscard, gnu::always_inline]] inline bool GlobalVar_IsDeclared(int32_t id)
{
    if (id < kUserVariableIdBase)
        return false;
    const size_t k = static_cast<size_t>(id - kUserVariableIdBase);
    return k < GlobalVarFlags.size() && GlobalVarFlags[k] != 0;
}

void Variable_SaveGlobals(CStream& stream);
// Nothing is read when the block does not start with 700. False on damaged data.
[[nodiscard]] bool Variable_LoadGlobals(CStream& stream);

[[nodiscard]] bool Instance_GetVariable(CInstance* instance, int32_t id, int32_t index, RValue& value);
[[nodiscard]] bool Instance_SetVariable(CInstance* instance, int32_t id, int32_t index, const RValue& value);
[[nodiscard]] bool ObjectVariable_Get(int32_t owner, int32_t id, int32_t index, RValue& value);
[[nodiscard]] bool ObjectVariable_Set(int32_t owner, int32_t id, int32_t index, const RValue& value);
