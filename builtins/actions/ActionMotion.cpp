// The motion and path actions: directions and speeds, gravity and friction, moving to
// and towards points, random places, snapping, wrapping, contact and bouncing, and the
// instance's path, and the planned steps towards a goal.
#include <cmath>

#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "builtins/Random.h"
#include "graphics/Sprite.h"
#include "world/MotionPlanning.h"
#include "world/Room.h"
#include "world/RunCommands.h"
#include "world/RunState.h"

namespace {

// The nine cells of a keypad read row by row from the top, each pointing away from the
// centre; the centre cell (-1) stops the instance.
constexpr double kMoveDirections[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};

BUILTIN_ROUTINE(Action_Move)
{
    const std::string& cells = a[0].str;
    if (cells.size() != 9) {
        Builtin_Report("Wrong argument to action_move().");
        return;
    }
    if (!self || cells.find('1') == std::string::npos)
        return;
    self->ChangeSpeed(Act_Value(self->i_speed, a[1].val));
    int32_t p = 0;
    do
        p = Random_Below(9);
    while (cells[static_cast<size_t>(p)] != '1');
    if (kMoveDirections[p] < 0) {
        self->ChangeDirection(0);
        self->ChangeSpeed(0);
    } else {
        self->ChangeDirection(kMoveDirections[p]);
    }
}

BUILTIN_ROUTINE(Action_SetMotion)
{
    if (!self)
        return;
    if (Action_Relative) {
        self->AddTo_Speed(a[0].val, a[1].val);
        return;
    }
    self->ChangeDirection(a[0].val);
    self->ChangeSpeed(a[1].val);
}

BUILTIN_ROUTINE(Action_SetHspeed)
{
    if (self)
        self->ChangeHspeed(Act_Value(self->i_hspeed, a[0].val));
}

BUILTIN_ROUTINE(Action_SetVspeed)
{
    if (self)
        self->ChangeVspeed(Act_Value(self->i_vspeed, a[0].val));
}

BUILTIN_ROUTINE(Action_SetGravity)
{
    if (!self)
        return;
    self->i_gravitydir = Act_Value(self->i_gravitydir, a[0].val);
    self->i_gravity = Act_Value(self->i_gravity, a[1].val);
}

BUILTIN_ROUTINE(Action_SetFriction)
{
    if (self)
        self->i_friction = Act_Value(self->i_friction, a[0].val);
}

BUILTIN_ROUTINE(Action_MovePoint)
{
    if (self)
        Move_Towards(self, Act_X(self, a[0].val), Act_Y(self, a[1].val), a[2].val);
}

BUILTIN_ROUTINE(Action_MoveTo)
{
    if (self)
        self->SetPosition(Act_X(self, a[0].val), Act_Y(self, a[1].val));
}

BUILTIN_ROUTINE(Action_MoveStart)
{
    if (self)
        self->SetPosition(self->i_xstart, self->i_ystart);
}

// One random coordinate in [low, high), snapped down to a multiple of the cell size.
double Random_CellCoordinate(int64_t low, int64_t high, int32_t cell)
{
    const int64_t span = high - low;
    const int32_t below = span <= 0 ? 0 : span > INT32_MAX ? INT32_MAX : static_cast<int32_t>(span);
    double n = static_cast<double>(low + Random_Below(below));
    if (cell > 0)
        n = cell * std::floor(n / cell);
    return n;
}

BUILTIN_ROUTINE(Action_MoveRandom)
{
    if (!self || !Run_CurrentRoom)
        return;
    const double width = Run_CurrentRoom->r_width, height = Run_CurrentRoom->r_height;
    int64_t left = 0, top = 0, right = Real_Round(width), bottom = Real_Round(height);
    // With a shape, the bounding box stays inside the room.
    if (Sprite_Exists(self->i_spriteindex) || Sprite_Exists(self->i_maskindex)) {
        left = Real_Round(self->i_x - self->i_bbox.left);
        right = Real_Round(width + self->i_x - self->i_bbox.right);
        top = Real_Round(self->i_y - self->i_bbox.top);
        bottom = Real_Round(height + self->i_y - self->i_bbox.bottom);
    }
    const int32_t h = Arg_Int(a[0]), v = Arg_Int(a[1]);
    for (int tries = 0; tries < 100; ++tries) {
        const double nx = Random_CellCoordinate(left, right, h);
        const double ny = Random_CellCoordinate(top, bottom, v);
        if (Place_Free(self, nx, ny)) {
            self->SetPosition(nx, ny);
            return;
        }
    }
}

BUILTIN_ROUTINE(Action_Snap)
{
    if (self)
        Move_Snap(self, a[0].val, a[1].val);
}

BUILTIN_ROUTINE(Action_Wrap)
{
    const int32_t how = Arg_Int(a[0]);
    if (self)
        Move_Wrap(self, how == 0 || how == 2, how == 1 || how == 2);
}

BUILTIN_ROUTINE(Action_ReverseXdir)
{
    if (self)
        self->ChangeHspeed(-self->i_hspeed);
}

BUILTIN_ROUTINE(Action_ReverseYdir)
{
    if (self)
        self->ChangeVspeed(-self->i_vspeed);
}

BUILTIN_ROUTINE(Action_MoveContact)
{
    if (self)
        Move_Contact(self, Arg_Flag(a[2]), a[1].val, a[0].val);
}

// Only exactly 1 bounces against every instance; any other value against solid ones.
BUILTIN_ROUTINE(Action_Bounce)
{
    if (self)
        Move_Bounce(self, Arg_Flag(a[0]), a[1].val == 1);
}

// The absolute flag a3 plays the part of the relative flag here.
BUILTIN_ROUTINE(Action_Path)
{
    if (self)
        self->Assign_Path(Arg_Int(a[0]), a[1].val, 1, 0, a[3].val < 0.5, Arg_Int(a[2]));
}

BUILTIN_ROUTINE(Action_PathEnd)
{
    if (self)
        self->Assign_Path(-1, 0, 1, 0, false, kPathEndStop);
}

BUILTIN_ROUTINE(Action_PathPosition)
{
    if (self)
        self->ChangePathPosition(Act_Value(self->i_pathposition, a[0].val));
}

BUILTIN_ROUTINE(Action_PathSpeed)
{
    if (self)
        self->ChangePathSpeed(Act_Value(self->i_pathspeed, a[0].val));
}

// A step towards the goal (relative: the instance's position added), stopping at any
// instance when flag(a3), else at solid ones only.
template <bool (*Step)(CInstance*, int32_t, bool, double, double, double)>
BUILTIN_ROUTINE(Action_PlannedStep)
{
    if (self)
        (void)Step(self, kOwnerAll, Arg_Flag(a[3]), Act_X(self, a[0].val), Act_Y(self, a[1].val), a[2].val);
}

}  // namespace

const RBuiltinHandler kActionMotionHandlers[] = {
    {BI::action_move, Action_Move},
    {BI::action_set_motion, Action_SetMotion},
    {BI::action_set_hspeed, Action_SetHspeed},
    {BI::action_set_vspeed, Action_SetVspeed},
    {BI::action_set_gravity, Action_SetGravity},
    {BI::action_set_friction, Action_SetFriction},
    {BI::action_move_point, Action_MovePoint},
    {BI::action_move_to, Action_MoveTo},
    {BI::action_move_start, Action_MoveStart},
    {BI::action_move_random, Action_MoveRandom},
    {BI::action_snap, Action_Snap},
    {BI::action_wrap, Action_Wrap},
    {BI::action_reverse_xdir, Action_ReverseXdir},
    {BI::action_reverse_ydir, Action_ReverseYdir},
    {BI::action_move_contact, Action_MoveContact},
    {BI::action_bounce, Action_Bounce},
    {BI::action_path, Action_Path},
    {BI::action_path_end, Action_PathEnd},
    {BI::action_path_position, Action_PathPosition},
    {BI::action_path_speed, Action_PathSpeed},
    {BI::action_linear_step, Action_PlannedStep<Motion_LinearStep>},
    {BI::action_potential_step, Action_PlannedStep<Motion_PotentialStep>},
};
const int32_t kActionMotionHandlerCount = sizeof(kActionMotionHandlers) / sizeof(kActionMotionHandlers[0]);
