// Objects at run time: their properties and parents, new and deleted objects, and
// events cleared or given code. The per-event object lists and collision pairs are
// built again whenever events or parents change, so dispatch sees the change from its
// next phase on; changed properties apply to instances made afterwards.
#include <memory>

#include "builtins/resources/ResourceGroups.h"
#include "builtins/resources/ResourceKit.h"
#include "world/EventDispatch.h"
#include "world/Object.h"
#include "world/Retired.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

CObject* ObjectOf(const RValue& v)
{
    const int32_t index = Arg_Int(v);
    return Object_Exists(index) ? Object_Get(index) : nullptr;
}

// Event lists and pairs, and the live room's lists of each object's instances with its
// descendants', follow the objects as they are now.
void Objects_Changed()
{
    Object_Lists_Build();
    if (Run_CurrentRoom)
        Run_CurrentRoom->RebuildObjectListsRecursive();
}

// Whether `ancestor` is met walking up from the object's parent. The parent is compared
// before its existence is asked, so an object without a parent has -1 as an ancestor.
bool Object_HasAncestor(const CObject& object, int32_t ancestor)
{
    int32_t p = object.o_parent;
    for (int steps = 0; steps <= Object_Count(); ++steps) {
        if (p == ancestor)
            return true;
        if (!Object_Exists(p))
            return false;
        p = Object_Get(p)->o_parent;
    }
    return false;
}

template <typename Get> void Object_Answer(const RValue* a, RValue& r, Get get)
{
    const CObject* object = ObjectOf(a[0]);
    Value_SetReal(r, object ? get(*object) : -1.0);
}

BUILTIN_ROUTINE(F_ObjectGetSprite) { Object_Answer(a, r, [](const CObject& o) { return double(o.o_spriteindex); }); }
BUILTIN_ROUTINE(F_ObjectGetSolid) { Object_Answer(a, r, [](const CObject& o) { return o.o_solid ? 1.0 : 0.0; }); }
BUILTIN_ROUTINE(F_ObjectGetVisible) { Object_Answer(a, r, [](const CObject& o) { return o.o_visible ? 1.0 : 0.0; }); }
BUILTIN_ROUTINE(F_ObjectGetDepth) { Object_Answer(a, r, [](const CObject& o) { return double(o.o_depth); }); }
BUILTIN_ROUTINE(F_ObjectGetPersistent)
{
    Object_Answer(a, r, [](const CObject& o) { return o.o_persistent ? 1.0 : 0.0; });
}
BUILTIN_ROUTINE(F_ObjectGetMask) { Object_Answer(a, r, [](const CObject& o) { return double(o.o_mask); }); }
BUILTIN_ROUTINE(F_ObjectGetParent) { Object_Answer(a, r, [](const CObject& o) { return double(o.o_parent); }); }
BUILTIN_ROUTINE(F_ObjectIsAncestor)
{
    Object_Answer(a, r, [a](const CObject& o) { return Object_HasAncestor(o, Arg_Int(a[1])) ? 1.0 : 0.0; });
}

template <typename Edit> void Object_Edit(const RValue* a, Edit edit)
{
    if (CObject* object = ObjectOf(a[0]))
        edit(*object);
}

BUILTIN_ROUTINE(F_ObjectSetSprite) { Object_Edit(a, [a](CObject& o) { o.o_spriteindex = Arg_Int(a[1]); }); }
BUILTIN_ROUTINE(F_ObjectSetSolid) { Object_Edit(a, [a](CObject& o) { o.o_solid = Arg_Flag(a[1]); }); }
BUILTIN_ROUTINE(F_ObjectSetVisible) { Object_Edit(a, [a](CObject& o) { o.o_visible = Arg_Flag(a[1]); }); }
BUILTIN_ROUTINE(F_ObjectSetDepth) { Object_Edit(a, [a](CObject& o) { o.o_depth = Arg_Int(a[1]); }); }
BUILTIN_ROUTINE(F_ObjectSetPersistent) { Object_Edit(a, [a](CObject& o) { o.o_persistent = Arg_Flag(a[1]); }); }
BUILTIN_ROUTINE(F_ObjectSetMask) { Object_Edit(a, [a](CObject& o) { o.o_mask = Arg_Int(a[1]); }); }

// A parent that would bring the chain back to the object is refused, so every walk up
// a chain ends.
BUILTIN_ROUTINE(F_ObjectSetParent)
{
    CObject* object = ObjectOf(a[0]);
    if (!object)
        return;
    const int32_t index = Arg_Int(a[0]);
    const int32_t parent = Arg_Int(a[1]);
    if (parent < 0) {
        object->o_parent = -1;
    } else if (!Object_Exists(parent)) {
        Builtin_Report("Setting a non-existing parent.");
        return;
    } else if (parent == index || Object_HasAncestor(*Object_Get(parent), index)) {
        Builtin_Report("Creating a cycle in the parent relation.");
        return;
    } else {
        object->o_parent = parent;
    }
    Objects_Changed();
}

// A new object has no events, so the event lists stand as they are.
BUILTIN_ROUTINE(F_ObjectAdd) { Value_SetReal(r, Object_Add()); }

// The object's events may be running (an instance of it may be deleting it), so the
// object is retired, not freed. Its instances stay where they are with their own
// fields; with no object they take part in no event.
BUILTIN_ROUTINE(F_ObjectDelete)
{
    const int32_t index = Arg_Int(a[0]);
    CObject* object = ObjectOf(a[0]);
    if (!object) {
        Builtin_Report("Trying to delete non-existing object.");
        return;
    }
    Retired_Keep(std::make_unique<CObject>(std::move(*object)));
    (void)Object_Delete(index);  // it exists, so it is deleted
    Objects_Changed();
    Value_SetReal(r, 1);
}

BUILTIN_ROUTINE(F_ObjectEventClear)
{
    CObject* object = ObjectOf(a[0]);
    CEvent* event = object ? object->GetEventDirect(Arg_Int(a[1]), Arg_Int(a[2])) : nullptr;
    if (!event)
        return;
    // The event may be the one running its own clearing.
    for (auto& action : event->e_actions)
        Retired_Keep(std::move(action));
    event->Clear();
    Object_Lists_Build();
}

// The code is compiled at once; code that does not compile is a fatal error.
BUILTIN_ROUTINE(F_ObjectEventAdd)
{
    CObject* object = ObjectOf(a[0]);
    CEvent* event = object ? object->CreateEvent(Arg_Int(a[1]), Arg_Int(a[2])) : nullptr;
    if (!event)
        return;
    event->AddCodeAction(a[3].str);
    (void)event->GetAction(event->Count() - 1)->Compile();  // a failure has been reported
    Object_Lists_Build();
}

constexpr RBuiltinHandler kObjectHandlers[] = {
    {BI::object_get_sprite, F_ObjectGetSprite},
    {BI::object_get_solid, F_ObjectGetSolid},
    {BI::object_get_visible, F_ObjectGetVisible},
    {BI::object_get_depth, F_ObjectGetDepth},
    {BI::object_get_persistent, F_ObjectGetPersistent},
    {BI::object_get_mask, F_ObjectGetMask},
    {BI::object_get_parent, F_ObjectGetParent},
    {BI::object_is_ancestor, F_ObjectIsAncestor},
    {BI::object_set_sprite, F_ObjectSetSprite},
    {BI::object_set_solid, F_ObjectSetSolid},
    {BI::object_set_visible, F_ObjectSetVisible},
    {BI::object_set_depth, F_ObjectSetDepth},
    {BI::object_set_persistent, F_ObjectSetPersistent},
    {BI::object_set_mask, F_ObjectSetMask},
    {BI::object_set_parent, F_ObjectSetParent},
    {BI::object_add, F_ObjectAdd},
    {BI::object_delete, F_ObjectDelete},
    {BI::object_event_clear, F_ObjectEventClear},
    {BI::object_event_add, F_ObjectEventAdd},
};

}  // namespace

const RHandlerGroup kObjectResourceGroup{kObjectHandlers};
