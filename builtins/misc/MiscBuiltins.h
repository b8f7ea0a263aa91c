#pragma once
// The miscellaneous area: events performed from code, functions of shared libraries,
// code executed from texts and files, the game window's handle, debug messages, the
// process priority, the application title, variables named by texts and the clipboard
// (the dates that follow are an area of their own).
#include <cstdint>

#include "builtins/Registration.h"

// Registers the area's built-ins at their ids.
[[nodiscard]] bool Builtins_RegisterMisc();

// The handlers of each part of the area, found by name when the area registers.
extern const RBuiltinHandler kEventHandlers[];
extern const int32_t kEventHandlerCount;
extern const RBuiltinHandler kExternalHandlers[];
extern const int32_t kExternalHandlerCount;
extern const RBuiltinHandler kExecuteHandlers[];
extern const int32_t kExecuteHandlerCount;
extern const RBuiltinHandler kVariableByNameHandlers[];
extern const int32_t kVariableByNameHandlerCount;
extern const RBuiltinHandler kSystemHandlers[];
extern const int32_t kSystemHandlerCount;
