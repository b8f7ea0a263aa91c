/*
 * Carries out the movement calls of game code: it moves self, tests places, measures distances and
 * starts or ends paths, and it registers the whole movement area. Most handlers check self and
 * hand the work to the world's functions, while the random placing, the wrapping and the distances
 * are computed here from bounding boxes and the size of the current room. Handlers that need self
 * leave r untouched when there is none. The registration joins this table with those for
 * collisions, instances, activation, motion planning and the rest of the area.
 */
#include "builtins/movement/MovementBuiltins.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "builtins/BuiltinKit.h"
#include "builtins/movement/MotionPlanningBuiltins.h"
#include "builtins/movement/MovementKit.h"
#include "builtins/Random.h"
#include "builtins/Registration.h"
#include "builtins/movement/TransitionBuiltins.h"
#include "core/Ids.h"
#include "core/Numeric.h"
#include "graphics/Sprite.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RunCommands.h"
#include "world/RunState.h"

namespace {

using namespace movement_builtins;

// One axis of a random place: from `low` up to below `high`, snapped down to the grid.
// When the box does not fit in the room (high < low) the axis keeps `current`.
double Random_Coordinate(int64_t low, int64_t high, int32_t snap, double current)
{
    if (high < low)
        return current;
    double v = static_cast<double>(low + Random_Below(static_cast<int32_t>(high - low)));
    // Flooring goes to the grid line at or below the draw: 100 with a snap of 32 gives
    // floor(3.125) * 32 = 96. A snap of 0 or less keeps the draw, which also avoids dividing by
    // zero.
    if (snap > 0)
        v = snap * std::floor(v / snap);
    return v;
}

BUILTIN_ROUTINE(Move_Random)
{
    CRoom* room = Run_CurrentRoom;
    if (!self || !room)
        return;
    int64_t xmin = 0, xmax = room->r_width, ymin = 0, ymax = room->r_height;
    if (Sprite_Exists(self->i_spriteindex) || Sprite_Exists(self->i_maskindex)) {
        const TRect& b = self->i_bbox;
        // The limits are for the instance's position but keep its box in the room. With x 100, a
        // box from 84 to 115 and a room 640 wide, x may run from 100 - 84 = 16 to 640 + 100 - 115
        // = 625. Without a sprite or mask the position itself ranges over the room.
        xmin = Real_Round(self->i_x - b.left);
        xmax = Real_Round(room->r_width + self->i_x - b.right);
        ymin = Real_Round(self->i_y - b.top);
        ymax = Real_Round(room->r_height + self->i_y - b.bottom);
    }
    int32_t hsnap = Arg_Int(a[0]), vsnap = Arg_Int(a[1]);
    // The tries are limited so that a crowded room cannot hang the game; after 100 occupied places
    // self stays where it was.
    for (int attempt = 0; attempt < 100; ++attempt) {
        double nx = Random_Coordinate(xmin, xmax, hsnap, self->i_x);
        double ny = Random_Coordinate(ymin, ymax, vsnap, self->i_y);
        if (Place_Free(self, nx, ny)) {
            self->SetPosition(nx, ny);
            return;
        }
    }
}

BUILTIN_ROUTINE(Place_FreeBuiltin)
{
    if (self)
        Ret_Real(r, Place_Free(self, a[0].val, a[1].val) ? 1 : 0);
}

BUILTIN_ROUTINE(Place_EmptyBuiltin)
{
    if (self)
        Ret_Real(r, Place_Empty(self, a[0].val, a[1].val) ? 1 : 0);
}

BUILTIN_ROUTINE(Place_MeetingBuiltin)
{
    // Place_Meeting gets no other, so the codes for self and other are resolved first.
    if (self)
        Ret_Real(r, Place_Meeting(self, Owner_Resolve(self, other, Arg_Int(a[2])), a[0].val, a[1].val) ? 1 : 0);
}

BUILTIN_ROUTINE(Move_SnapBuiltin)
{
    if (self)
        Move_Snap(self, a[0].val, a[1].val);
}

BUILTIN_ROUTINE(Move_TowardsPoint)
{
    if (self)
        Move_Towards(self, a[0].val, a[1].val, a[2].val);
}

constexpr double kContactDistance = 1000;

BUILTIN_ROUTINE(Move_ContactBuiltin)
{
    if (!self)
        return;
    // From a free place self moves until it makes contact; if it already overlaps something it is
    // moved out instead. The false asks for solid instances only, as in the variants named solid
    // in the table.
    if (Place_Free(self, self->i_x, self->i_y))
        Move_Contact(self, false, kContactDistance, a[0].val);
    else
        Move_Outside(self, false, kContactDistance, a[0].val);
}

template <bool All> BUILTIN_ROUTINE(Move_ContactTo)
{
    // Game code gives the direction first and the distance second, so the two are swapped for the
    // call.
    if (self)
        Move_Contact(self, All, a[1].val, a[0].val);  // 0 or less: the default distance
}

template <bool All> BUILTIN_ROUTINE(Move_OutsideFrom)
{
    if (self)
        Move_Outside(self, All, a[1].val, a[0].val);
}

// The argument is the flag handed to Move_Bounce, while All decides what to bounce against; the
// table binds both move_bounce and move_bounce_solid to the variant with false.
template <bool All> BUILTIN_ROUTINE(Move_BounceOn)
{
    if (self)
        Move_Bounce(self, Arg_Flag(a[0]), All);
}

// Aligned when within 0.001 of a multiple of the snap; a snap of 0 or less is not tested.
bool Snapped(double value, int32_t snap)
{
    if (snap <= 0)
        return true;
    // The nearest multiple is found by rounding, so a value just below a grid line passes too:
    // 63.9995 with a snap of 32 rounds to k = 2 and is 0.0005 away from 64.
    double k = static_cast<double>(Real_Round(value / snap));
    return std::fabs(value - snap * k) < 0.001;
}

BUILTIN_ROUTINE(Place_Snapped)
{
    if (self)
        Ret_Real(r, Snapped(self->i_x, Arg_Int(a[0])) && Snapped(self->i_y, Arg_Int(a[1])) ? 1 : 0);
}

// A coordinate beyond the margin on one side comes in from the other.
double Wrap(double v, double size, double margin)
{
    // The shift is the room plus both margins: with size 640 and margin 10, -12 becomes 648 and
    // 655 becomes -5. Values exactly at -10 or 650 stay, and only one shift is made in each
    // direction.
    if (v < -margin)
        v += size + 2 * margin;
    if (v > size + margin)
        v -= size + 2 * margin;
    return v;
}

BUILTIN_ROUTINE(Move_WrapBuiltin)
{
    if (!self || !Run_CurrentRoom)
        return;
    double margin = a[2].val;
    if (Arg_Flag(a[0]))
        self->SetPosition(Wrap(self->i_x, Run_CurrentRoom->r_width, margin), self->i_y);
    // The x read here already includes the horizontal wrap, so an instance leaving through a
    // corner is wrapped on both axes.
    if (Arg_Flag(a[1]))
        self->SetPosition(self->i_x, Wrap(self->i_y, Run_CurrentRoom->r_height, margin));
}

BUILTIN_ROUTINE(Motion_Set)
{
    if (!self)
        return;
    self->ChangeDirection(a[0].val);
    self->ChangeSpeed(a[1].val);
}

BUILTIN_ROUTINE(Motion_Add)
{
    if (self)
        self->AddTo_Speed(a[0].val, a[1].val);
}

// Distance from a value to the interval [low, high]; 0 inside.
double Gap(double v, double low, double high) { return v > high ? v - high : v < low ? low - v : 0; }

BUILTIN_ROUTINE(Distance_ToPoint)
{
    if (!self)
        return;
    const TRect& b = self->i_bbox;
    // The gaps on the two axes are the sides of a right triangle: for a box from 10 to 20 on both
    // axes, the point (23, 24) gives 3 and 4, so the distance is 5. A point within the box gives
    // 0.
    Ret_Real(r, std::hypot(Gap(a[0].val, b.left, b.right), Gap(a[1].val, b.top, b.bottom)));
}

double Box_Distance(const CInstance& s, const CInstance* t)
{
    // Kfaraway stands for no distance. Counting self this way lets a search over all instances, or
    // over self's own object, ignore it.
    if (!t || t == &s || t->i_marked)
        return kFarAway;
    const TRect &sb = s.i_bbox, &tb = t->i_bbox;
    // The gap on an axis is 0 where the boxes overlap or touch, otherwise the space between the
    // facing edges: a right edge at 20 and a left edge at 30 give 10.
    double dx = sb.right < tb.left ? tb.left - sb.right : tb.right < sb.left ? sb.left - tb.right : 0;
    double dy = sb.bottom < tb.top ? tb.top - sb.bottom : tb.bottom < sb.top ? sb.top - tb.bottom : 0;
    return std::hypot(dx, dy);
}

BUILTIN_ROUTINE(Distance_ToObject)
{
    if (!self)
        return;
    int32_t owner = Arg_Int(a[0]);
    // Starting from kFarAway makes it the answer when no other live instance is found.
    double best = kFarAway;
    if (owner == kOwnerOther) {
        best = Box_Distance(*self, other);
    } else {
        // An instance id can match just one instance, so the visit stops after it; for an object
        // or all the visit goes on and keeps the smallest distance.
        bool firstOnly = owner >= kFirstInstanceId;
        Owner_Visit(owner, [&](CInstance& t) {
            best = std::min(best, Box_Distance(*self, &t));
            return !firstOnly;
        });
    }
    Ret_Real(r, best);
}

BUILTIN_ROUTINE(Path_Start)
{
    // The fourth argument is negated on its way in, and the end action, third in game code, goes
    // last.
    if (self)
        self->Assign_Path(Arg_Int(a[0]), a[1].val, 1, 0, !Arg_Flag(a[3]), Arg_Int(a[2]));
}

BUILTIN_ROUTINE(Path_End)
{
    // An index of -1 in place of a path, with speed 0, ends the path self was following.
    if (self)
        self->Assign_Path(-1, 0, 1, 0, false, 0);
}

const RBuiltinHandler kMovementHandlers[] = {
    {BI::move_random, Move_Random},
    {BI::place_free, Place_FreeBuiltin},
    {BI::place_empty, Place_EmptyBuiltin},
    {BI::place_meeting, Place_MeetingBuiltin},
    {BI::place_snapped, Place_Snapped},
    {BI::move_snap, Move_SnapBuiltin},
    {BI::move_towards_point, Move_TowardsPoint},
    {BI::move_contact, Move_ContactBuiltin},
    {BI::move_contact_solid, Move_ContactTo<false>},
    {BI::move_contact_all, Move_ContactTo<true>},
    {BI::move_outside_solid, Move_OutsideFrom<false>},
    {BI::move_outside_all, Move_OutsideFrom<true>},
    {BI::move_bounce, Move_BounceOn<false>},
    {BI::move_bounce_solid, Move_BounceOn<false>},
    {BI::move_bounce_all, Move_BounceOn<true>},
    {BI::move_wrap, Move_WrapBuiltin},
    {BI::motion_set, Motion_Set},
    {BI::motion_add, Motion_Add},
    {BI::distance_to_point, Distance_ToPoint},
    {BI::distance_to_object, Distance_ToObject},
    {BI::path_start, Path_Start},
    {BI::path_end, Path_End},
};

}  // namespace

// The motion planning table reaches this file as an array without a bound, so its group is built
// with an explicit count, while kMovementHandlers supplies its own length. A handler is registered
// only if its table is in this list, and the result of the registration goes back to the caller.
bool Builtins_RegisterMovement()
{
    // Motion planning lives in its own file; its built-ins sit inside this area.
    return Builtins_RegisterArea(BuiltinArea::Movement,
                                 {kMovementHandlers, kCollisionGroup, kInstanceGroup, kActivationGroup, kRoomGameGroup,
                                  RHandlerGroup(kMotionPlanningHandlers, size_t(kMotionPlanningHandlerCount)),
                                  kTransitionGroup});
}
