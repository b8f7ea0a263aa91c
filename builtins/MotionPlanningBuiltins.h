#pragma once
// The built-ins of motion planning: linear and potential-field steps and paths, the
// potential-field settings and the grids.
#include <cstdint>

#include "builtins/Registration.h"
#include "core/Value.h"

class CInstance;

void F_MpLinearStep(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpLinearPath(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpLinearStepObject(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpLinearPathObject(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpPotentialSettings(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpPotentialStep(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpPotentialPath(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpPotentialStepObject(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpPotentialPathObject(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridCreate(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridDestroy(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridClearAll(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridClearCell(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridClearRectangle(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridAddCell(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridAddRectangle(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridAddInstances(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridPath(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);
void F_MpGridDraw(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);

// Registers the nineteen in their order (their place in the whole table is the caller's).
// The nineteen handlers by name; the movement area registers them at their places.
extern const RBuiltinHandler kMotionPlanningHandlers[];
extern const int32_t kMotionPlanningHandlerCount;
