#pragma once
// What game code needs of the world: the live room's active instances in list order,
// the instances of an object and its descendants, each instance's id, whether it has
// gone (marked for destruction or deactivated) and its own variable list. The world
// installs these when it starts; until then there is no live room, so owners find
// nothing, `with` over all or an object visits nothing and instance ids are -4.
#include <cstdint>

class CInstance;
class CVariableList;

struct RCodeWorld {
    bool (*RoomLive)() = nullptr;
    int32_t (*InstanceCount)() = nullptr;
    CInstance* (*InstanceAt)(int32_t position) = nullptr;
    // The object's instances and those of its descendants, in the room's per-object order.
    int32_t (*ObjectInstanceCount)(int32_t object) = nullptr;
    CInstance* (*ObjectInstanceAt)(int32_t object, int32_t position) = nullptr;
    int32_t (*InstanceId)(const CInstance* instance) = nullptr;
    bool (*InstanceGone)(const CInstance* instance) = nullptr;
    CVariableList* (*InstanceVariables)(CInstance* instance) = nullptr;
    // The live room's active instance with that id, gone or not, or none. Without it,
    // ids are found by a scan of the list.
    CInstance* (*FindInstance)(int32_t id) = nullptr;
    // InstanceAt, ObjectInstanceAt and FindInstance in one call each, with none for an
    // instance that has gone, for the owners and withs that reach other instances in every
    // step. Each is used when given, in place of the calls it stands for.
    CInstance* (*LiveInstanceAt)(int32_t position) = nullptr;
    CInstance* (*LiveObjectInstanceAt)(int32_t object, int32_t position) = nullptr;
    CInstance* (*FindLiveInstance)(int32_t id) = nullptr;
};

void CodeWorld_Install(const RCodeWorld& world);
// Back to no live room.
void CodeWorld_Reset();

[[nodiscard]] bool CodeWorld_RoomLive();
int32_t CodeWorld_InstanceCount();
CInstance* CodeWorld_InstanceAt(int32_t position);
int32_t CodeWorld_ObjectInstanceCount(int32_t object);
CInstance* CodeWorld_ObjectInstanceAt(int32_t object, int32_t position);
// -4 for none.
int32_t CodeWorld_InstanceId(const CInstance* instance);
[[nodiscard]] bool CodeWorld_InstanceGone(const CInstance* instance);
CVariableList* CodeWorld_InstanceVariables(CInstance* instance);
// The active, unmarked instance of the live room with that id, or none.
CInstance* CodeWorld_FindInstance(int32_t id);
// The instance at the position of the active list (of the object's instances), or none
// when there is none there or it has gone.
CInstance* CodeWorld_LiveInstanceAt(int32_t position);
CInstance* CodeWorld_LiveObjectInstanceAt(int32_t object, int32_t position);
