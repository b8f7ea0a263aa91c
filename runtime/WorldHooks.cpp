/*
 * Answers the script side's questions about the running event, resource names and single
 * instances. Both builders return a partly filled set by value and install nothing, so the caller
 * can add its own hooks first.
 */
#include "runtime/WorldHooks.h"

#include "runtime/EventState.h"
#include "runtime/Instance.h"
#include "runtime/Object.h"
#include "runtime/TimeLine.h"
#include "runtime/Trigger.h"

namespace {

RErrorPlace CurrentPlace()
{
    RErrorPlace place;
    place.action = Event_CurrentAction;
    place.type = Event_CurrentType;
    place.number = Event_CurrentNumber;
    place.object = Event_CurrentObject;
    return place;
}

// "" for an empty slot or a bad index, as the reporter wants.
std::string ObjectName(int32_t index) { return Object_Exists(index) ? Object_GetName(index) : std::string(); }
std::string TimeLineName(int32_t index) { return TimeLine_Exists(index) ? TimeLine_GetName(index) : std::string(); }
std::string TriggerName(int32_t index) { return Trigger_Exists(index) ? Trigger_GetName(index) : std::string(); }

// Null is allowed here and gives -4.
int32_t InstanceId(const CInstance* instance) { return instance ? instance->i_id : -4; }
// Null, marked and deactivated all count as gone; the order of the tests keeps null from being
// read through.
bool InstanceGone(const CInstance* instance) { return !instance || instance->i_marked || instance->i_deactivated; }
// The result points into the instance itself, so it must not be kept longer than the instance.
CVariableList* InstanceVariables(CInstance* instance) { return instance ? &instance->i_vars : nullptr; }

}  // namespace

RErrorHost World_ErrorHost()
{
    RErrorHost host;
    host.CurrentPlace = CurrentPlace;
    host.ObjectName = ObjectName;
    host.TimeLineName = TimeLineName;
    host.TriggerName = TriggerName;
    return host;
}

RCodeWorld World_CodeWorld()
{
    RCodeWorld world;
    world.InstanceId = InstanceId;
    world.InstanceGone = InstanceGone;
    world.InstanceVariables = InstanceVariables;
    return world;
}
