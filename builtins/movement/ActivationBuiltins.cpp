// The activation of the movement area: switching instances off and on, all of them, those
// an owner names, or those inside or outside a region.
#include <cstdint>
#include <functional>

#include "builtins/BuiltinKit.h"
#include "builtins/movement/MovementKit.h"
#include "core/Ids.h"
#include "graphics/Sprite.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

using namespace movement_builtins;

// Whether an object is `ancestor` or descends from it.
bool Object_IsOrDescends(int32_t object, int32_t ancestor)
{
    if (object == ancestor)
        return true;
    const CObject* o = Object_Exists(object) ? Object_Get(object) : nullptr;
    return o && o->IsDecendentOf(ancestor);
}

// The handlers below only set flags while they walk the instances and call this once afterwards,
// so the room acts on the new flags when no walk is under way. Without a current room it does
// nothing.
void Room_Update()
{
    if (Run_CurrentRoom)
        Run_CurrentRoom->UpdateActive();
}

BUILTIN_ROUTINE(Deactivate_All)
{
    // Returning true keeps the visit going, so the flag is set on every instance visited.
    Owner_Visit(kOwnerAll, [](CInstance& instance) {
        instance.i_deactivated = true;
        return true;
    });
    // The sweep may have switched off self as well, so sparing it means clearing the flag
    // afterwards, but before the room is updated.
    if (Arg_Flag(a[0]) && self)
        self->i_deactivated = false;
    Room_Update();
}

BUILTIN_ROUTINE(Deactivate_Object)
{
    // Self and other are settled here from the handler's own pointers, because Owner_Visit is
    // given neither of them. A null pointer switches nothing.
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
    // The count is read again on each pass and the index only grows, so a visit that shortened
    // this list would make the loop skip entries. The visitors here change just the flag and leave
    // the list to Room_Update.
    for (int i = 0; i < room->r_numb_deact(); ++i) {
        if (CInstance* instance = room->GetDeactivatedInstance(i))
            visit(*instance);
    }
}

BUILTIN_ROUTINE(Activate_All)
{
    // No instance needs sparing here, unlike in Deactivate_All, since every visited one is
    // switched on.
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
        // The code is read in three ways: all matches everything, a number from kFirstInstanceId
        // up must equal the instance's id, and a lower one is an object index that also matches
        // instances of its descendants. A code below kOwnerAll matches nothing.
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
        // Touching edges count as inside, and so does a partial overlap: with left 0 and width
        // 100, a box starting at x 100 still meets the rectangle.
        return !(left <= b.right && left + width >= b.left && top <= b.bottom && top + height >= b.top);
    }
    return !(left <= instance.i_x && instance.i_x <= left + width && top <= instance.i_y &&
             instance.i_y <= top + height);
}

// With inside true the instances inside the rectangle are switched, else those outside.
bool Region_Switches(const CInstance& instance, const RValue* a)
{
    // The inequality works as an exclusive or. An instance inside gives false, which differs from
    // a true flag, so it is switched; one outside gives true and is switched only when the flag is
    // false.
    return Region_Outside(instance, a[0].val, a[1].val, a[2].val, a[3].val) != Arg_Flag(a[4]);
}

BUILTIN_ROUTINE(Deactivate_Region)
{
    Owner_Visit(kOwnerAll, [a](CInstance& instance) {
        if (Region_Switches(instance, a))
            instance.i_deactivated = true;
        return true;
    });
    // As in Deactivate_All, self is switched back on after the sweep, whichever side of the
    // rectangle it is on.
    if (Arg_Flag(a[5]) && self)
        self->i_deactivated = false;
    Room_Update();
}

BUILTIN_ROUTINE(Activate_Region)
{
    // The rectangle and the inside flag mean the same as in Deactivate_Region, but only
    // deactivated instances are tested.
    Deactivated_Visit([a](CInstance& instance) {
        if (Region_Switches(instance, a))
            instance.i_deactivated = false;
    });
    Room_Update();
}

const RBuiltinHandler kActivationHandlers[] = {
    {BI::instance_deactivate_all, Deactivate_All},
    {BI::instance_deactivate_object, Deactivate_Object},
    {BI::instance_deactivate_region, Deactivate_Region},
    {BI::instance_activate_all, Activate_All},
    {BI::instance_activate_object, Activate_Object},
    {BI::instance_activate_region, Activate_Region},
};

}  // namespace

const RHandlerGroup kActivationGroup{kActivationHandlers};
