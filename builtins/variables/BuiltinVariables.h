#pragma once
// The runner's built-in variables: the getters and setters that reach the instance, the
// live room, the input, the display and the game's run state, entered in the language's
// table of built-in variables.
#include <cstdint>

#include "builtins/BuiltinsState.h"

// The runner's own entries. Start-up calls these once, in this order, on an empty table:
// the 51 instance variables take ids 0..50, the global ones follow.
void BuiltinVariable_RegisterInstanceVars();
void BuiltinVariable_RegisterGlobals();
// An empty table, then both registrations in their order (tests; restarts of the runner).
void BuiltinVariable_RegisterRunner();

// The platform the game runs on, as game code sees it; 0 for this runner.
inline int32_t& Run_OsType = g_builtins.Run_OsType;
inline int32_t& Run_OsDevice = g_builtins.Run_OsDevice;
