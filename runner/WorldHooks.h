#pragma once
// The answers the world model gives to the language's hooks: the running event and the
// names of objects, time lines and triggers for error texts, what code needs of a
// single instance and of the live room, the input to clear and the game's end after a
// fatal error.
#include "script/CodeWorld.h"
#include "script/ErrorReport.h"

// CurrentPlace, ObjectName, TimeLineName and TriggerName filled; the rest left empty.
RErrorHost World_ErrorHost();
// InstanceId, InstanceGone and InstanceVariables filled; the room hooks left empty.
RCodeWorld World_CodeWorld();

// Installs the full hooks of both: the live room is Run_CurrentRoom; a fatal error
// clears the input, sets the pending code kPendingAbort and asks the application to end;
// saves asked by game code are written by the saved-game module.
void World_InstallHooks();
