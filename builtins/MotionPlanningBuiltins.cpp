#include "builtins/MotionPlanningBuiltins.h"

#include <iterator>

#include "core/Ids.h"
#include "core/Numeric.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "world/Instance.h"
#include "world/MotionPlanning.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {


int32_t Int(const RValue& v) { return Real_RoundToInt32(v.val); }
bool Truth(const RValue& v) { return Value_IsTrue(v.val); }
void SetBool(RValue& result, bool value) { Value_SetReal(result, value ? 1 : 0); }

// The path resource a path built-in fills; none (with the error) when it does not exist.
CPath* TargetPath(const RValue& arg)
{
    const int32_t index = Int(arg);
    if (!Path_Exists(index)) {
        Code_ReportActionError("Trying to assign to a non-existing path.", false);
        return nullptr;
    }
    return Path_Get(index);
}

// The step built-ins: (x, y, stepsize, checkall or obj).
template <bool (*Step)(CInstance*, int32_t, bool, double, double, double), bool ByObject>
void Mp_Step(CInstance* self, CInstance*, int32_t, RValue* args, RValue& result)
{
    if (!self)
        return;
    const int32_t obj = ByObject ? Int(args[3]) : kOwnerAll;
    const bool checkall = ByObject || Truth(args[3]);
    SetBool(result, Step(self, obj, checkall, args[0].val, args[1].val, args[2].val));
}

// (path, xgoal, ygoal, stepsize, checkall or obj).
template <bool ByObject>
void Mp_LinearPath(CInstance* self, CInstance*, int32_t, RValue* args, RValue& result)
{
    CPath* path = TargetPath(args[0]);
    if (!path || !self)
        return;
    const int32_t obj = ByObject ? Int(args[4]) : kOwnerAll;
    const bool checkall = ByObject || Truth(args[4]);
    SetBool(result, Motion_LinearPath(self, path, obj, checkall, args[1].val, args[2].val, args[3].val));
}

// (path, xgoal, ygoal, stepsize, factor, checkall or obj).
template <bool ByObject>
void Mp_PotentialPath(CInstance* self, CInstance*, int32_t, RValue* args, RValue& result)
{
    CPath* path = TargetPath(args[0]);
    if (!path || !self)
        return;
    const int32_t obj = ByObject ? Int(args[5]) : kOwnerAll;
    const bool checkall = ByObject || Truth(args[5]);
    SetBool(result,
            Motion_PotentialPath(self, path, obj, checkall, args[1].val, args[2].val, args[3].val, args[4].val));
}

// Calls the operation for every instance the owner code names.
template <class F>
void ForEachOwned(CInstance* self, CInstance* other, int32_t owner, F f)
{
    if (owner == kOwnerSelf || owner == kOwnerOther) {
        if (CInstance* i = owner == kOwnerSelf ? self : other)
            f(i);
        return;
    }
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    if (owner == kOwnerAll || owner >= kFirstInstanceId) {
        for (int n = 0; n < room->r_numb(); ++n) {
            CInstance* i = room->GetInstance(n);
            if (i->i_marked || (owner != kOwnerAll && i->i_id != owner))
                continue;
            f(i);
            if (owner != kOwnerAll)
                return;
        }
        return;
    }
    if (owner < 0)
        return;
    for (int n = 0; n < room->Obj_Number_Recursive(owner); ++n) {
        CInstance* i = room->Obj_Instance_Recursive(owner, n);
        if (i && !i->i_marked)
            f(i);
    }
}

}  // namespace

void F_MpLinearStep(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result)
{
    Mp_Step<Motion_LinearStep, false>(self, other, argc, args, result);
}

void F_MpLinearPath(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result)
{
    Mp_LinearPath<false>(self, other, argc, args, result);
}

void F_MpLinearStepObject(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result)
{
    Mp_Step<Motion_LinearStep, true>(self, other, argc, args, result);
}

void F_MpLinearPathObject(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result)
{
    Mp_LinearPath<true>(self, other, argc, args, result);
}

void F_MpPotentialSettings(CInstance*, CInstance*, int32_t, RValue* args, RValue&)
{
    Motion_SetPotentialSettings(args[0].val, args[1].val, args[2].val, Truth(args[3]));
}

void F_MpPotentialStep(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result)
{
    Mp_Step<Motion_PotentialStep, false>(self, other, argc, args, result);
}

void F_MpPotentialPath(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result)
{
    Mp_PotentialPath<false>(self, other, argc, args, result);
}

void F_MpPotentialStepObject(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result)
{
    Mp_Step<Motion_PotentialStep, true>(self, other, argc, args, result);
}

void F_MpPotentialPathObject(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result)
{
    Mp_PotentialPath<true>(self, other, argc, args, result);
}

void F_MpGridCreate(CInstance*, CInstance*, int32_t, RValue* args, RValue& result)
{
    Value_SetReal(result, Grid_Create(Int(args[0]), Int(args[1]), Int(args[2]), Int(args[3]), Int(args[4]), Int(args[5])));
}

void F_MpGridDestroy(CInstance*, CInstance*, int32_t, RValue* args, RValue&) { Grid_Destroy(Int(args[0])); }

void F_MpGridClearAll(CInstance*, CInstance*, int32_t, RValue* args, RValue&) { Grid_ClearAll(Int(args[0])); }

void F_MpGridClearCell(CInstance*, CInstance*, int32_t, RValue* args, RValue&)
{
    Grid_ClearCell(Int(args[0]), Int(args[1]), Int(args[2]));
}

void F_MpGridClearRectangle(CInstance*, CInstance*, int32_t, RValue* args, RValue&)
{
    Grid_ClearRectangle(Int(args[0]), Int(args[1]), Int(args[2]), Int(args[3]), Int(args[4]));
}

void F_MpGridAddCell(CInstance*, CInstance*, int32_t, RValue* args, RValue&)
{
    Grid_AddCell(Int(args[0]), Int(args[1]), Int(args[2]));
}

void F_MpGridAddRectangle(CInstance*, CInstance*, int32_t, RValue* args, RValue&)
{
    Grid_AddRectangle(Int(args[0]), Int(args[1]), Int(args[2]), Int(args[3]), Int(args[4]));
}

void F_MpGridAddInstances(CInstance* self, CInstance* other, int32_t, RValue* args, RValue&)
{
    const int32_t id = Int(args[0]);
    if (!Grid_Get(id))
        return;
    const bool precise = Truth(args[2]);
    ForEachOwned(self, other, Int(args[1]), [&](CInstance* i) { Grid_AddInstance(id, i, precise); });
}

void F_MpGridPath(CInstance*, CInstance*, int32_t, RValue* args, RValue& result)
{
    CPath* path = TargetPath(args[1]);
    if (!path)
        return;
    SetBool(result,
            Grid_FindPath(Int(args[0]), path, Int(args[2]), Int(args[3]), Int(args[4]), Int(args[5]), Truth(args[6])));
}

void F_MpGridDraw(CInstance*, CInstance*, int32_t, RValue* args, RValue&) { Grid_Draw(Int(args[0])); }

const RBuiltinHandler kMotionPlanningHandlers[] = {
    {"mp_linear_step", F_MpLinearStep},
    {"mp_linear_path", F_MpLinearPath},
    {"mp_linear_step_object", F_MpLinearStepObject},
    {"mp_linear_path_object", F_MpLinearPathObject},
    {"mp_potential_settings", F_MpPotentialSettings},
    {"mp_potential_step", F_MpPotentialStep},
    {"mp_potential_path", F_MpPotentialPath},
    {"mp_potential_step_object", F_MpPotentialStepObject},
    {"mp_potential_path_object", F_MpPotentialPathObject},
    {"mp_grid_create", F_MpGridCreate},
    {"mp_grid_destroy", F_MpGridDestroy},
    {"mp_grid_clear_all", F_MpGridClearAll},
    {"mp_grid_clear_cell", F_MpGridClearCell},
    {"mp_grid_clear_rectangle", F_MpGridClearRectangle},
    {"mp_grid_add_cell", F_MpGridAddCell},
    {"mp_grid_add_rectangle", F_MpGridAddRectangle},
    {"mp_grid_add_instances", F_MpGridAddInstances},
    {"mp_grid_path", F_MpGridPath},
    {"mp_grid_draw", F_MpGridDraw},
};
const int32_t kMotionPlanningHandlerCount = static_cast<int32_t>(std::size(kMotionPlanningHandlers));
