#pragma once
// What the files of the movement area share: the instances an owner argument names, the
// answer that names an instance, and the handler table of each file. Private to the area.
#include <cstdint>
#include <functional>

#include "builtins/BuiltinKit.h"
#include "builtins/Registration.h"
#include "core/Ids.h"
#include "core/Value.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace movement_builtins {


// Visits the active instances of the current room that an owner names: -3 all, an id
// the instances with that id, an object index those of it and its descendants. The
// visitor answers false to stop. -1, -2 and other negative values name none here.
inline void Owner_Visit(int32_t owner, const std::function<bool(CInstance&)>& visit)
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

// An instance as the answer of a query: its id, or noone.
inline void SetInstance(RValue& r, const CInstance* instance) { Ret_Real(r, instance ? instance->i_id : kOwnerNoone); }

// The self and other owners of the place and position tests stand for those
// instances' ids (when the instance exists).
inline int32_t Owner_Resolve(CInstance* self, CInstance* other, int32_t owner)
{
    if (owner == kOwnerSelf && self)
        return self->i_id;
    if (owner == kOwnerOther && other)
        return other->i_id;
    return owner;
}

}  // namespace movement_builtins

// The handlers of the area's files besides the motion of the calling instance;
// Builtins_RegisterMovement registers them together.
extern const RHandlerGroup kCollisionGroup;
extern const RHandlerGroup kInstanceGroup;
extern const RHandlerGroup kActivationGroup;
extern const RHandlerGroup kRoomGameGroup;
