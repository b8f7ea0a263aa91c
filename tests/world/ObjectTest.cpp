/*
 * Checks how objects store events, inherit them from parents and survive being saved. Objects live
 * in a global list and name their parent by index, so a lookup walks from index to index until an
 * event is found or the chain ends. Parent indices may be dangling or form a loop, and the walks
 * must still end. The fixture empties the list around each test, so the first object added has
 * index 0.
 */
#include <gtest/gtest.h>

#include "core/CStream.h"
#include "world/Object.h"
#include "world/World.h"

namespace {

// A list of objects with given parents; each entry's events are added by the test.
class ObjectTest : public testing::Test {
protected:
    void SetUp() override { World_Reset(); }
    void TearDown() override { World_Reset(); }

    // Returns the index of the new object. The parent is stored unchecked, which lets tests name
    // one that does not exist.
    static int Add(int32_t parent)
    {
        auto obj = std::make_unique<CObject>();
        obj->o_parent = parent;
        return Objects.Append(std::move(obj), "obj" + std::to_string(Objects.Count()));
    }
    // Adds an action along with the event, because an event without actions counts as absent in
    // lookups. The kind and number must be valid: CreateEvent returns null for others.
    static CEvent* Give(int object, int32_t kind, int32_t number)
    {
        CEvent* e = Object_Get(object)->CreateEvent(kind, number);
        e->AddCodeAction("// " + std::to_string(object));
        return e;
    }
    // Gives the index of the object that owns the event found, or -1. The variable starts without
    // a value, so Object_FindEvent has to write it even when it finds nothing.
    static int32_t FoundIn(int object, int32_t kind, int32_t number)
    {
        int32_t in;
        Object_FindEvent(object, kind, number, in);
        return in;
    }
};

TEST_F(ObjectTest, DirectEventsAndEmptyNumbers)
{
    int o = Add(-1);
    CObject* obj = Object_Get(o);
    // Creating number 2 leaves numbers 0 and 1 empty; a lookup of 0 gives null, yet the kind as a
    // whole counts as present.
    obj->CreateEvent(kEventStep, 2)->AddCodeAction("x = 1;");
    EXPECT_EQ(obj->GetEventDirect(kEventStep, 0), nullptr);
    EXPECT_NE(obj->GetEventDirect(kEventStep, 2), nullptr);
    EXPECT_TRUE(obj->HasEventDirect(kEventStep));
    // An event without actions is not there.
    obj->CreateEvent(kEventDraw, 0);
    EXPECT_EQ(obj->GetEventDirect(kEventDraw, 0), nullptr);
    EXPECT_FALSE(obj->HasEventDirect(kEventDraw));
    // Kinds outside the range and negative numbers are refused with null, and looking up such a
    // kind gives null too.
    EXPECT_EQ(obj->CreateEvent(12, 0), nullptr);
    EXPECT_EQ(obj->CreateEvent(-1, 0), nullptr);
    EXPECT_EQ(obj->CreateEvent(kEventStep, -1), nullptr);
    EXPECT_EQ(obj->GetEventDirect(40, 0), nullptr);
    // Creating an event that exists returns the existing one, with its actions kept.
    EXPECT_EQ(obj->CreateEvent(kEventStep, 2), obj->GetEventDirect(kEventStep, 2));
}

TEST_F(ObjectTest, InheritedLookupAlongTheParentChain)
{
    int grand = Add(-1);
    int parent = Add(grand);
    int child = Add(parent);
    int other = Add(-1);
    int otherChild = Add(other);
    int orphan = Add(99);  // a parent that does not exist ends the chain
    Give(grand, kEventCreate, 0);
    Give(parent, kEventStep, 0);
    Give(child, kEventStep, 0);
    Give(grand, kEventAlarm, 3);
    Give(parent, kEventCollision, other);       // with the parent of otherChild
    Give(grand, kEventCollision, otherChild);   // the chain's own match wins
    struct Case {
        const char* name;
        int object;
        int32_t kind, number, foundIn;
    };
    // For child against otherChild, the parent has an event for other, an ancestor of otherChild,
    // and the grandparent has one for otherChild itself. The whole own chain is searched for the
    // exact object first, so the grandparent wins although the parent is nearer. Only then does
    // the search move on to the other object's ancestors.
    const Case cases[] = {
        {"own event", child, kEventStep, 0, child},
        {"from the grandparent", child, kEventCreate, 0, grand},
        {"alarm from the grandparent", parent, kEventAlarm, 3, grand},
        {"none anywhere", child, kEventDraw, 0, -1},
        {"collision with the exact object", child, kEventCollision, other, parent},
        {"own chain beats the other's ancestor", child, kEventCollision, otherChild, grand},
        {"no collision events in the chain", otherChild, kEventCollision, otherChild, -1},
        {"orphan", orphan, kEventCreate, 0, -1},
        {"no such object", 42, kEventCreate, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoundIn(c.object, c.kind, c.number), c.foundIn) << c.name;

    // A collision event defined for the parent P of B catches B for an object that has
    // nothing for B itself.
    int p = Add(-1);
    int b = Add(p);
    int a = Add(-1);
    Give(a, kEventCollision, p);
    EXPECT_EQ(FoundIn(a, kEventCollision, b), a);
    EXPECT_NE(Object_Get(a)->GetEventRecursive(kEventCollision, b), nullptr);

    EXPECT_TRUE(Object_Get(child)->HasEventRecursive(kEventCreate));
    EXPECT_FALSE(Object_Get(child)->HasEventRecursive(kEventDraw));
    EXPECT_TRUE(Object_Get(child)->IsDecendentOf(grand));
    EXPECT_TRUE(Object_Get(child)->IsDecendentOf(parent));
    // An object is not its own descendant, and a parent index without an object behind it does not
    // count as an ancestor either.
    EXPECT_FALSE(Object_Get(child)->IsDecendentOf(child));
    EXPECT_FALSE(Object_Get(grand)->IsDecendentOf(child));
    EXPECT_FALSE(Object_Get(orphan)->IsDecendentOf(99));
}

TEST_F(ObjectTest, ParentLoopsAreFoundAndWalksEnd)
{
    int a = Add(-1);
    int b = Add(a);
    EXPECT_FALSE(Object_ParentsLoop());
    // Closes the loop a to b to a.
    Object_Get(a)->o_parent = b;
    EXPECT_TRUE(Object_ParentsLoop());
    // A loop made at run time still ends every walk.
    EXPECT_EQ(FoundIn(a, kEventDraw, 0), -1);
    // Object 7 is not in the loop, so the answer can only come from noticing that the walk has run
    // on without end.
    EXPECT_FALSE(Object_Get(a)->IsDecendentOf(7));
    // An object that is its own parent is the shortest loop.
    Object_Get(a)->o_parent = a;
    EXPECT_TRUE(Object_ParentsLoop());
}

TEST_F(ObjectTest, RecordRoundTrip)
{
    CObject obj;
    obj.o_spriteindex = 4;
    obj.o_solid = true;
    obj.o_visible = false;
    obj.o_depth = -10;
    obj.o_persistent = true;
    obj.o_parent = 2;
    obj.o_mask = 5;
    obj.CreateEvent(kEventKeyboard, 37)->AddCodeAction("x -= 4;");
    // The fields get values that differ from one another where possible, so that two fields
    // swapped between saving and loading would show.
    auto action = std::make_unique<CAction>(kActionNormal);
    action->act_libid = 1;
    action->act_id = 2;
    action->act_exetype = kActionExecuteCode;
    action->act_isquestion = true;
    action->act_useapplyto = true;
    action->act_userelative = true;
    action->act_relative = true;
    action->act_who = -2;
    action->act_isnot = true;
    action->act_codestring = "return 1;";
    action->act_argumentcount = 2;
    // Only 2 arguments are in use, but the eighth type is checked after loading: the unused
    // entries are part of the record as well.
    action->act_argtype = {0, 1, 2, 3, 4, 5, 6, 15};
    action->act_argstring[0] = "3 * 4";
    action->act_argstring[1] = "hello";
    // The event takes ownership of the action, so the pointer is empty from here on.
    obj.CreateEvent(kEventTrigger, 0)->AddAction(std::move(action));
    CStream s;
    obj.SaveToStream(s);
    s.Seek(0);
    CObject back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(back.o_spriteindex, 4);
    EXPECT_TRUE(back.o_solid);
    EXPECT_FALSE(back.o_visible);
    EXPECT_EQ(back.o_depth, -10);
    EXPECT_TRUE(back.o_persistent);
    EXPECT_EQ(back.o_parent, 2);
    EXPECT_EQ(back.o_mask, 5);
    // Stops the test here if the event was lost, since the next line dereferences it.
    ASSERT_NE(back.GetEventDirect(kEventKeyboard, 37), nullptr);
    const CAction* code = back.GetEventDirect(kEventKeyboard, 37)->GetAction(0);
    // AddCodeAction produces an action of the code kind that holds its source text in argument 0.
    EXPECT_EQ(code->act_kind, kActionCode);
    EXPECT_EQ(code->act_exetype, kActionExecuteCode);
    EXPECT_EQ(code->act_argstring[0], "x -= 4;");
    const CAction* a = back.GetEventDirect(kEventTrigger, 0)->GetAction(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->act_libid, 1);
    EXPECT_EQ(a->act_id, 2);
    EXPECT_TRUE(a->act_isquestion);
    EXPECT_TRUE(a->act_useapplyto);
    EXPECT_TRUE(a->act_userelative);
    EXPECT_TRUE(a->act_relative);
    EXPECT_EQ(a->act_who, -2);
    EXPECT_TRUE(a->act_isnot);
    EXPECT_EQ(a->act_codestring, "return 1;");
    EXPECT_EQ(a->act_argumentcount, 2);
    EXPECT_EQ(a->act_argtype[7], 15);
    EXPECT_EQ(a->act_argstring[1], "hello");
    EXPECT_EQ(a->act_functionid, -1);
    // Asking for an action past the last one gives null.
    EXPECT_EQ(back.GetEventDirect(kEventTrigger, 0)->GetAction(1), nullptr);
}

}  // namespace
