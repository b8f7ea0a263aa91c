/*
 * Turns names into variable ids and back. Variable_Resolve tries the built-in table first and
 * appends to the user table only when that finds nothing, so a built-in name cannot become a user
 * variable through it.
 */
#include "script/VariableName.h"

#include "script/BuiltinVariable.h"
#include "script/NameMap.h"

namespace {

NameIndexMap& g_userIndex = g_variableNames.userIndex;

void Arguments_NoteUse(int32_t id)
{
    if (BuiltinVariable_Argument0Id >= 0 && id >= BuiltinVariable_Argument0Id && id <= BuiltinVariable_Argument15Id) {
        int32_t n = id - BuiltinVariable_Argument0Id;
        if (n > Code_ArgumentHighest)
            Code_ArgumentHighest = n;
    } else if (id == BuiltinVariable_ArgumentArrayId) {
        Code_ArgumentArrayUsed = true;
    }
}

}  // namespace

int32_t UserVariable_FindOrAdd(std::string_view name)
{
    int32_t index = NameMap_Find(g_userIndex, name);
    if (index < 0) {
        // Taken before the append, so it is the slot the name lands in: with three names stored,
        // the fourth gets index 3 and id 100003.
        index = static_cast<int32_t>(UserVariableNames.size());
        UserVariableNames.emplace_back(name);
        g_userIndex.emplace(UserVariableNames.back(), index);
    }
    return kUserVariableIdBase + index;
}

std::string UserVariable_GetName(int32_t id)
{
    // Widened first, so a very negative id cannot overflow the subtraction.
    int64_t index = static_cast<int64_t>(id) - kUserVariableIdBase;
    if (index < 0 || index >= static_cast<int64_t>(UserVariableNames.size()))
        return "<unknown variable>";
    return UserVariableNames[static_cast<size_t>(index)];
}

int32_t Variable_Resolve(std::string_view name)
{
    int32_t id = BuiltinVariable_Find(name);
    if (id < 0)
        return UserVariable_FindOrAdd(name);
    Arguments_NoteUse(id);
    return id;
}

std::string Variable_GetName(int32_t id)
{
    return id < kUserVariableIdBase ? BuiltinVariable_GetName(id) : UserVariable_GetName(id);
}

// Assigned in place, so the references into g_variableNames stay valid.
void UserVariable_ResetTable() { g_variableNames = RVariableNameState{}; }
