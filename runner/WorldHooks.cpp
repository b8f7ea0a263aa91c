/*
 * Connects the script side's hooks to the world model: the running event, resource names, single
 * instances and the live room. Two builders fill the hooks that work without a room; the install
 * step starts from them, adds the room, input and game-end hooks, and hands over the finished
 * sets. The room hooks look up Run_CurrentRoom at each call, so a room change needs no new
 * installation, and without a room they answer 0, false or nullptr.
 */
#include "runner/WorldHooks.h"

#include "platform/Window.h"
#include "runner/SavedGame.h"
#include "world/EventState.h"
#include "world/InputEvents.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"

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

// A null instance answers -4 instead of being read through.
int32_t InstanceId(const CInstance* instance) { return instance ? instance->i_id : -4; }
// The null test has to come first, as the two flags are read through the pointer. A marked or
// deactivated instance counts as gone although its object can still be reached.
bool InstanceGone(const CInstance* instance) { return !instance || instance->i_marked || instance->i_deactivated; }
CVariableList* InstanceVariables(CInstance* instance) { return instance ? &instance->i_vars : nullptr; }

bool RoomLive() { return Run_CurrentRoom != nullptr; }
int32_t InstanceCount() { return Run_CurrentRoom ? Run_CurrentRoom->r_numb() : 0; }
CInstance* InstanceAt(int32_t position) { return Run_CurrentRoom ? Run_CurrentRoom->GetInstance(position) : nullptr; }
CInstance* FindInstance(int32_t id) { return Run_CurrentRoom ? Run_CurrentRoom->FindInstance(id) : nullptr; }

// Folds the gone states into nullptr, so users of the Live lookups have a single test to make.
CInstance* Live(CInstance* instance) { return InstanceGone(instance) ? nullptr : instance; }
// Positions still count the gone instances, so nullptr can be a gap in the middle of the list:
// walk up to InstanceCount instead of stopping at the first one.
CInstance* LiveInstanceAt(int32_t position) { return Live(InstanceAt(position)); }
CInstance* FindLiveInstance(int32_t id) { return Live(FindInstance(id)); }

int32_t ObjectInstanceCount(int32_t object)
{
    return Run_CurrentRoom ? Run_CurrentRoom->Obj_Number_Recursive(object) : 0;
}

CInstance* ObjectInstanceAt(int32_t object, int32_t position)
{
    return Run_CurrentRoom ? Run_CurrentRoom->Obj_Instance_Recursive(object, position) : nullptr;
}

CInstance* LiveObjectInstanceAt(int32_t object, int32_t position) { return Live(ObjectInstanceAt(object, position)); }

// Running events stop at the pending code; the loop ends the game and the application
// leaves its message loop once the game's end has run.
void EndGame()
{
    Run_PendingCode = kPendingAbort;
    platform::App_Terminate();
}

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

void World_InstallHooks()
{
    // Starting from the shared builder keeps the single-instance hooks the same in both sets.
    RCodeWorld world = World_CodeWorld();
    world.RoomLive = RoomLive;
    world.InstanceCount = InstanceCount;
    world.InstanceAt = InstanceAt;
    world.FindInstance = FindInstance;
    world.LiveInstanceAt = LiveInstanceAt;
    world.LiveObjectInstanceAt = LiveObjectInstanceAt;
    world.FindLiveInstance = FindLiveInstance;
    world.ObjectInstanceCount = ObjectInstanceCount;
    world.ObjectInstanceAt = ObjectInstanceAt;
    CodeWorld_Install(world);

    RErrorHost host = World_ErrorHost();
    host.ClearInput = IO_Clear;
    host.EndGame = EndGame;
    ErrorReport_SetHost(host);

    Game_SetSaver(Game_Save);
}
