/*
 * Owns the one resource object and puts the world's state back in two depths: World_Reset drops
 * the game's resources and event state, World_ResetAll also the state of the running loop.
 */
#include "world/World.h"

#include "world/EventDispatch.h"
#include "world/EventState.h"
#include "world/IncludedFile.h"
#include "world/InputEvents.h"
#include "world/MotionPlanning.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Retired.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Timer.h"
#include "world/Trigger.h"

RWorldResources::RWorldResources() : Paths("path"), TimeLines("timeline"), Objects("object"), Rooms("room") {}
RWorldResources::~RWorldResources() = default;
RWorldResources& RWorldResources::operator=(RWorldResources&& other) noexcept = default;

RWorldResources g_worldResources;

void World_Reset()
{
    // The dispatch's resolved events point into the objects.
    Event_ForgetResolved();
    // Assigns into the same object, so references bound to its members, such as Triggers and
    // TimeLines, stay valid.
    g_worldResources = RWorldResources();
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
