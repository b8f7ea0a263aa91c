/*
 * Holds the objects' properties and events, loads, saves and compiles them, and finds the event
 * that applies to an object through its parents. The recursive lookups share Chain_Walk, which
 * stops as soon as its visitor returns true. The Object_ functions work on the shared Objects
 * table; loading, clearing and deleting run Object_ChangeHooks first, while the old events still
 * exist. Compiling goes object by object and event by event, naming the current one in the
 * Event_Current variables.
 */
#include "world/Object.h"

#include "platform/QuitRequest.h"

#include "core/CStream.h"
#include "world/EventState.h"

namespace {

// Walks from an object up its parent chain: the object itself (under the given index,
// -1 when unknown), then each ancestor that exists. The walk never takes more steps
// than there are objects, so a loop made at run time cannot hang it.
template <typename Visit> void Chain_Walk(const CObject* start, int32_t startIndex, Visit visit)
{
    const CObject* obj = start;
    int32_t index = startIndex;
    for (int steps = 0; obj && steps <= Objects.Count(); ++steps) {
        if (visit(*obj, index))
            return;
        index = obj->o_parent;
        obj = Objects.Exists(index) ? Objects.Get(index) : nullptr;
    }
}

CEvent* Chain_FindDirect(const CObject* start, int32_t startIndex, int32_t kind, int32_t number, int32_t& foundIn)
{
    CEvent* found = nullptr;
    foundIn = -1;
    Chain_Walk(start, startIndex, [&](const CObject& obj, int32_t index) {
        // The index can be -1 even for a found event, when the start object holds it and its own
        // index was not given. The returned pointer tells whether there is one.
        found = obj.GetEventDirect(kind, number);
        foundIn = found ? index : -1;
        return found != nullptr;
    });
    return found;
}

// The exact number is tried through the whole chain of the start object before any ancestor of the
// other object.
CEvent* Chain_Find(const CObject* start, int32_t startIndex, int32_t kind, int32_t number, int32_t& foundIn)
{
    if (CEvent* e = Chain_FindDirect(start, startIndex, kind, number, foundIn))
        return e;
    if (kind != kEventCollision || !Objects.Exists(number))
        return nullptr;
    // A collision event with an ancestor of the other object covers that object too;
    // the nearest ancestor wins.
    CEvent* found = nullptr;
    // If the other object is 7 with parent 5 and grandparent 3, then 5 is tried through the whole
    // chain of start before 3. An inherited event for 5 therefore beats the object's own event for
    // 3.
    Chain_Walk(Objects.Get(Object_GetParent(number)), Object_GetParent(number),
               [&](const CObject&, int32_t ancestor) {
                   found = Chain_FindDirect(start, startIndex, kind, ancestor, foundIn);
                   return found != nullptr;
               });
    return found;
}

// An event entry takes at least its number, the event tag and an action count.
constexpr size_t kMinEventBytes = 4 * 3;

}  // namespace

void CObject::Clear()
{
    o_spriteindex = -1;
    o_solid = false;
    o_visible = true;
    o_depth = 0;
    o_persistent = false;
    o_parent = -1;
    o_mask = -1;
    // This frees the events, so pointers got from the lookups are no longer valid.
    for (auto& kind : o_events)
        kind.clear();
}

bool CObject::LoadFromStream(CStream& s)
{
    // A load that fails later on leaves the object partly filled, not as it was before.
    Clear();
    if (s.ReadInteger() != kVersion)
        return false;
    o_spriteindex = s.ReadInteger();
    o_solid = s.ReadBoolean();
    o_visible = s.ReadBoolean();
    o_depth = s.ReadInteger();
    o_persistent = s.ReadBoolean();
    o_parent = s.ReadInteger();
    o_mask = s.ReadInteger();
    // Data may list fewer kinds than kEventKindCount, and the rest stay empty; more are refused,
    // as o_events has no place for them.
    int32_t lastKind = s.ReadInteger();
    if (lastKind >= kEventKindCount)
        return false;
    for (int32_t kind = 0; kind <= lastKind; ++kind) {
        for (;;) {
            // A negative number ends the list of this kind, matching the -1 that SaveToStream
            // writes.
            int32_t number = s.ReadInteger();
            if (number < 0)
                break;
            // Checked before CreateEvent, so data that is cut short is refused without allocating
            // another event.
            if (number > kMaxEventNumber || s.Remaining() < kMinEventBytes)
                return false;
            // Kind and number are in range by now, so CreateEvent does not give null. A number
            // that comes twice is loaded into the same event again.
            if (!CreateEvent(kind, number)->LoadFromStream(s))
                return false;
        }
    }
    return true;
}

void CObject::SaveToStream(CStream& s) const
{
    // The order of the fields has to match LoadFromStream. A kind without events is written as
    // just its closing -1.
    s.WriteInteger(kVersion);
    s.WriteInteger(o_spriteindex);
    s.WriteBoolean(o_solid);
    s.WriteBoolean(o_visible);
    s.WriteInteger(o_depth);
    s.WriteBoolean(o_persistent);
    s.WriteInteger(o_parent);
    s.WriteInteger(o_mask);
    s.WriteInteger(kEventKindCount - 1);
    for (const auto& kind : o_events) {
        for (const auto& [number, event] : kind) {
            s.WriteInteger(number);
            event->SaveToStream(s);
        }
        s.WriteInteger(-1);
    }
}

bool CObject::Compile()
{
    for (int32_t kind = 0; kind < kEventKindCount; ++kind) {
        for (const auto& [number, event] : o_events[kind]) {
            // Set before each event is compiled; Object_CompileAll has already set the object.
            Event_CurrentType = kind;
            Event_CurrentNumber = number;
            if (!event->Compile())
                return false;
        }
    }
    return true;
}

CEvent* CObject::CreateEvent(int32_t kind, int32_t number)
{
    if (kind < 0 || kind >= kEventKindCount || number < 0)
        return nullptr;
    // The lookup adds an empty slot, which is filled at once. The other methods count on this and
    // use the stored events without a null check.
    auto& slot = o_events[kind][number];
    if (!slot)
        slot = std::make_unique<CEvent>();
    return slot.get();
}

CEvent* CObject::GetEventDirect(int32_t kind, int32_t number) const
{
    if (kind < 0 || kind >= kEventKindCount)
        return nullptr;
    auto it = o_events[kind].find(number);
    // An event without actions counts as absent, so it does not hide the parent's event of the
    // same number.
    if (it == o_events[kind].end() || it->second->Count() == 0)
        return nullptr;
    return it->second.get();
}

bool CObject::HasEventDirect(int32_t kind) const
{
    if (kind < 0 || kind >= kEventKindCount)
        return false;
    for (const auto& entry : o_events[kind])
        if (entry.second->Count() > 0)
            return true;
    return false;
}

CEvent* CObject::GetEventRecursive(int32_t kind, int32_t number) const
{
    int32_t foundIn;
    return Chain_Find(this, -1, kind, number, foundIn);
}

bool CObject::HasEventRecursive(int32_t kind) const
{
    bool found = false;
    // The assignment gives the result and also ends the walk at the first object that has such an
    // event.
    Chain_Walk(this, -1, [&](const CObject& obj, int32_t) { return found = obj.HasEventDirect(kind); });
    return found;
}

bool CObject::IsDecendentOf(int32_t index) const
{
    bool found = false;
    Chain_Walk(this, -1, [&](const CObject& obj, int32_t) {
        // Compares parents only, so an object is not its own descendant unless its chain loops. A
        // parent index that names no object does not count.
        found = obj.o_parent == index && Objects.Exists(index);
        return found;
    });
    return found;
}

int32_t Object_GetParent(int32_t index)
{
    const CObject* obj = Object_Get(index);
    // A parent that no longer exists reads as -1, the same as having none.
    return obj && Objects.Exists(obj->o_parent) ? obj->o_parent : -1;
}

CEvent* Object_FindEvent(int32_t object, int32_t kind, int32_t number, int32_t& foundIn)
{
    foundIn = -1;
    if (!Objects.Exists(object))
        return nullptr;
    return Chain_Find(Objects.Get(object), object, kind, number, foundIn);
}

bool Object_ParentsLoop()
{
    for (int i = 0; i < Objects.Count(); ++i) {
        int32_t index = i;
        for (int steps = 0; steps <= Objects.Count(); ++steps) {
            index = Object_GetParent(index);
            if (index < 0)
                break;
            // Looks only for a return to i. With 4 -> 5 -> 6 -> 5 the walk from 4 runs out of
            // steps, and the loop is found when i is 5.
            if (index == i)
                return true;
        }
    }
    return false;
}

bool Object_LoadAll(CStream& stream)
{
    // A parent chain that comes back to its start would make every inherited lookup
    // meaningless, so such data is refused.
    Object_ChangeHooks.Run();
    // The loop check needs all objects loaded, as a parent may come later in the table. When it
    // refuses, the loaded objects stay in the table.
    return Objects.LoadAll(stream) && !Object_ParentsLoop();
}

// Freeing objects frees their events, so the events resolved for the lists go first.
void Object_ClearAll()
{
    Object_ChangeHooks.Run();
    Objects.ClearAll();
}
int Object_Count() { return Objects.Count(); }
bool Object_Exists(int index) { return Objects.Exists(index); }
std::string Object_GetName(int index) { return Objects.GetName(index); }
int Object_Find(const std::string& name) { return Objects.Find(name); }
CObject* Object_Get(int index) { return Objects.Get(index); }
int Object_Add() { return Objects.Add(); }
bool Object_Delete(int index)
{
    // Runs before the delete for the same reason as in Object_ClearAll, even when the index names
    // no object.
    Object_ChangeHooks.Run();
    return Objects.Delete(index);
}

bool Object_CompileAll()
{
    for (int i = 0; i < Objects.Count(); ++i) {
        // Asked before each object, so a quit request ends a long compile early. The false is the
        // same as for a failed compile.
        if (platform::Quit_Requested())
            return false;  // the game ends unplayed
        if (!Objects.Exists(i))
            continue;
        // Must be set before Compile, which itself sets only the event's type and number.
        Event_CurrentObject = i;
        if (!Objects.Get(i)->Compile())
            return false;
    }
    return true;
}
