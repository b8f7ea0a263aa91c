#include "builtins/MovementBuiltins.h"

#include <cmath>
#include <functional>

#include "builtins/Registration.h"
#include "graphics/Sprite.h"
#include "runtime/EventDispatch.h"
#include "runtime/Game.h"
#include "runtime/Instance.h"
#include "runtime/Numeric.h"
#include "runtime/Object.h"
#include "runtime/Room.h"
#include "runtime/RunState.h"
#include "runtime/Timer.h"
#include "script/BuiltinVariable.h"

namespace {

constexpr int32_t kOwnerSelf = -1;
constexpr int32_t kOwnerOther = -2;
constexpr int32_t kOwnerAll = -3;
constexpr int32_t kFirstInstanceId = 100000;

void Set(RValue& r, double v) { Value_SetReal(r, v); }
int32_t Int(const RValue& v) { return Real_RoundToInt32(v.val); }
bool Flag(const RValue& v) { return Value_IsTrue(v.val); }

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

// ---- movement of the calling instance ----

// Aligned when within 0.001 of a multiple of the snap; a snap of 0 or less is not tested.
bool Snapped(double value, int32_t snap)
{
    if (snap <= 0)
        return true;
    double k = static_cast<double>(Real_Round(value / snap));
    return std::fabs(value - snap * k) < 0.001;
}

void Place_Snapped(CInstance* self, CInstance*, int32_t, RValue* a, RValue& r)
{
    if (self)
        Set(r, Snapped(self->i_x, Int(a[0])) && Snapped(self->i_y, Int(a[1])) ? 1 : 0);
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

void Move_WrapBuiltin(CInstance* self, CInstance*, int32_t, RValue* a, RValue&)
{
    if (!self || !Run_CurrentRoom)
        return;
    double margin = a[2].val;
    if (Flag(a[0]))
        self->SetPosition(Wrap(self->i_x, Run_CurrentRoom->r_width, margin), self->i_y);
    if (Flag(a[1]))
        self->SetPosition(self->i_x, Wrap(self->i_y, Run_CurrentRoom->r_height, margin));
}

void Motion_Set(CInstance* self, CInstance*, int32_t, RValue* a, RValue&)
{
    if (!self)
        return;
    self->ChangeDirection(a[0].val);
    self->ChangeSpeed(a[1].val);
}

void Motion_Add(CInstance* self, CInstance*, int32_t, RValue* a, RValue&)
{
    if (self)
        self->AddTo_Speed(a[0].val, a[1].val);
}

// Distance from a value to the interval [low, high]; 0 inside.
double Gap(double v, double low, double high) { return v > high ? v - high : v < low ? low - v : 0; }

void Distance_ToPoint(CInstance* self, CInstance*, int32_t, RValue* a, RValue& r)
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

void Distance_ToObject(CInstance* self, CInstance* other, int32_t, RValue* a, RValue& r)
{
    if (!self)
        return;
    int32_t owner = Int(a[0]);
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

void Path_Start(CInstance* self, CInstance*, int32_t, RValue* a, RValue&)
{
    if (self)
        self->Assign_Path(Int(a[0]), a[1].val, 1, 0, !Flag(a[3]), Int(a[2]));
}

void Path_End(CInstance* self, CInstance*, int32_t, RValue*, RValue&)
{
    if (self)
        self->Assign_Path(-1, 0, 1, 0, false, 0);
}

// ---- instances ----

void Instance_Find(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    int32_t owner = Int(a[0]);
    int64_t n = Real_Round(a[1].val);
    Set(r, kNoone);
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

void Instance_Exists(CInstance* self, CInstance* other, int32_t, RValue* a, RValue& r)
{
    Set(r, Owner_Exists(self, other, Int(a[0])) ? 1 : 0);
}

void Instance_Copy(CInstance* self, CInstance*, int32_t, RValue* a, RValue& r)
{
    Set(r, kNoone);
    CRoom* room = Run_CurrentRoom;
    if (!self || !room)
        return;
    CInstance* copy = room->AddInstance(self->i_x, self->i_y, self->i_objectindex);
    if (!copy)
        return;
    int32_t id = copy->i_id;
    copy->Assign(*self);
    copy->i_id = id;
    if (Flag(a[0]))
        Event_PerformInstance(copy, copy, kEventCreate, 0);
    Set(r, id);
}

// ---- deactivation ----

void Room_Update()
{
    if (Run_CurrentRoom)
        Run_CurrentRoom->UpdateActive();
}

void Deactivate_All(CInstance* self, CInstance*, int32_t, RValue* a, RValue&)
{
    Owner_Visit(kOwnerAll, [](CInstance& instance) {
        instance.i_deactivated = true;
        return true;
    });
    if (Flag(a[0]) && self)
        self->i_deactivated = false;
    Room_Update();
}

void Deactivate_Object(CInstance* self, CInstance* other, int32_t, RValue* a, RValue&)
{
    int32_t owner = Int(a[0]);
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

void Activate_All(CInstance*, CInstance*, int32_t, RValue*, RValue&)
{
    Deactivated_Visit([](CInstance& instance) { instance.i_deactivated = false; });
    Room_Update();
}

void Activate_Object(CInstance* self, CInstance* other, int32_t, RValue* a, RValue&)
{
    int32_t owner = Int(a[0]);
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
    return Region_Outside(instance, a[0].val, a[1].val, a[2].val, a[3].val) != Flag(a[4]);
}

void Deactivate_Region(CInstance* self, CInstance*, int32_t, RValue* a, RValue&)
{
    Owner_Visit(kOwnerAll, [a](CInstance& instance) {
        if (Region_Switches(instance, a))
            instance.i_deactivated = true;
        return true;
    });
    if (Flag(a[5]) && self)
        self->i_deactivated = false;
    Room_Update();
}

void Activate_Region(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Deactivated_Visit([a](CInstance& instance) {
        if (Region_Switches(instance, a))
            instance.i_deactivated = false;
    });
    Room_Update();
}

// ---- rooms and the game ----

void Room_Previous(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    int32_t room = Int(a[0]);
    Set(r, Room_Exists(room) && room != RoomOrder_First() ? RoomOrder_Previous(room) : -1);
}

void Room_Next(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    int32_t room = Int(a[0]);
    Set(r, Room_Exists(room) && room != RoomOrder_Last() ? RoomOrder_Next(room) : -1);
}

void Game_EndBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue&) { Game_End(); }
void Game_RestartBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue&) { Game_Restart(); }

// The saved game is read between steps; nothing is checked here.
void Game_LoadBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Run_LoadFileName = a[0].str;
    Run_PendingCode = kPendingLoadGame;
}

void Sleep(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    int64_t microseconds = Real_Round(a[0].val * 1000);
    if (microseconds > 0)
        Timer_WaitMicroseconds(microseconds);
}

void Platform_Type(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Run_OsType); }
void Platform_Device(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Run_OsDevice); }
// The other platform calls do nothing on this system.
void Platform_Nothing(CInstance*, CInstance*, int32_t, RValue*, RValue&) {}

const RBuiltinHandler kMovementHandlers[] = {
    {"place_snapped", Place_Snapped},
    {"move_wrap", Move_WrapBuiltin},
    {"motion_set", Motion_Set},
    {"motion_add", Motion_Add},
    {"distance_to_point", Distance_ToPoint},
    {"distance_to_object", Distance_ToObject},
    {"path_start", Path_Start},
    {"path_end", Path_End},
    {"instance_find", Instance_Find},
    {"instance_exists", Instance_Exists},
    {"instance_copy", Instance_Copy},
    {"instance_deactivate_all", Deactivate_All},
    {"instance_deactivate_object", Deactivate_Object},
    {"instance_deactivate_region", Deactivate_Region},
    {"instance_activate_all", Activate_All},
    {"instance_activate_object", Activate_Object},
    {"instance_activate_region", Activate_Region},
    {"room_previous", Room_Previous},
    {"room_next", Room_Next},
    {"game_end", Game_EndBuiltin},
    {"game_restart", Game_RestartBuiltin},
    {"game_load", Game_LoadBuiltin},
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
    Builtins_RegisterArea(kMovementFirstId, kResourceFirstId, kMovementHandlers,
                          static_cast<int32_t>(sizeof(kMovementHandlers) / sizeof(kMovementHandlers[0])));
}
