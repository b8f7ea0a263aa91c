// The instances of the movement area: finding, counting and placing them, creating,
// copying, changing and destroying them, and the instances at a position.
#include <cstdint>

#include "builtins/BuiltinKit.h"
#include "builtins/movement/MovementKit.h"
#include "core/Ids.h"
#include "core/Numeric.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RunCommands.h"
#include "world/RunState.h"

namespace {

using namespace movement_builtins;

// A marked instance counts as gone even though its pointer can still be reached through the room's
// lists.
bool Instance_Live(const CInstance* instance) { return instance && !instance->i_marked; }

BUILTIN_ROUTINE(Instance_Find)
{
    int32_t owner = Arg_Int(a[0]);
    int64_t n = Real_Round(a[1].val);
    // The answer is set to noone first, so an early return and a visit that runs out both leave
    // the right result.
    Ret_Real(r, kOwnerNoone);
    // An instance id names a single instance, so only position 0 can hit it.
    if (owner >= kFirstInstanceId && n != 0)
        return;
    int64_t count = 0;
    Owner_Visit(owner, [&](CInstance& instance) {
        if (instance.i_marked)
            return true;
        // Marked instances were passed over without counting, so n is a position among live ones.
        // The count is compared before it grows: n = 0 answers the first live instance, and a
        // negative n never matches.
        if (count++ == n) {
            Ret_Real(r, instance.i_id);
            return false;
        }
        return true;
    });
}

bool Owner_Exists(CInstance* self, CInstance* other, int32_t owner)
{
    // Self and other are answered from the pointers, as Owner_Visit knows neither.
    if (owner == kOwnerSelf)
        return Instance_Live(self);
    if (owner == kOwnerOther)
        return Instance_Live(other);
    bool found = false;
    Owner_Visit(owner, [&](CInstance& instance) {
        // The visit stops at the first live instance, so found stays true once set; when all are
        // marked, or there are none, it ends false.
        found = !instance.i_marked;
        return !found;
    });
    return found;
}

BUILTIN_ROUTINE(Instance_Exists)
{
    Ret_Real(r, Owner_Exists(self, other, Arg_Int(a[0])) ? 1 : 0);
}

BUILTIN_ROUTINE(Instance_NumberBuiltin)
{
    int32_t owner = Arg_Int(a[0]);
    // These codes name one instance at most, so the number is simply whether it exists.
    if (owner == kOwnerSelf || owner == kOwnerOther)
        Ret_Real(r, Owner_Exists(self, other, owner) ? 1 : 0);
    else
        Ret_Real(r, Instance_Number(owner));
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
    // Without self there is nothing to place, and the null gives noone as the answer.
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
    // The test is made against all instances and then turned round: any hit means not empty.
    Ret_Real(r, Position_Meeting(kOwnerAll, a[0].val, a[1].val) ? 0 : 1);
}

BUILTIN_ROUTINE(Position_MeetingBuiltin)
{
    // Position_Meeting receives no self or other, so those two codes are resolved before the call.
    Ret_Real(r, Position_Meeting(Owner_Resolve(self, other, Arg_Int(a[2])), a[0].val, a[1].val) ? 1 : 0);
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
    // This is the answer for each early exit: no self, no current room, or an instance that could
    // not be added.
    Ret_Real(r, kOwnerNoone);
    CRoom* room = Run_CurrentRoom;
    if (!self || !room)
        return;
    // The room makes a new instance at the same place and of the same object, which gives the copy
    // an id of its own.
    CInstance* copy = room->AddInstance(self->i_x, self->i_y, self->i_objectindex);
    if (!copy)
        return;
    // The id is saved before Assign and put back after it, so the copy cannot end up sharing the
    // id of self.
    int32_t id = copy->i_id;
    copy->Assign(*self);
    copy->i_id = id;
    // The create event runs only on request, and only once the copy holds its values and its own
    // id, so the event's code sees a finished instance.
    if (Arg_Flag(a[0]))
        Event_PerformInstance(copy, copy, kEventCreate, 0);
    // The saved id is used rather than the copy's field, so the answer does not depend on what the
    // create event did to the copy.
    Ret_Real(r, id);
}

const RBuiltinHandler kInstanceHandlers[] = {
    {BI::instance_find, Instance_Find},
    {BI::instance_exists, Instance_Exists},
    {BI::instance_number, Instance_NumberBuiltin},
    {BI::instance_position, Instance_Position},
    {BI::instance_nearest, Instance_NearestBuiltin},
    {BI::instance_furthest, Instance_FurthestBuiltin},
    {BI::instance_place, Instance_Place},
    {BI::instance_create, Instance_CreateBuiltin},
    {BI::instance_copy, Instance_Copy},
    {BI::instance_change, Instance_ChangeBuiltin},
    {BI::instance_destroy, Instance_DestroyBuiltin},
    {BI::instance_sprite, Instance_Sprite},
    {BI::position_empty, Position_Empty},
    {BI::position_meeting, Position_MeetingBuiltin},
    {BI::position_destroy, Position_DestroyBuiltin},
    {BI::position_change, Position_ChangeBuiltin},
};

}  // namespace

const RHandlerGroup kInstanceGroup{kInstanceHandlers};
