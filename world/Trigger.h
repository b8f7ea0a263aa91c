#pragma once
// Triggers: named conditions, written as code, tested at one moment of the step for
// the instances whose objects have the trigger event; and the trigger list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/WorldResourceLists.h"

class CCode;
class CStream;

enum : int32_t {
    kTriggerMomentStep = 0,
    kTriggerMomentBeginStep = 1,
    kTriggerMomentEndStep = 2,
};

class CTrigger {
public:
    static constexpr int32_t kVersion = 800;

    CTrigger();
    ~CTrigger();
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    // The defaults; the compiled condition is freed.
    void Clear();
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;
    // Compiles the condition as a program; a failure is reported as a fatal error.
    [[nodiscard]] bool Prepare();

    const std::string& Name() const { return i_name; }
    const std::string& Condition() const { return i_condition; }
    const CCode* Code() const { return i_code.get(); }
    const std::string& ConstName() const { return i_constname; }
    int32_t Moment() const { return i_moment; }

    std::string i_name;
    std::string i_condition;
    std::unique_ptr<CCode> i_code;
    int32_t i_moment = kTriggerMomentBeginStep;
    std::string i_constname;
};

// The slots of the trigger list; an empty slot is a deleted trigger.
inline std::vector<std::unique_ptr<CTrigger>>& Triggers = g_worldResources.Triggers;

// Stored form: I 800, I count, then per slot an SC of B exists and, when true, the
// trigger record.
[[nodiscard]] bool Trigger_LoadAll(CStream& stream);
void Trigger_SaveAll(const std::vector<std::unique_ptr<CTrigger>>& triggers, CStream& stream);
void Trigger_ClearAll();
int Trigger_Count();
[[nodiscard]] bool Trigger_Exists(int index);
CTrigger* Trigger_Get(int index);
// The name, "<Deleted>" for a missing trigger.
std::string Trigger_GetName(int index);
// The lowest index whose constant name is exactly the text, else -1.
int Trigger_FindByConstName(const std::string& name);
// Prepares every existing trigger in index order; false at the first failure.
[[nodiscard]] bool Trigger_PrepareAll();
