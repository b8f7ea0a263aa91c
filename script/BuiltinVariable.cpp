/*
 * Keeps the built-in variables in a table where the position is the id, with a map from name to id
 * beside it. Registering appends the entry, then indexes it under its stored name and notes the
 * argument ids.
 */
#include "script/BuiltinVariable.h"

#include "core/Application.h"
#include "platform/Message.h"
#include "script/NameMap.h"
#include "script/ShortName.h"

namespace {

// Stays valid across a reset, which assigns into the same object.
NameIndexMap& g_firstByName = g_builtinVariables.firstByName;

void Arguments_Note(const std::string& name, int32_t id)
{
    if (name == "argument0")
        BuiltinVariable_Argument0Id = id;
    else if (name == "argument15")
        BuiltinVariable_Argument15Id = id;
    else if (name == "argument")
        BuiltinVariable_ArgumentArrayId = id;
}

}  // namespace

int32_t BuiltinVariable_Register(std::string_view name, TVarGetter getter, TVarSetter setter, bool settable)
{
    if (BuiltinVariables.size() >= static_cast<size_t>(kMaxBuiltinVariables)) {
        platform::MessageBox_Show(Run_ApplicationTitle, "INTERNAL ERROR: Adding too many variables");
        return 0;
    }
    int32_t id = static_cast<int32_t>(BuiltinVariables.size());
    BuiltinVariables.push_back(RBuiltinVariable{ShortName_Make(name), getter, setter, settable});
    // The stored name can be shorter than the given one, so the map must use it. The reference
    // holds only until the table grows again.
    const std::string& stored = BuiltinVariables.back().name;
    // emplace keeps an existing key, so a duplicate name gets its own id but lookups still find
    // the first.
    g_firstByName.emplace(stored, id);
    Arguments_Note(stored, id);
    return id;
}

int32_t BuiltinVariable_Find(std::string_view name) { return NameMap_Find(g_firstByName, name); }

std::string BuiltinVariable_GetName(int32_t id)
{
    if (id < 0 || id >= static_cast<int32_t>(BuiltinVariables.size()))
        return "<unknown built-in variable>";
    return BuiltinVariables[static_cast<size_t>(id)].name;
}

void BuiltinVariable_ResetTable() { g_builtinVariables = RBuiltinVariableState{}; }
