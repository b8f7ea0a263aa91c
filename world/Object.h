#pragma once
// Objects: the definitions instances are made from, with their events per kind and
// number, the parent chain through which events are inherited, and the object list.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/HookList.h"
#include "core/ResourceList.h"
#include "world/Event.h"
#include "world/WorldResourceLists.h"

class CStream;

class CObject {
public:
    static constexpr int32_t kVersion = 430;
    // Event numbers are at most an object index (collisions), so anything above is
    // damaged data.
    static constexpr int32_t kMaxEventNumber = 99999;

    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    CObject(CObject&&) noexcept = default;
    CObject& operator=(CObject&&) noexcept = default;

    // The defaults, all events freed.
    void Clear();
    // The object record. False for a wrong tag, more kinds than there are, an event
    // number out of bounds or an event record that fails.
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;
    // Compiles every event of every kind with Event_CurrentType and Event_CurrentNumber
    // naming it; false at the first failure.
    [[nodiscard]] bool Compile();

    // The event of that kind and number, made when missing; none for a kind outside
    // 0..11 or a negative number.
    CEvent* CreateEvent(int32_t kind, int32_t number);
    // The object's own event when it has actions, else none.
    CEvent* GetEventDirect(int32_t kind, int32_t number) const;
    bool HasEventDirect(int32_t kind) const;
    // The event found along the parent chain (collision events also through the
    // ancestors of the other object).
    CEvent* GetEventRecursive(int32_t kind, int32_t number) const;
    bool HasEventRecursive(int32_t kind) const;
    // The index is this object's parent or a further ancestor.
    bool IsDecendentOf(int32_t index) const;

    int32_t o_spriteindex = -1;
    bool o_solid = false;
    bool o_visible = true;
    int32_t o_depth = 0;
    bool o_persistent = false;
    int32_t o_parent = -1;
    int32_t o_mask = -1;
    // Per kind, the events by number. Numbers without an entry are empty events.
    std::array<std::map<int32_t, std::unique_ptr<CEvent>>, kEventKindCount> o_events;
};

inline CResourceList<CObject>& Objects = g_worldResources.Objects;

// Called before the object list changes (loaded, cleared, an object deleted): what
// holds on to its objects' events lets go of them (world/EventDispatch.cpp adds the
// events resolved for the lists), so the list includes none of its clients.
constinit inline CHookList Object_ChangeHooks;

[[nodiscard]] bool Object_LoadAll(CStream& stream);
void Object_ClearAll();
int Object_Count();
[[nodiscard]] bool Object_Exists(int index);
std::string Object_GetName(int index);
int Object_Find(const std::string& name);
CObject* Object_Get(int index);
int Object_Add();
[[nodiscard]] bool Object_Delete(int index);
// Compiles every object in index order with Event_CurrentObject naming it.
[[nodiscard]] bool Object_CompileAll();

// The parent of an existing object when that parent exists too, else -1.
int32_t Object_GetParent(int32_t index);
// The event an object has for (kind, number), directly or inherited, and the index of
// the object in whose definition it was found (-1 when none).
CEvent* Object_FindEvent(int32_t object, int32_t kind, int32_t number, int32_t& foundIn);
// True when some object's parent chain comes back to itself.
[[nodiscard]] bool Object_ParentsLoop();
