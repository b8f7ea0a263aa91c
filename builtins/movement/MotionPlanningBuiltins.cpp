/*
 * Turns the motion planning calls of game code into calls of the motion and grid functions,
 * unpacking the arguments and writing the answer to r. Steps and paths go through three templates,
 * where one parameter chooses between testing all instances and testing a named object; the plain
 * functions with the header's names each pick one variant. Calls that fill a path first look up
 * its resource and give up with an error when it is missing. The grid calls mostly pass the grid's
 * id straight on, while adding instances first walks those that an owner code names.
 */
#include "builtins/movement/MotionPlanningBuiltins.h"

#include <iterator>

#include "builtins/BuiltinKit.h"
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



// The path resource a path built-in fills; none (with the error) when it does not exist.
CPath* TargetPath(const RValue& arg)
{
    // The null returned after the error tells the caller to leave without an answer, so r is not
    // touched.
    const int32_t index = Arg_Int(arg);
    if (!Path_Exists(index)) {
        Code_ReportActionError("Trying to assign to a non-existing path.", false);
        return nullptr;
    }
    return Path_Get(index);
}

// The step built-ins: (x, y, stepsize, checkall or obj).
template <bool (*Step)(CInstance*, int32_t, bool, double, double, double), bool ByObject>
BUILTIN_ROUTINE(Mp_Step)
{
    // Step chooses linear or potential motion at compile time. Without self there is no answer at
    // all, which leaves r as it came.
    if (!self)
        return;
    // The last argument has two meanings. By object it is the object to test, and checkall is
    // forced to true; otherwise all instances are named and the argument itself is the checkall
    // flag.
    const int32_t obj = ByObject ? Arg_Int(a[3]) : kOwnerAll;
    const bool checkall = ByObject || Arg_Flag(a[3]);
    Ret_Bool(r, Step(self, obj, checkall, a[0].val, a[1].val, a[2].val));
}

// (path, xgoal, ygoal, stepsize, checkall or obj).
template <bool ByObject>
BUILTIN_ROUTINE(Mp_LinearPath)
{
    // The path is looked up before self is tested, so a missing path is reported even when there
    // is no instance to plan for.
    CPath* path = TargetPath(a[0]);
    if (!path || !self)
        return;
    const int32_t obj = ByObject ? Arg_Int(a[4]) : kOwnerAll;
    const bool checkall = ByObject || Arg_Flag(a[4]);
    Ret_Bool(r, Motion_LinearPath(self, path, obj, checkall, a[1].val, a[2].val, a[3].val));
}

// (path, xgoal, ygoal, stepsize, factor, checkall or obj).
template <bool ByObject>
BUILTIN_ROUTINE(Mp_PotentialPath)
{
    CPath* path = TargetPath(a[0]);
    if (!path || !self)
        return;
    // The last argument sits one place later than in Mp_LinearPath, because the factor takes a[4].
    const int32_t obj = ByObject ? Arg_Int(a[5]) : kOwnerAll;
    const bool checkall = ByObject || Arg_Flag(a[5]);
    Ret_Bool(r,
            Motion_PotentialPath(self, path, obj, checkall, a[1].val, a[2].val, a[3].val, a[4].val));
}

// Calls the operation for every instance the owner code names.
template <class F>
void ForEachOwned(CInstance* self, CInstance* other, int32_t owner, F f)
{
    // Self and other need no room, so they are served before the current room is looked at.
    if (owner == kOwnerSelf || owner == kOwnerOther) {
        if (CInstance* i = owner == kOwnerSelf ? self : other)
            f(i);
        return;
    }
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    // All and instance ids share one walk over the room's instances. Marked ones are skipped, and
    // for an id the walk ends at its first match, so f runs at most once.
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
    // All, self and other have been dealt with, so a code still below 0 names nothing.
    if (owner < 0)
        return;
    // The rest are object indices. The count is read on every pass, so f should not add or remove
    // instances of the object; the one operation passed in here adds them to a grid.
    for (int n = 0; n < room->Obj_Number_Recursive(owner); ++n) {
        CInstance* i = room->Obj_Instance_Recursive(owner, n);
        if (i && !i->i_marked)
            f(i);
    }
}

}  // namespace

// BUILTIN_ROUTINE declares the parameters self, other, argc, a and r, which the wrappers hand on
// by these names; a change to that signature must reach each of these calls.
BUILTIN_ROUTINE(F_MpLinearStep)
{
    Mp_Step<Motion_LinearStep, false>(self, other, argc, a, r);
}

BUILTIN_ROUTINE(F_MpLinearPath)
{
    Mp_LinearPath<false>(self, other, argc, a, r);
}

BUILTIN_ROUTINE(F_MpLinearStepObject)
{
    Mp_Step<Motion_LinearStep, true>(self, other, argc, a, r);
}

BUILTIN_ROUTINE(F_MpLinearPathObject)
{
    Mp_LinearPath<true>(self, other, argc, a, r);
}

// No instance is passed, so the settings do not belong to self. The first three stay reals and the
// last is a flag.
BUILTIN_ROUTINE(F_MpPotentialSettings)
{
    Motion_SetPotentialSettings(a[0].val, a[1].val, a[2].val, Arg_Flag(a[3]));
}

BUILTIN_ROUTINE(F_MpPotentialStep)
{
    Mp_Step<Motion_PotentialStep, false>(self, other, argc, a, r);
}

BUILTIN_ROUTINE(F_MpPotentialPath)
{
    Mp_PotentialPath<false>(self, other, argc, a, r);
}

BUILTIN_ROUTINE(F_MpPotentialStepObject)
{
    Mp_Step<Motion_PotentialStep, true>(self, other, argc, a, r);
}

BUILTIN_ROUTINE(F_MpPotentialPathObject)
{
    Mp_PotentialPath<true>(self, other, argc, a, r);
}

// The answer is what Grid_Create returns, and the other grid calls take that number as their first
// argument.
BUILTIN_ROUTINE(F_MpGridCreate)
{
    Value_SetReal(
        r, Grid_Create(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), Arg_Int(a[5])));
}

BUILTIN_ROUTINE(F_MpGridDestroy) { Grid_Destroy(Arg_Int(a[0])); }

BUILTIN_ROUTINE(F_MpGridClearAll) { Grid_ClearAll(Arg_Int(a[0])); }

// The id and the cell go on unchecked, so dealing with a missing grid or a cell out of range is up
// to the grid function.
BUILTIN_ROUTINE(F_MpGridClearCell)
{
    Grid_ClearCell(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]));
}

BUILTIN_ROUTINE(F_MpGridClearRectangle)
{
    Grid_ClearRectangle(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]));
}

BUILTIN_ROUTINE(F_MpGridAddCell)
{
    Grid_AddCell(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]));
}

BUILTIN_ROUTINE(F_MpGridAddRectangle)
{
    Grid_AddRectangle(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]));
}

BUILTIN_ROUTINE(F_MpGridAddInstances)
{
    // The grid is looked up before the walk, so a missing one ends the call without visiting any
    // instance.
    const int32_t id = Arg_Int(a[0]);
    if (!Grid_Get(id))
        return;
    const bool precise = Arg_Flag(a[2]);
    // Capturing by reference is fine because ForEachOwned finishes all its calls before it returns
    // and keeps no copy of the lambda.
    ForEachOwned(self, other, Arg_Int(a[1]), [&](CInstance* i) { Grid_AddInstance(id, i, precise); });
}

BUILTIN_ROUTINE(F_MpGridPath)
{
    // The path to fill is the second argument, after the grid. Unlike the other path built-ins
    // this one needs no self, since the start and goal are both given.
    CPath* path = TargetPath(a[1]);
    if (!path)
        return;
    Ret_Bool(r, Grid_FindPath(Arg_Int(a[0]), path, Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), Arg_Int(a[5]),
                             Arg_Flag(a[6])));
}

BUILTIN_ROUTINE(F_MpGridDraw) { Grid_Draw(Arg_Int(a[0])); }

const RBuiltinHandler kMotionPlanningHandlers[] = {
    {BI::mp_linear_step, F_MpLinearStep},
    {BI::mp_linear_path, F_MpLinearPath},
    {BI::mp_linear_step_object, F_MpLinearStepObject},
    {BI::mp_linear_path_object, F_MpLinearPathObject},
    {BI::mp_potential_settings, F_MpPotentialSettings},
    {BI::mp_potential_step, F_MpPotentialStep},
    {BI::mp_potential_path, F_MpPotentialPath},
    {BI::mp_potential_step_object, F_MpPotentialStepObject},
    {BI::mp_potential_path_object, F_MpPotentialPathObject},
    {BI::mp_grid_create, F_MpGridCreate},
    {BI::mp_grid_destroy, F_MpGridDestroy},
    {BI::mp_grid_clear_all, F_MpGridClearAll},
    {BI::mp_grid_clear_cell, F_MpGridClearCell},
    {BI::mp_grid_clear_rectangle, F_MpGridClearRectangle},
    {BI::mp_grid_add_cell, F_MpGridAddCell},
    {BI::mp_grid_add_rectangle, F_MpGridAddRectangle},
    {BI::mp_grid_add_instances, F_MpGridAddInstances},
    {BI::mp_grid_path, F_MpGridPath},
    {BI::mp_grid_draw, F_MpGridDraw},
};
// The count has to be taken here, where the table's length is known: the header declares the array
// without a bound, so std::size would not compile for its users.
const int32_t kMotionPlanningHandlerCount = static_cast<int32_t>(std::size(kMotionPlanningHandlers));
