#pragma once
// The built-ins of motion planning: linear and potential-field steps and paths, the
// potential-field settings and the grids.
#include <cstdint>

#include "builtins/BuiltinKit.h"
#include "builtins/Registration.h"
#include "core/Value.h"

class CInstance;

BUILTIN_ROUTINE(F_MpLinearStep);
BUILTIN_ROUTINE(F_MpLinearPath);
BUILTIN_ROUTINE(F_MpLinearStepObject);
BUILTIN_ROUTINE(F_MpLinearPathObject);
BUILTIN_ROUTINE(F_MpPotentialSettings);
BUILTIN_ROUTINE(F_MpPotentialStep);
BUILTIN_ROUTINE(F_MpPotentialPath);
BUILTIN_ROUTINE(F_MpPotentialStepObject);
BUILTIN_ROUTINE(F_MpPotentialPathObject);
BUILTIN_ROUTINE(F_MpGridCreate);
BUILTIN_ROUTINE(F_MpGridDestroy);
BUILTIN_ROUTINE(F_MpGridClearAll);
BUILTIN_ROUTINE(F_MpGridClearCell);
BUILTIN_ROUTINE(F_MpGridClearRectangle);
BUILTIN_ROUTINE(F_MpGridAddCell);
BUILTIN_ROUTINE(F_MpGridAddRectangle);
BUILTIN_ROUTINE(F_MpGridAddInstances);
BUILTIN_ROUTINE(F_MpGridPath);
BUILTIN_ROUTINE(F_MpGridDraw);

// Registers the nineteen in their order (their place in the whole table is the caller's).
// The nineteen handlers by name; the movement area registers them at their places.
extern const RBuiltinHandler kMotionPlanningHandlers[];
extern const int32_t kMotionPlanningHandlerCount;
