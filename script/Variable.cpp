/*
 * Reads and writes script variables held globally, by one instance, or by whatever an owner number
 * stands for. Instance access splits by id: ids from kBuiltinVariableIdLimit up use the instance's
 * own variable list, lower ones the getters and setters of the built-in table. The ObjectVariable
 * functions turn an owner into instances and hand those to the Instance functions. The globals and
 * their globalvar flags are saved and loaded together.
 */
#include "script/Variable.h"

#include "core/CStream.h"
#include "script/BuiltinVariable.h"
#include "script/CodeWorld.h"
#include "script/Token.h"
#include "script/VariableName.h"

namespace {

constexpr int32_t kGlobalsVersion = 700;

const RBuiltinVariable* Builtin_Entry(int32_t id)
{
    // An id outside the table gives null, which both callers turn into a failed access.
    if (id < 0 || static_cast<size_t>(id) >= BuiltinVariables.size())
        return nullptr;
    return &BuiltinVariables[static_cast<size_t>(id)];
}

// The first instance of the owner that has not gone, or none.
CInstance* Owner_First(int32_t owner)
{
    // Tested ahead of the sign check below, so this owner is served even if its value is negative.
    if (owner == kOwnerAll) {
        int32_t n = CodeWorld_InstanceCount();
        for (int32_t k = 0; k < n; ++k)
            if (CInstance* inst = CodeWorld_LiveInstanceAt(k))
                return inst;
        return nullptr;
    }
    if (owner < 0)
        return nullptr;
    // Numbers from kUserVariableIdBase up are taken as instance ids, smaller ones from 0 as object
    // indexes.
    if (owner >= kUserVariableIdBase)
        return CodeWorld_FindInstance(owner);
    int32_t n = CodeWorld_ObjectInstanceCount(owner);
    for (int32_t k = 0; k < n; ++k)
        if (CInstance* inst = CodeWorld_LiveObjectInstanceAt(owner, k))
            return inst;
    return nullptr;
}

}  // namespace

void Variable_Init() { g_globalVariables = RGlobalVariableState{}; }

bool GlobalVariable_Get(int32_t id, int32_t index, RValue& value) { return GlobalVariables.GetVar(id, index, value); }

void GlobalVariable_Set(int32_t id, int32_t index, const RValue& value) { GlobalVariables.SetVar(id, index, value); }

void GlobalVar_Declare(int32_t id)
{
    if (id < kUserVariableIdBase)
        return;
    size_t k = static_cast<size_t>(id - kUserVariableIdBase);
    // Growing past the needed flag spares a resize for the next declarations: offset 1500 makes
    // 2500 flags, the new ones 0.
    if (k >= GlobalVarFlags.size())
        GlobalVarFlags.resize(k + 1000, 0);
    GlobalVarFlags[k] = 1;
    GlobalVariables.Init(id);
}

void Variable_SaveGlobals(CStream& s)
{
    s.WriteInteger(kGlobalsVersion);
    GlobalVariables.SaveToStream(s);
    s.WriteInteger(static_cast<int32_t>(GlobalVarFlags.size()));
    for (uint8_t flag : GlobalVarFlags)
        s.WriteBoolean(flag != 0);
}

bool Variable_LoadGlobals(CStream& s)
{
    // Data with another version number leaves the globals as they were and still counts as
    // success.
    if (s.ReadInteger() != kGlobalsVersion)
        return true;
    // List and flags are read into locals and installed only once both are complete, so a failed
    // load changes neither.
    CVariableList list;
    if (!list.LoadFromStream(s))
        return false;
    int32_t n = s.ReadInteger();
    // Checked before the vector is made, so a bad count cannot ask for a huge one: with 40 bytes
    // left, at most 10 flags are accepted.
    if (n < 0 || static_cast<size_t>(n) > s.Remaining() / 4)
        return false;
    std::vector<uint8_t> flags(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k)
        flags[static_cast<size_t>(k)] = s.ReadBoolean() ? 1 : 0;
    GlobalVariables.Assign(list);
    GlobalVarFlags = std::move(flags);
    return true;
}

bool Instance_GetVariable(CInstance* instance, int32_t id, int32_t index, RValue& value)
{
    if (id >= kBuiltinVariableIdLimit) {
        CVariableList* list = CodeWorld_InstanceVariables(instance);
        return list && list->GetVar(id, index, value);
    }
    const RBuiltinVariable* entry = Builtin_Entry(id);
    return entry && entry->getter && entry->getter(instance, index, value);
}

bool Instance_SetVariable(CInstance* instance, int32_t id, int32_t index, const RValue& value)
{
    if (id >= kBuiltinVariableIdLimit) {
        CVariableList* list = CodeWorld_InstanceVariables(instance);
        if (!list)
            return false;
        list->SetVar(id, index, value);
        return true;
    }
    const RBuiltinVariable* entry = Builtin_Entry(id);
    // The write fails if the entry is missing, is not settable or has no setter; the tests run in
    // that order, so a null is never called.
    return entry && entry->settable && entry->setter && entry->setter(instance, index, value);
}

bool ObjectVariable_Get(int32_t owner, int32_t id, int32_t index, RValue& value)
{
    // A read takes the first live instance only, while a write below goes to each live one.
    CInstance* inst = Owner_First(owner);
    return inst && Instance_GetVariable(inst, id, index, value);
}

bool ObjectVariable_Set(int32_t owner, int32_t id, int32_t index, const RValue& value)
{
    if (owner >= kUserVariableIdBase) {
        CInstance* inst = CodeWorld_FindInstance(owner);
        // Writing to an instance id that is not found does nothing and succeeds; reading from it
        // fails.
        return !inst || Instance_SetVariable(inst, id, index, value);
    }
    if (owner != kOwnerAll && owner < 0)
        return false;
    // Each instance is fetched by position from the live list, so a setter that creates
    // or destroys instances never leaves this loop holding a stale one.
    bool result = true;
    bool all = owner == kOwnerAll;
    // The count is taken once, so positions added by a setter during the loop are not visited.
    int32_t n = all ? CodeWorld_InstanceCount() : CodeWorld_ObjectInstanceCount(owner);
    for (int32_t k = 0; k < n; ++k) {
        CInstance* inst = all ? CodeWorld_LiveInstanceAt(k) : CodeWorld_LiveObjectInstanceAt(owner, k);
        if (!inst)
            continue;
        result = Instance_SetVariable(inst, id, index, value);
    }
    // Still true if no live instance was met, so writing to an object without instances is no
    // error.
    return result;
}
