// The collision queries of the movement area: the instance that meets a point, a rectangle,
// a circle, an ellipse or a line.
#include "builtins/BuiltinKit.h"
#include "builtins/movement/MovementKit.h"
#include "world/RunCommands.h"

namespace {

using namespace movement_builtins;

// The game code passes coordinates first, then the object and two flags; the finder wants the
// object and flags before the coordinates. The other handlers here reorder in the same way, with
// the object's place moving by the number of coordinates.
BUILTIN_ROUTINE(Collision_Point)
{
    SetInstance(r, Collision_FindPoint(self, Arg_Int(a[2]), Arg_Flag(a[3]), Arg_Flag(a[4]), a[0].val, a[1].val));
}

BUILTIN_ROUTINE(Collision_Rectangle)
{
    SetInstance(r, Collision_FindRectangle(self, Arg_Int(a[4]), Arg_Flag(a[5]), Arg_Flag(a[6]), a[0].val, a[1].val,
                                           a[2].val, a[3].val));
}

BUILTIN_ROUTINE(Collision_Circle)
{
    // A circle is searched as the ellipse that fills its bounding square: centre (50, 40) with
    // radius 10 becomes the box from (40, 30) to (60, 50).
    double x = a[0].val, y = a[1].val, radius = a[2].val;
    SetInstance(r, Collision_FindEllipse(self, Arg_Int(a[3]), Arg_Flag(a[4]), Arg_Flag(a[5]), x - radius, y - radius,
                                         x + radius, y + radius));
}

// The four values are the corners of the enclosing box and go on unchanged, not a centre and
// radii.
BUILTIN_ROUTINE(Collision_Ellipse)
{
    SetInstance(r, Collision_FindEllipse(self, Arg_Int(a[4]), Arg_Flag(a[5]), Arg_Flag(a[6]), a[0].val, a[1].val,
                                         a[2].val, a[3].val));
}

BUILTIN_ROUTINE(Collision_Line)
{
    SetInstance(r, Collision_FindLine(self, Arg_Int(a[4]), Arg_Flag(a[5]), Arg_Flag(a[6]), a[0].val, a[1].val, a[2].val,
                                      a[3].val));
}

const RBuiltinHandler kCollisionHandlers[] = {
    {BI::collision_point, Collision_Point},
    {BI::collision_rectangle, Collision_Rectangle},
    {BI::collision_circle, Collision_Circle},
    {BI::collision_ellipse, Collision_Ellipse},
    {BI::collision_line, Collision_Line},
};

}  // namespace

const RHandlerGroup kCollisionGroup{kCollisionHandlers};
