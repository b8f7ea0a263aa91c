#pragma once
// The answers the world model gives to the language's hooks: the running event and the
// names of objects, time lines and triggers for error texts, and what code needs of a
// single instance. The start-up fills the remaining hooks (input, game end, the live
// room) and installs them.
#include "script/CodeWorld.h"
#include "script/ErrorReport.h"

// CurrentPlace, ObjectName, TimeLineName and TriggerName filled; the rest left empty.
RErrorHost World_ErrorHost();
// InstanceId, InstanceGone and InstanceVariables filled; the room hooks left empty.
RCodeWorld World_CodeWorld();
