#include "builtins/MovementBuiltins.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "builtins/BuiltinKit.h"
#include "builtins/BuiltinVariables.h"
#include "builtins/MotionPlanningBuiltins.h"
#include "builtins/Random.h"
#include "builtins/Registration.h"
#include "builtins/TransitionBuiltins.h"
#include "core/Ids.h"
#include "core/Numeric.h"
#include "graphics/Sprite.h"
#include "script/BuiltinVariable.h"
#include "world/EventDispatch.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunCommands.h"
#include "world/RunState.h"
#include "world/Timer.h"

namespace {


void Set(RValue& r, double v) { Value_SetReal(r, v); }

// ---- which instances an argument names ----

// Visits the active instances of the current room that an owner names: -3 all, an id
// the instances with that id, an object index those of it and its descendants. The
// visitor answers false to stop. -1, -2 and other negative values name none here.
void Owner_Visit(int32_t owner, const std::function<bool(CInstance&)>& visit)
{
    CRoom* room = Run_CurrentRoom;
    if (!room || owner < kOwnerAll || owner == kOwnerSelf || owner == kOwnerOther)
        return;
    if (owner == kOwnerAll || owner >= kFirstInstanceId) {
        for (int i = 0; i < room->r_numb(); ++i) {
            CInstance* instance = room->GetInstance(i);
            if (instance && (owner == kOwnerAll || instance->i_id == owner) && !visit(*instance))
                return;
        }
        return;
    }
    for (int i = 0; i < room->Obj_Number_Recursive(owner); ++i) {
        CInstance* instance = room->Obj_Instance_Recursive(owner, i);
        if (instance && !visit(*instance))
            return;
    }
}

// Whether an object is `ancestor` or descends from it.
bool Object_IsOrDescends(int32_t object, int32_t ancestor)
{
    if (object == ancestor)
        return true;
    const CObject* o = Object_Exists(object) ? Object_Get(object) : nullptr;
    return o && o->IsDecendentOf(ancestor);
}

bool Instance_Live(const CInstance* instance) { return instance && !instance->i_marked; }

// An instance as the answer of a query: its id, or noone.
void SetInstance(RValue& r, const CInstance* instance) { Set(r, instance ? instance->i_id : kOwnerNoone); }

// The self and other owners of the place and position tests stand for those
// instances' ids (when the instance exists).
int32_t Owner_Resolve(CInstance* self, CInstance* other, int32_t owner)
{
    if (owner == kOwnerSelf && self)
        return self->i_id;
    if (owner == kOwnerOther && other)
        return other->i_id;
    return owner;
}

// ---- movement of the calling instance ----

// One axis of a random place: from `low` up to below `high`, snapped down to the grid.
// When the box does not fit in the room (high < low) the axis keeps `current`.
double Random_Coordinate(int64_t low, int64_t high, int32_t snap, double current)
{
    if (high < low)
        return current;
    double v = static_cast<double>(low + Random_Below(static_cast<int32_t>(high - low)));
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
        xmin = Real_Round(self->i_x - b.left);
        xmax = Real_Round(room->r_width + self->i_x - b.right);
        ymin = Real_Round(self->i_y - b.top);
        ymax = Real_Round(room->r_height + self->i_y - b.bottom);
    }
    int32_t hsnap = Arg_Int(a[0]), vsnap = Arg_Int(a[1]);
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
        Set(r, Place_Free(self, a[0].val, a[1].val) ? 1 : 0);
}

BUILTIN_ROUTINE(Place_EmptyBuiltin)
{
    if (self)
        Set(r, Place_Empty(self, a[0].val, a[1].val) ? 1 : 0);
}

BUILTIN_ROUTINE(Place_MeetingBuiltin)
{
    if (self)
        Set(r, Place_Meeting(self, Owner_Resolve(self, other, Arg_Int(a[2])), a[0].val, a[1].val) ? 1 : 0);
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
    if (Place_Free(self, self->i_x, self->i_y))
        Move_Contact(self, false, kContactDistance, a[0].val);
    else
        Move_Outside(self, false, kContactDistance, a[0].val);
}

template <bool All> BUILTIN_ROUTINE(Move_ContactTo)
{
    if (self)
        Move_Contact(self, All, a[1].val, a[0].val);  // 0 or less: the default distance
}

template <bool All> BUILTIN_ROUTINE(Move_OutsideFrom)
{
    if (self)
        Move_Outside(self, All, a[1].val, a[0].val);
}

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
    double k = static_cast<double>(Real_Round(value / snap));
    return std::fabs(value - snap * k) < 0.001;
}

BUILTIN_ROUTINE(Place_Snapped)
{
    if (self)
        Set(r, Snapped(self->i_x, Arg_Int(a[0])) && Snapped(self->i_y, Arg_Int(a[1])) ? 1 : 0);
}

// A coordinate beyond the margin on one side comes in from the other.
double Wrap(double v, double size, double margin)
{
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
    Set(r, std::hypot(Gap(a[0].val, b.left, b.right), Gap(a[1].val, b.top, b.bottom)));
}

double Box_Distance(const CInstance& s, const CInstance* t)
{
    if (!t || t == &s || t->i_marked)
        return kFarAway;
    const TRect &sb = s.i_bbox, &tb = t->i_bbox;
    double dx = sb.right < tb.left ? tb.left - sb.right : tb.right < sb.left ? sb.left - tb.right : 0;
    double dy = sb.bottom < tb.top ? tb.top - sb.bottom : tb.bottom < sb.top ? sb.top - tb.bottom : 0;
    return std::hypot(dx, dy);
}

BUILTIN_ROUTINE(Distance_ToObject)
{
    if (!self)
        return;
    int32_t owner = Arg_Int(a[0]);
    double best = kFarAway;
    if (owner == kOwnerOther) {
        best = Box_Distance(*self, other);
    } else {
        bool firstOnly = owner >= kFirstInstanceId;
        Owner_Visit(owner, [&](CInstance& t) {
            best = std::min(best, Box_Distance(*self, &t));
            return !firstOnly;
        });
    }
    Set(r, best);
}

BUILTIN_ROUTINE(Path_Start)
{
    if (self)
        self->Assign_Path(Arg_Int(a[0]), a[1].val, 1, 0, !Arg_Flag(a[3]), Arg_Int(a[2]));
}

BUILTIN_ROUTINE(Path_End)
{
    if (self)
        self->Assign_Path(-1, 0, 1, 0, false, 0);
}

// ---- collision queries ----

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
    double x = a[0].val, y = a[1].val, radius = a[2].val;
    SetInstance(r, Collision_FindEllipse(self, Arg_Int(a[3]), Arg_Flag(a[4]), Arg_Flag(a[5]), x - radius, y - radius,
                                         x + radius, y + radius));
}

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

// ---- instances ----

BUILTIN_ROUTINE(Instance_Find)
{
    int32_t owner = Arg_Int(a[0]);
    int64_t n = Real_Round(a[1].val);
    Set(r, kOwnerNoone);
    if (owner >= kFirstInstanceId && n != 0)
        return;
    int64_t count = 0;
    Owner_Visit(owner, [&](CInstance& instance) {
        if (instance.i_marked)
            return true;
        if (count++ == n) {
            Set(r, instance.i_id);
            return false;
        }
        return true;
    });
}

bool Owner_Exists(CInstance* self, CInstance* other, int32_t owner)
{
    if (owner == kOwnerSelf)
        return Instance_Live(self);
    if (owner == kOwnerOther)
        return Instance_Live(other);
    bool found = false;
    Owner_Visit(owner, [&](CInstance& instance) {
        found = !instance.i_marked;
        return !found;
    });
    return found;
}

BUILTIN_ROUTINE(Instance_Exists)
{
    Set(r, Owner_Exists(self, other, Arg_Int(a[0])) ? 1 : 0);
}

BUILTIN_ROUTINE(Instance_NumberBuiltin)
{
    int32_t owner = Arg_Int(a[0]);
    if (owner == kOwnerSelf || owner == kOwnerOther)
        Set(r, Owner_Exists(self, other, owner) ? 1 : 0);
    else
        Set(r, Instance_Number(owner));
}

BUILTIN_ROUTINE(Instance_Position)
{
    SetInstance(r, Position_FindInstance(Arg_Int(a[2]), a[0].val, a[1].val));
}

BUILTIN_ROUTINE(Instance_NearestBuiltin)
{
    SetInstance(r, Instance_Nearest(Arg_Int(a[2]), a[0].val, a[1].val));
}

BUILTIN_ROUTINE(Instance_FurthestBuiltin)
{
    SetInstance(r, Instance_Furthest(Arg_Int(a[2]), a[0].val, a[1].val));
}

BUILTIN_ROUTINE(Instance_Place)
{
    SetInstance(r, self ? Place_FindInstance(self, Arg_Int(a[2]), a[0].val, a[1].val) : nullptr);
}

// A missing object is reported by the creation itself; the answer is then noone.
BUILTIN_ROUTINE(Instance_CreateBuiltin)
{
    SetInstance(r, Instance_Create(Arg_Int(a[2]), a[0].val, a[1].val));
}

BUILTIN_ROUTINE(Instance_ChangeBuiltin)
{
    if (self)
        Instance_Change(self, Arg_Int(a[0]), Arg_Flag(a[1]));
}

BUILTIN_ROUTINE(Instance_DestroyBuiltin)
{
    if (self)
        Instance_Destroy(self);
}

BUILTIN_ROUTINE(Instance_Sprite)
{
    if (self)
        Instance_SetSprite(self, Arg_Int(a[0]));
}

BUILTIN_ROUTINE(Position_Empty)
{
    Set(r, Position_Meeting(kOwnerAll, a[0].val, a[1].val) ? 0 : 1);
}

BUILTIN_ROUTINE(Position_MeetingBuiltin)
{
    Set(r, Position_Meeting(Owner_Resolve(self, other, Arg_Int(a[2])), a[0].val, a[1].val) ? 1 : 0);
}

BUILTIN_ROUTINE(Position_DestroyBuiltin)
{
    Position_Destroy(a[0].val, a[1].val);
}

BUILTIN_ROUTINE(Position_ChangeBuiltin)
{
    Position_Change(Arg_Int(a[2]), Arg_Flag(a[3]), a[0].val, a[1].val);
}

BUILTIN_ROUTINE(Instance_Copy)
{
    Set(r, kOwnerNoone);
    CRoom* room = Run_CurrentRoom;
    if (!self || !room)
        return;
    CInstance* copy = room->AddInstance(self->i_x, self->i_y, self->i_objectindex);
    if (!copy)
        return;
    int32_t id = copy->i_id;
    copy->Assign(*self);
    copy->i_id = id;
    if (Arg_Flag(a[0]))
        Event_PerformInstance(copy, copy, kEventCreate, 0);
    Set(r, id);
}

// ---- deactivation ----

void Room_Update()
{
    if (Run_CurrentRoom)
        Run_CurrentRoom->UpdateActive();
}

BUILTIN_ROUTINE(Deactivate_All)
{
    Owner_Visit(kOwnerAll, [](CInstance& instance) {
        instance.i_deactivated = true;
        return true;
    });
    if (Arg_Flag(a[0]) && self)
        self->i_deactivated = false;
    Room_Update();
}

BUILTIN_ROUTINE(Deactivate_Object)
{
    int32_t owner = Arg_Int(a[0]);
    if (owner == kOwnerSelf || owner == kOwnerOther) {
        if (CInstance* instance = owner == kOwnerSelf ? self : other)
            instance->i_deactivated = true;
    } else {
        Owner_Visit(owner, [](CInstance& instance) {
            instance.i_deactivated = true;
            return true;
        });
    }
    Room_Update();
}

// Visits the deactivated instances of the current room.
void Deactivated_Visit(const std::function<void(CInstance&)>& visit)
{
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    for (int i = 0; i < room->r_numb_deact(); ++i) {
        if (CInstance* instance = room->GetDeactivatedInstance(i))
            visit(*instance);
    }
}

BUILTIN_ROUTINE(Activate_All)
{
    Deactivated_Visit([](CInstance& instance) { instance.i_deactivated = false; });
    Room_Update();
}

BUILTIN_ROUTINE(Activate_Object)
{
    int32_t owner = Arg_Int(a[0]);
    if (owner == kOwnerSelf || owner == kOwnerOther) {
        if (CInstance* instance = owner == kOwnerSelf ? self : other)
            instance->i_deactivated = false;
    } else if (owner >= kOwnerAll) {
        Deactivated_Visit([owner](CInstance& instance) {
            bool named = owner == kOwnerAll || (owner >= kFirstInstanceId ? instance.i_id == owner
                                                                          : Object_IsOrDescends(instance.i_objectindex, owner));
            if (named)
                instance.i_deactivated = false;
        });
    }
    Room_Update();
}

// Outside the rectangle by the bounding box when the instance has a sprite or mask,
// else by its position.
bool Region_Outside(const CInstance& instance, double left, double top, double width, double height)
{
    if (Sprite_Exists(instance.i_spriteindex) || Sprite_Exists(instance.i_maskindex)) {
        const TRect& b = instance.i_bbox;
        return !(left <= b.right && left + width >= b.left && top <= b.bottom && top + height >= b.top);
    }
    return !(left <= instance.i_x && instance.i_x <= left + width && top <= instance.i_y &&
             instance.i_y <= top + height);
}

// With inside true the instances inside the rectangle are switched, else those outside.
bool Region_Switches(const CInstance& instance, const RValue* a)
{
    return Region_Outside(instance, a[0].val, a[1].val, a[2].val, a[3].val) != Arg_Flag(a[4]);
}

BUILTIN_ROUTINE(Deactivate_Region)
{
    Owner_Visit(kOwnerAll, [a](CInstance& instance) {
        if (Region_Switches(instance, a))
            instance.i_deactivated = true;
        return true;
    });
    if (Arg_Flag(a[5]) && self)
        self->i_deactivated = false;
    Room_Update();
}

BUILTIN_ROUTINE(Activate_Region)
{
    Deactivated_Visit([a](CInstance& instance) {
        if (Region_Switches(instance, a))
            instance.i_deactivated = false;
    });
    Room_Update();
}

// ---- rooms and the game ----

// Room changes go with the transition the game has set.
BUILTIN_ROUTINE(Room_GotoBuiltin) { Room_Goto(Arg_Int(a[0]), Run_TransitionKind); }
BUILTIN_ROUTINE(Room_GotoPreviousBuiltin) { Room_GotoPrevious(Run_TransitionKind); }
BUILTIN_ROUTINE(Room_GotoNextBuiltin) { Room_GotoNext(Run_TransitionKind); }
BUILTIN_ROUTINE(Room_RestartBuiltin) { Room_Restart(Run_TransitionKind); }

BUILTIN_ROUTINE(Room_Previous)
{
    int32_t room = Arg_Int(a[0]);
    Set(r, Room_Exists(room) && room != RoomOrder_First() ? RoomOrder_Previous(room) : -1);
}

BUILTIN_ROUTINE(Room_Next)
{
    int32_t room = Arg_Int(a[0]);
    Set(r, Room_Exists(room) && room != RoomOrder_Last() ? RoomOrder_Next(room) : -1);
}

BUILTIN_ROUTINE(Game_EndBuiltin) { Game_End(); }
BUILTIN_ROUTINE(Game_RestartBuiltin) { Game_Restart(); }

// The saved game is read between steps; nothing is checked here.
BUILTIN_ROUTINE(Game_LoadBuiltin)
{
    Run_LoadFileName = a[0].str;
    Run_PendingCode = kPendingLoadGame;
}

BUILTIN_ROUTINE(Game_SaveBuiltin) { Game_SaveNow(a[0].str); }

BUILTIN_ROUTINE(Sleep)
{
    int64_t microseconds = Real_Round(a[0].val * 1000);
    if (microseconds > 0)
        Timer_WaitMicroseconds(microseconds);
}

BUILTIN_ROUTINE(Platform_Type) { Set(r, Run_OsType); }
BUILTIN_ROUTINE(Platform_Device) { Set(r, Run_OsDevice); }
// The other platform calls do nothing on this system.
BUILTIN_ROUTINE(Platform_Nothing) {}

const RBuiltinHandler kMovementHandlers[] = {
    {"move_random", Move_Random},
    {"place_free", Place_FreeBuiltin},
    {"place_empty", Place_EmptyBuiltin},
    {"place_meeting", Place_MeetingBuiltin},
    {"place_snapped", Place_Snapped},
    {"move_snap", Move_SnapBuiltin},
    {"move_towards_point", Move_TowardsPoint},
    {"move_contact", Move_ContactBuiltin},
    {"move_contact_solid", Move_ContactTo<false>},
    {"move_contact_all", Move_ContactTo<true>},
    {"move_outside_solid", Move_OutsideFrom<false>},
    {"move_outside_all", Move_OutsideFrom<true>},
    {"move_bounce", Move_BounceOn<false>},
    {"move_bounce_solid", Move_BounceOn<false>},
    {"move_bounce_all", Move_BounceOn<true>},
    {"move_wrap", Move_WrapBuiltin},
    {"motion_set", Motion_Set},
    {"motion_add", Motion_Add},
    {"distance_to_point", Distance_ToPoint},
    {"distance_to_object", Distance_ToObject},
    {"path_start", Path_Start},
    {"path_end", Path_End},
    {"collision_point", Collision_Point},
    {"collision_rectangle", Collision_Rectangle},
    {"collision_circle", Collision_Circle},
    {"collision_ellipse", Collision_Ellipse},
    {"collision_line", Collision_Line},
    {"instance_find", Instance_Find},
    {"instance_exists", Instance_Exists},
    {"instance_number", Instance_NumberBuiltin},
    {"instance_position", Instance_Position},
    {"instance_nearest", Instance_NearestBuiltin},
    {"instance_furthest", Instance_FurthestBuiltin},
    {"instance_place", Instance_Place},
    {"instance_create", Instance_CreateBuiltin},
    {"instance_copy", Instance_Copy},
    {"instance_change", Instance_ChangeBuiltin},
    {"instance_destroy", Instance_DestroyBuiltin},
    {"instance_sprite", Instance_Sprite},
    {"position_empty", Position_Empty},
    {"position_meeting", Position_MeetingBuiltin},
    {"position_destroy", Position_DestroyBuiltin},
    {"position_change", Position_ChangeBuiltin},
    {"instance_deactivate_all", Deactivate_All},
    {"instance_deactivate_object", Deactivate_Object},
    {"instance_deactivate_region", Deactivate_Region},
    {"instance_activate_all", Activate_All},
    {"instance_activate_object", Activate_Object},
    {"instance_activate_region", Activate_Region},
    {"room_goto", Room_GotoBuiltin},
    {"room_goto_previous", Room_GotoPreviousBuiltin},
    {"room_goto_next", Room_GotoNextBuiltin},
    {"room_restart", Room_RestartBuiltin},
    {"room_previous", Room_Previous},
    {"room_next", Room_Next},
    {"game_end", Game_EndBuiltin},
    {"game_restart", Game_RestartBuiltin},
    {"game_load", Game_LoadBuiltin},
    {"game_save", Game_SaveBuiltin},
    {"sleep", Sleep},
    {"Keltrix_GetPlatform", Platform_Type},
    {"Keltrix_GetDevice", Platform_Device},
    {"Keltrix_OpenURL", Platform_Nothing},
    {"Keltrix_OpenURL_ext", Platform_Nothing},
    {"Keltrix_OpenURL_full", Platform_Nothing},
    {"Keltrix_GetTimer", Platform_Nothing},
    {"Keltrix_AddVirtualKey", Platform_Nothing},
    {"Keltrix_DeleteVirtualKey", Platform_Nothing},
    {"Keltrix_ShowVirtualKey", Platform_Nothing},
    {"Keltrix_HideVirtualKey", Platform_Nothing},
};

}  // namespace

void Builtins_RegisterMovement()
{
    // Motion planning lives in its own file; its built-ins sit inside this area.
    std::vector<RBuiltinHandler> handlers(std::begin(kMovementHandlers), std::end(kMovementHandlers));
    handlers.insert(handlers.end(), kMotionPlanningHandlers, kMotionPlanningHandlers + kMotionPlanningHandlerCount);
    handlers.insert(handlers.end(), kTransitionGroup.begin(), kTransitionGroup.end());
    Builtins_RegisterArea(kMovementFirstId, kResourceFirstId, handlers.data(), static_cast<int32_t>(handlers.size()));
}
