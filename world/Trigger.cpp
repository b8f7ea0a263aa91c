/*
 * Keeps the trigger list and turns each condition text into compiled code. Loading only restores
 * the stored fields; Trigger_PrepareAll must run afterwards, because Clear drops i_code and only
 * Prepare fills it. A trigger is known by its slot index, so deleted ones stay as null slots and
 * the lookups test for them.
 */
#include "world/Trigger.h"

#include "core/CStream.h"
#include "core/SlotList.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"

CTrigger::CTrigger() = default;
CTrigger::~CTrigger() = default;

void CTrigger::Clear()
{
    i_name.clear();
    i_condition.clear();
    i_code.reset();
    i_moment = kTriggerMomentBeginStep;
    i_constname.clear();
}

bool CTrigger::LoadFromStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kVersion)
        return false;
    // The reads must follow the order of the writes in SaveToStream.
    i_name = s.ReadString();
    i_condition = s.ReadString();
    i_moment = s.ReadInteger();
    i_constname = s.ReadString();
    return true;
}

void CTrigger::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    s.WriteString(i_name);
    s.WriteString(i_condition);
    s.WriteInteger(i_moment);
    s.WriteString(i_constname);
}

bool CTrigger::Prepare()
{
    auto code = std::make_unique<CCode>(i_condition, false);
    if (!code->Compile()) {
        Code_ReportError("COMPILATION ERROR in condition of trigger " + i_name + "\r" + Code_ErrorMessage, true);
        return false;
    }
    // Replaced only on success, so a failed compile leaves the earlier code in place.
    i_code = std::move(code);
    return true;
}

bool Trigger_LoadAll(CStream& s)
{
    Trigger_ClearAll();
    return SlotList_Read(s, [](CStream& slot) {
        // The slot is added before the flag is read, so a deleted trigger still takes up its
        // index: flags true, false, true fill slots 0 and 2 and leave 1 null.
        Triggers.emplace_back();
        if (!slot.ReadBoolean())
            return true;
        auto trigger = std::make_unique<CTrigger>();
        if (!trigger->LoadFromStream(slot))
            return false;
        Triggers.back() = std::move(trigger);
        return true;
    });
}

void Trigger_SaveAll(const std::vector<std::unique_ptr<CTrigger>>& triggers, CStream& s)
{
    SlotList_Write(s, triggers.size(), [&](size_t i, CStream& slot) {
        slot.WriteBoolean(triggers[i] != nullptr);
        if (triggers[i])
            triggers[i]->SaveToStream(slot);
    });
}

void Trigger_ClearAll() { Triggers.clear(); }
int Trigger_Count() { return static_cast<int>(Triggers.size()); }
// The range tests come first and guard the access to the slot.
bool Trigger_Exists(int index) { return index >= 0 && index < Trigger_Count() && Triggers[index]; }
CTrigger* Trigger_Get(int index) { return Trigger_Exists(index) ? Triggers[index].get() : nullptr; }
std::string Trigger_GetName(int index) { return Trigger_Exists(index) ? Triggers[index]->i_name : "<Deleted>"; }

int Trigger_FindByConstName(const std::string& name)
{
    for (int i = 0; i < Trigger_Count(); ++i)
        if (Triggers[i] && Triggers[i]->i_constname == name)
            return i;
    return -1;
}

bool Trigger_PrepareAll()
{
    for (const auto& trigger : Triggers)
        if (trigger && !trigger->Prepare())
            return false;
    return true;
}
