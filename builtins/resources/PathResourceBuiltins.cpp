// Paths at run time: their properties and points, new, copied and deleted paths, and
// the point and shape edits. An instance that follows a path reads it at every step, so
// an edit takes effect on its next move.
#include "builtins/resources/ResourceGroups.h"
#include "builtins/resources/ResourceKit.h"
#include "world/Path.h"

namespace {

// The index is checked before the fetch, so null is the one sign of a missing path that callers
// have to test. They look the path up again on each call and keep no pointer between calls, since
// a path may be deleted from game code in the meantime.
CPath* PathOf(const RValue& v)
{
    const int32_t index = Arg_Int(v);
    return Path_Exists(index) ? Path_Get(index) : nullptr;
}

// A getter of the path a0, -1 when it does not exist.
template <typename Get> void Path_Answer(const RValue* a, RValue& r, Get get)
{
    // The getter runs on a const path and only when there is one, so the lambdas below need no
    // null check of their own.
    const CPath* path = PathOf(a[0]);
    // The -1 can also be a real answer: a path position with x at -1 gives the same result as a
    // missing path. Game code that must tell the two apart has to ask path_exists.
    Value_SetReal(r, path ? get(*path) : -1.0);
}

BUILTIN_ROUTINE(F_PathGetLength) { Path_Answer(a, r, [](const CPath& p) { return p.PathLength(); }); }
BUILTIN_ROUTINE(F_PathGetKind) { Path_Answer(a, r, [](const CPath& p) { return double(p.Kind()); }); }
BUILTIN_ROUTINE(F_PathGetClosed) { Path_Answer(a, r, [](const CPath& p) { return p.Closed() ? 1.0 : 0.0; }); }
BUILTIN_ROUTINE(F_PathGetPrecision) { Path_Answer(a, r, [](const CPath& p) { return double(p.Precision()); }); }
BUILTIN_ROUTINE(F_PathGetNumber) { Path_Answer(a, r, [](const CPath& p) { return double(p.Count()); }); }
// The point index is handed on as it came; what an index outside the path's points gives is
// decided by GetPoint, not here.
BUILTIN_ROUTINE(F_PathGetPointX) { Path_Answer(a, r, [a](const CPath& p) { return p.GetPoint(Arg_Int(a[1])).x; }); }
BUILTIN_ROUTINE(F_PathGetPointY) { Path_Answer(a, r, [a](const CPath& p) { return p.GetPoint(Arg_Int(a[1])).y; }); }
BUILTIN_ROUTINE(F_PathGetPointSpeed)
{
    Path_Answer(a, r, [a](const CPath& p) { return p.GetPoint(Arg_Int(a[1])).speed; });
}
// The position is passed as the real it is, not through Arg_Int as a point index is: 0.5 has to
// arrive as 0.5, and an integer would lose the fraction.
BUILTIN_ROUTINE(F_PathGetX) { Path_Answer(a, r, [a](const CPath& p) { return p.XPosition(a[1].val); }); }
BUILTIN_ROUTINE(F_PathGetY) { Path_Answer(a, r, [a](const CPath& p) { return p.YPosition(a[1].val); }); }
BUILTIN_ROUTINE(F_PathGetSpeed) { Path_Answer(a, r, [a](const CPath& p) { return p.Speed(a[1].val); }); }

// An edit of the path a0; nothing when it does not exist.
template <typename Edit> void Path_Edit(const RValue* a, Edit edit)
{
    // A missing path is passed over without a report and r is not touched, unlike in the
    // duplicate, append and delete routines below, which report it.
    if (CPath* path = PathOf(a[0]))
        edit(*path);
}

BUILTIN_ROUTINE(F_PathSetKind) { Path_Edit(a, [a](CPath& p) { p.ChangeKind(Arg_Int(a[1])); }); }
BUILTIN_ROUTINE(F_PathSetClosed) { Path_Edit(a, [a](CPath& p) { p.ChangeClosed(Arg_Flag(a[1])); }); }
BUILTIN_ROUTINE(F_PathSetPrecision) { Path_Edit(a, [a](CPath& p) { p.ChangePrecision(Arg_Int(a[1])); }); }
BUILTIN_ROUTINE(F_PathAddPoint) { Path_Edit(a, [a](CPath& p) { p.AddPoint(a[1].val, a[2].val, a[3].val); }); }
BUILTIN_ROUTINE(F_PathInsertPoint)
{
    // The point index takes a[1], so the three reals start at a[2], one place later than in
    // F_PathAddPoint.
    Path_Edit(a, [a](CPath& p) { p.InsertPoint(Arg_Int(a[1]), a[2].val, a[3].val, a[4].val); });
}
BUILTIN_ROUTINE(F_PathChangePoint)
{
    Path_Edit(a, [a](CPath& p) { p.ChangePoint(Arg_Int(a[1]), a[2].val, a[3].val, a[4].val); });
}
BUILTIN_ROUTINE(F_PathDeletePoint) { Path_Edit(a, [a](CPath& p) { p.DeletePoint(Arg_Int(a[1])); }); }
BUILTIN_ROUTINE(F_PathClearPoints) { Path_Edit(a, [](CPath& p) { p.Clear(); }); }
BUILTIN_ROUTINE(F_PathReverse) { Path_Edit(a, [](CPath& p) { p.Reverse(); }); }
BUILTIN_ROUTINE(F_PathMirror) { Path_Edit(a, [](CPath& p) { p.Mirror(); }); }
BUILTIN_ROUTINE(F_PathFlip) { Path_Edit(a, [](CPath& p) { p.Flip(); }); }
BUILTIN_ROUTINE(F_PathRotate) { Path_Edit(a, [a](CPath& p) { p.Rotate(a[1].val); }); }
BUILTIN_ROUTINE(F_PathScale) { Path_Edit(a, [a](CPath& p) { p.Scale(a[1].val, a[2].val); }); }
BUILTIN_ROUTINE(F_PathShift) { Path_Edit(a, [a](CPath& p) { p.Shift(a[1].val, a[2].val); }); }

BUILTIN_ROUTINE(F_PathAdd) { Value_SetReal(r, Path_Add()); }

BUILTIN_ROUTINE(F_PathDuplicate)
{
    const int32_t index = Arg_Int(a[0]);
    // Checked first so that a missing path gives the error and leaves r as it was, rather than the
    // -1 the getters answer.
    if (!Path_Exists(index)) {
        Builtin_Report("Trying to duplicate non-existing path.");
        return;
    }
    Value_SetReal(r, Path_Duplicate(index));
}

BUILTIN_ROUTINE(F_PathAssign)
{
    // Neither index is checked here: Path_Assign's false is the single sign of failure, so one
    // message covers every cause. On success r is left unset.
    if (!Path_Assign(Arg_Int(a[0]), Arg_Int(a[1])))
        Builtin_Report("Error assigning a path.");
}

BUILTIN_ROUTINE(F_PathAppend)
{
    CPath* target = PathOf(a[0]);
    // The target is tested before the source, so when both are missing only this message is
    // reported.
    if (!target) {
        Builtin_Report("Appending to non-existing path.");
        return;
    }
    const CPath* source = PathOf(a[1]);
    if (!source) {
        Builtin_Report("Appending a non-existing path.");
        return;
    }
    // With the same index given twice, source and target are one object, and Append receives the
    // path itself.
    target->Append(source);
}

// An instance that follows the path finds none at its next move and is no longer moved
// along it.
BUILTIN_ROUTINE(F_PathDelete)
{
    // Path_Delete both tests and deletes, so no check comes before it; r becomes 1 only after a
    // deletion.
    if (!Path_Delete(Arg_Int(a[0]))) {
        Builtin_Report("Trying to delete non-existing path.");
        return;
    }
    Value_SetReal(r, 1);
}

// The routines above are local to this file, so this table is their only way out: one without a
// row here cannot be reached from game code.
constexpr RBuiltinHandler kPathHandlers[] = {
    {BI::path_get_length, F_PathGetLength},
    {BI::path_get_kind, F_PathGetKind},
    {BI::path_get_closed, F_PathGetClosed},
    {BI::path_get_precision, F_PathGetPrecision},
    {BI::path_get_number, F_PathGetNumber},
    {BI::path_get_point_x, F_PathGetPointX},
    {BI::path_get_point_y, F_PathGetPointY},
    {BI::path_get_point_speed, F_PathGetPointSpeed},
    {BI::path_get_x, F_PathGetX},
    {BI::path_get_y, F_PathGetY},
    {BI::path_get_speed, F_PathGetSpeed},
    {BI::path_set_kind, F_PathSetKind},
    {BI::path_set_closed, F_PathSetClosed},
    {BI::path_set_precision, F_PathSetPrecision},
    {BI::path_add, F_PathAdd},
    {BI::path_duplicate, F_PathDuplicate},
    {BI::path_assign, F_PathAssign},
    {BI::path_append, F_PathAppend},
    {BI::path_delete, F_PathDelete},
    {BI::path_add_point, F_PathAddPoint},
    {BI::path_insert_point, F_PathInsertPoint},
    {BI::path_change_point, F_PathChangePoint},
    {BI::path_delete_point, F_PathDeletePoint},
    {BI::path_clear_points, F_PathClearPoints},
    {BI::path_reverse, F_PathReverse},
    {BI::path_mirror, F_PathMirror},
    {BI::path_flip, F_PathFlip},
    {BI::path_rotate, F_PathRotate},
    {BI::path_scale, F_PathScale},
    {BI::path_shift, F_PathShift},
};

}  // namespace

// A const at namespace scope is local to its file by default; the extern declaration in
// ResourceGroups.h is what makes this group visible to the registration.
const RHandlerGroup kPathResourceGroup{kPathHandlers};
