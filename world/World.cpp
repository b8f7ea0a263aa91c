#include "world/World.h"

#include "world/EventDispatch.h"
#include "world/EventState.h"
#include "world/IncludedFile.h"
#include "world/Input.h"
#include "world/MotionPlanning.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Retired.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Timer.h"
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
    Retired_FreeAll();
}

void World_ResetAll()
{
    World_Reset();
    EventDispatch_Reset();
    MotionPlanning_Reset();
    Input_ResetState();
    RunState_Reset();
    Timer_ResetClock();
}
