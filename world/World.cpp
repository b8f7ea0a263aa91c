#include "world/World.h"

#include "world/EventState.h"
#include "world/IncludedFile.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"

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
