/*
 * Runs the clear step of each resource section, then empties the room order, a separate vector
 * beside Rooms, and resets the event state.
 */
#include "runtime/World.h"

#include "runtime/EventState.h"
#include "runtime/IncludedFile.h"
#include "runtime/Object.h"
#include "runtime/Path.h"
#include "runtime/Room.h"
#include "runtime/TimeLine.h"
#include "runtime/Trigger.h"

void World_Reset()
{
    Trigger_ClearAll();
    Path_ClearAll();
    TimeLine_ClearAll();
    Object_ClearAll();
    Room_ClearAll();
    IncludedFile_ClearAll();
    RoomOrder.clear();
    EventState_Reset();
}
