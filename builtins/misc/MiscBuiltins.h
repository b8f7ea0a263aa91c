#pragma once
// The miscellaneous area: events performed from code, functions of shared libraries,
// code executed from texts and files, the game window's handle, debug messages, the
// process priority, the application title, variables named by texts and the clipboard
// (49 built-ins from kMiscFirstId; the dates that follow are an area of their own).
#include <cstdint>

#include "builtins/Registration.h"

// Registers the area in its fixed order; the table must hold exactly kMiscFirstId entries.
[[nodiscard]] bool Builtins_RegisterMisc();
constexpr int32_t kMiscBuiltinCount = 49;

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
