// Paths, scripts, time lines, objects and rooms changed by game code: queries of each
// kind, the names of new resources, the edits and their errors, parents and their
// cycles. The lists are filled directly; the built-ins are called as game code calls
// them.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/Background.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "script/Script.h"
#include "sound/Sound.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "world/EventDispatch.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Retired.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/World.h"

namespace bvtest {
namespace {

// Empties the resource lists around each test. Many checks depend on it, because they expect the
// first resource of a kind to get index 0.
class ResourceBuiltinsTest : public BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        World_ResetAll();
        Graphics_ResetAll();
        Script_Reset();
        Sound_ResetAll();
    }
    void TearDown() override
    {
        World_ResetAll();
        Graphics_ResetAll();
        Script_Reset();
        Sound_ResetAll();
        BuiltinsTest::TearDown();
    }

    // Appends a path directly to the list and returns its index. Each point is x, y and speed, and
    // the name is taken from the count before the append, so it matches the index.
    static int AddPath(std::vector<RWayPoint> points, bool closed = false)
    {
        auto path = std::make_unique<CPath>();
        path->i_points = std::move(points);
        path->i_closed = closed;
        // The length and the positions along the path come from this step, so it has to follow the
        // setting of the points and the closed flag.
        path->ComputeInternal();
        return Paths.Append(std::move(path), "path" + std::to_string(Path_Count()));
    }
    // Sets the parent without the checks of object_set_parent and does not rebuild the event
    // lists; a test that needs those lists has to build them itself.
    static int AddObject(int32_t parent = -1)
    {
        auto object = std::make_unique<CObject>();
        object->o_parent = parent;
        return Objects.Append(std::move(object), "obj" + std::to_string(Object_Count()));
    }
};

double Real(const RValue& v) { return v.val; }

TEST_F(ResourceBuiltinsTest, OneNameRoutineAnswersEveryKindAndUndefinedForEmptySlots)
{
    // One resource of each kind goes into slot 0, under a name that differs by kind, so an answer
    // from the wrong list would be noticed.
    Sprite_Append(std::make_unique<CSprite>(), "spr");
    Background_Append(std::make_unique<CBackground>(), "bg");
    Sound_Append(std::make_unique<CSound>(), "snd");
    Font_Append(std::make_unique<CFont>(), "fnt");
    Scripts.Append(std::make_unique<CScript>("return 1"), "scr");
    Paths.Append(std::make_unique<CPath>(), "pth");
    TimeLines.Append(std::make_unique<CTimeLine>(), "tl");
    Objects.Append(std::make_unique<CObject>(), "obj");
    Rooms.Append(std::make_unique<CRoom>(), "rm");
    const struct {
        const char* word;
        const char* name;
    } kinds[] = {{"sprite", "spr"}, {"background", "bg"}, {"sound", "snd"},  {"font", "fnt"}, {"script", "scr"},
                 {"path", "pth"},   {"timeline", "tl"},   {"object", "obj"}, {"room", "rm"}};
    // The names of the built-ins are put together from the kind's word, for example sprite_name,
    // sprite_get_name and sprite_exists.
    for (const auto& kind : kinds) {
        const std::string w = kind.word;
        EXPECT_EQ(Call(w + "_name", {R(0)}).str, kind.name) << w;
        // 0.4 is rounded to slot 0. The missing cases lie on both sides of the list: -1 below it
        // and 1 just past its single entry.
        EXPECT_EQ(Call(w + "_get_name", {R(0.4)}).str, kind.name) << w;
        EXPECT_EQ(Real(Call(w + "_exists", {R(0)})), 1) << w;
        for (double missing : {-1.0, 1.0})
            EXPECT_EQ(Call(w + "_get_name", {R(missing)}).str, "<undefined>") << w << " " << missing;
        EXPECT_EQ(Real(Call(w + "_exists", {R(1)})), 0) << w;
    }
}

TEST_F(ResourceBuiltinsTest, NewResourcesTakeTheNextSlotAndTheNameOfTheirKind)
{
    // Three entries of each kind put the next free slot at 3, which makes the number in the new
    // names tell apart from a count starting at 0.
    for (int i = 0; i < 3; ++i) {
        AddPath({});
        AddObject();
        TimeLines.Append(std::make_unique<CTimeLine>(), "tl");
        Rooms.Append(std::make_unique<CRoom>(), "rm");
    }
    const struct {
        const char* add;
        const char* kind;
        const char* word;
    } kinds[] = {{"path_add", "path", "__newpath"},
                 {"object_add", "object", "__newobject"},
                 {"timeline_add", "timeline", "__newtimeline"},
                 {"room_add", "room", "__newroom"}};
    for (const auto& k : kinds) {
        EXPECT_EQ(Real(Call(k.add)), 3) << k.add;
        EXPECT_EQ(Real(Call(k.add)), 4) << k.add;
        // The number in the name is the slot of the new resource, not a running count of resources
        // made by code.
        EXPECT_EQ(Call(std::string(k.kind) + "_get_name", {R(3)}).str, std::string(k.word) + "3");
        EXPECT_EQ(Call(std::string(k.kind) + "_get_name", {R(4)}).str, std::string(k.word) + "4");
    }
    // Copies are new resources too; a deleted slot stays empty and keeps its place.
    EXPECT_EQ(Real(Call("path_duplicate", {R(1)})), 5);
    EXPECT_EQ(Call("path_get_name", {R(5)}).str, "__newpath5");
    EXPECT_EQ(Real(Call("room_duplicate", {R(0)})), 5);
    EXPECT_EQ(Call("room_get_name", {R(5)}).str, "__newroom5");
    EXPECT_EQ(Real(Call("path_delete", {R(1)})), 1);
    EXPECT_EQ(Real(Call("path_get_length", {R(1)})), -1);
    // The next path gets slot 6 and not the freed slot 1, so an index held by game code does not
    // come to mean another path.
    EXPECT_EQ(Real(Call("path_add")), 6);
}

TEST_F(ResourceBuiltinsTest, PathQueriesAndEdits)
{
    // The test edits one path step by step, so each expected value depends on the calls before it.
    // It starts as a line of length 100 on which the speed falls from 100 to 50.
    const int p = AddPath({{0, 0, 100}, {100, 0, 50}});
    EXPECT_EQ(Real(Call("path_get_length", {R(p)})), 100);
    EXPECT_EQ(Real(Call("path_get_number", {R(p)})), 2);
    EXPECT_EQ(Real(Call("path_get_closed", {R(p)})), 0);
    EXPECT_EQ(Real(Call("path_get_kind", {R(p)})), 0);
    EXPECT_EQ(Real(Call("path_get_precision", {R(p)})), 4);
    EXPECT_EQ(Real(Call("path_get_point_x", {R(p), R(1)})), 100);
    EXPECT_EQ(Real(Call("path_get_point_speed", {R(p), R(1)})), 50);
    // A point beyond the last reads as 0, 0 with speed 1.
    EXPECT_EQ(Real(Call("path_get_point_x", {R(p), R(2)})), 0);
    EXPECT_EQ(Real(Call("path_get_point_speed", {R(p), R(2)})), 1);
    EXPECT_EQ(Real(Call("path_get_x", {R(p), R(0.25)})), 25);
    // Speed is interpolated between the points: halfway from 100 to 50 is 75, just as position
    // 0.25 of the length gives x = 25.
    EXPECT_EQ(Real(Call("path_get_speed", {R(p), R(0.5)})), 75);

    // Adds a second leg from (100, 0) down to (100, 100), so the length becomes 100 + 100.
    Call("path_add_point", {R(p), R(100), R(100), R(100)});
    EXPECT_EQ(Real(Call("path_get_length", {R(p)})), 200);
    // Inserting at 0 puts the point before the old first one and moves the others up by one.
    Call("path_insert_point", {R(p), R(0), R(-50), R(0), R(100)});
    EXPECT_EQ(Real(Call("path_get_point_x", {R(p), R(0)})), -50);
    Call("path_change_point", {R(p), R(0), R(-10), R(0), R(100)});
    // The first point now lies at -10, which gives 10 + 100 + 100 = 210.
    EXPECT_EQ(Real(Call("path_get_length", {R(p)})), 210);
    // Takes the extra point away again, so the shift leaves (10, 20), (110, 20) and (110, 120).
    Call("path_delete_point", {R(p), R(0)});
    Call("path_shift", {R(p), R(10), R(20)});
    EXPECT_EQ(Real(Call("path_get_point_y", {R(p), R(2)})), 120);
    // Mirrored about the centre of its points (x 10..110): 10 becomes 110.
    Call("path_mirror", {R(p)});
    EXPECT_EQ(Real(Call("path_get_point_x", {R(p), R(0)})), 110);
    Call("path_reverse", {R(p)});
    // After the reversal the former last point comes first, and its y is 120.
    EXPECT_EQ(Real(Call("path_get_point_y", {R(p), R(0)})), 120);
    Call("path_scale", {R(p), R(2), R(1)});
    // Only x is doubled: the horizontal leg grows to 200, the vertical one stays 100.
    EXPECT_EQ(Real(Call("path_get_length", {R(p)})), 300);
    Call("path_set_kind", {R(p), R(7)});
    // A kind of 7 is not kept; the path still reads as kind 0.
    EXPECT_EQ(Real(Call("path_get_kind", {R(p)})), 0);
    Call("path_set_closed", {R(p), R(0.5)});
    EXPECT_EQ(Real(Call("path_get_closed", {R(p)})), 1);
    Call("path_set_precision", {R(p), R(20)});
    // The precision is held to an upper limit, so 20 is stored as 8.
    EXPECT_EQ(Real(Call("path_get_precision", {R(p)})), 8);
    const int q = AddPath({{0, 0, 100}, {0, 10, 100}});
    // Source and target are the same path. The result must be 4 points, the two it had at the
    // start copied once, so the append must not follow the list while it grows.
    Call("path_append", {R(q), R(q)});
    EXPECT_EQ(Real(Call("path_get_number", {R(q)})), 4);
    Call("path_clear_points", {R(q)});
    EXPECT_EQ(Real(Call("path_get_number", {R(q)})), 0);
    EXPECT_EQ(Real(Call("path_get_length", {R(q)})), 0);
    EXPECT_EQ(LastError(), "");
}

TEST_F(ResourceBuiltinsTest, PathErrorsAndMissingPaths)
{
    const int p = AddPath({{0, 0, 100}, {10, 0, 100}});
    // Three behaviours for a missing path: operations on whole paths report an error and give 0,
    // queries give -1 quietly, and edits of points do nothing and give 0.
    const struct {
        const char* name;
        std::vector<RValue> args;
        double result;
        const char* error;
    } cases[] = {
        {"path_duplicate", {R(9)}, 0, "Trying to duplicate non-existing path."},
        {"path_assign", {R(9), R(p)}, 0, "Error assigning a path."},
        {"path_assign", {R(p), R(9)}, 0, "Error assigning a path."},
        {"path_append", {R(9), R(p)}, 0, "Appending to non-existing path."},
        {"path_append", {R(p), R(9)}, 0, "Appending a non-existing path."},
        {"path_delete", {R(9)}, 0, "Trying to delete non-existing path."},
        {"path_get_number", {R(9)}, -1, ""},
        {"path_get_x", {R(9), R(0)}, -1, ""},
        {"path_add_point", {R(9), R(0), R(0), R(100)}, 0, ""},
        {"path_rotate", {R(9), R(90)}, 0, ""},
    };
    for (const auto& c : cases) {
        // Without this, an error from one case would still be there for the quiet cases after it.
        ClearError();
        EXPECT_EQ(Real(Call(c.name, c.args)), c.result) << c.name;
        EXPECT_EQ(LastError(), c.error) << c.name;
    }
    // Assigning onto an empty slot in the list fills it.
    const int empty = AddPath({});
    // Deleting leaves an empty slot that is still inside the list. That is what sets it apart from
    // index 9 above, which lies beyond the list and cannot be assigned to.
    ASSERT_TRUE(Path_Delete(empty));
    Call("path_assign", {R(empty), R(p)});
    EXPECT_EQ(Real(Call("path_get_length", {R(empty)})), 10);
}

TEST_F(ResourceBuiltinsTest, ScriptTextAndMissingScripts)
{
    Scripts.Append(std::make_unique<CScript>("return argument0"), "first");
    EXPECT_EQ(Call("script_get_text", {R(0)}).str, "return argument0");
    // Asking for the text of a missing script gives an empty string, whereas executing one gives 0
    // and reports an error.
    EXPECT_EQ(Call("script_get_text", {R(1)}).str, "");
    EXPECT_EQ(Real(Call("script_execute", {R(3), R(2)})), 0);
    EXPECT_EQ(LastError(), "Trying to execute non-existing script.");
}

TEST_F(ResourceBuiltinsTest, TimeLineMomentsAddedAndCleared)
{
    EXPECT_EQ(Real(Call("timeline_add")), 0);
    // Moments are added out of order and one step is used twice. They end up sorted by step, and
    // the second addition at 20 joins the moment already there, which gives two moments, the later
    // one with two actions.
    Call("timeline_moment_add", {R(0), R(20), S("a = 1")});
    Call("timeline_moment_add", {R(0), R(5), S("a = 2")});
    Call("timeline_moment_add", {R(0), R(20), S("b = 1")});
    // The pointer is taken once and read after each edit, so the edits have to change this time
    // line in place. It must not be used after timeline_delete.
    const CTimeLine* line = TimeLine_Get(0);
    ASSERT_EQ(line->Count(), 2);
    EXPECT_EQ(line->GetStep(0), 5);
    EXPECT_EQ(line->GetEvent(1)->Count(), 2);
    // Compiled at once.
    EXPECT_NE(line->GetEvent(1)->GetAction(1)->act_codecode, nullptr);
    Call("timeline_moment_clear", {R(0), R(5)});
    // Only the moment at step 5 goes; the one at 20 stays until the whole line is cleared.
    EXPECT_EQ(line->Count(), 1);
    Call("timeline_clear", {R(0)});
    EXPECT_EQ(line->Count(), 0);
    EXPECT_EQ(Real(Call("timeline_delete", {R(0)})), 1);
    EXPECT_EQ(Real(Call("timeline_exists", {R(0)})), 0);
    // The second deletion finds an empty slot, gives 0 and reports the error.
    EXPECT_EQ(Real(Call("timeline_delete", {R(0)})), 0);
    EXPECT_EQ(LastError(), "Trying to delete non-existing timeline.");
}

TEST_F(ResourceBuiltinsTest, ObjectPropertiesAndAncestors)
{
    const int grand = AddObject();
    const int parent = AddObject(grand);
    const int child = AddObject(parent);
    // An object is not its own ancestor, and the relation runs upwards only. The index -1 counts
    // as an ancestor of an object that exists, with or without a parent, while a missing object
    // answers -1.
    const struct {
        int a, b;
        double expected;
    } ancestry[] = {{child, parent, 1}, {child, grand, 1}, {parent, child, 0}, {child, child, 0},
                    {grand, -1, 1},     {child, -1, 1},    {9, grand, -1}};
    for (const auto& c : ancestry)
        EXPECT_EQ(Real(Call("object_is_ancestor", {R(c.a), R(c.b)})), c.expected) << c.a << " " << c.b;

    // value is what is set and read what comes back: indices are rounded, so 3.4 gives 3, and
    // flags are on from 0.5, so 0.5 gives 1 and 0.4 gives 0.
    const struct {
        const char* set;
        const char* get;
        double value, read;
    } props[] = {{"object_set_sprite", "object_get_sprite", 3.4, 3},   {"object_set_depth", "object_get_depth", -7, -7},
                 {"object_set_mask", "object_get_mask", 2, 2},         {"object_set_solid", "object_get_solid", 0.5, 1},
                 {"object_set_visible", "object_get_visible", 0.4, 0}, {"object_set_persistent", "object_get_persistent", 1, 1}};
    for (const auto& p : props) {
        Call(p.set, {R(child), R(p.value)});
        EXPECT_EQ(Real(Call(p.get, {R(child)})), p.read) << p.get;
        // A missing object reads as -1 for each property, flags included, so the answer differs
        // from a plain "off".
        EXPECT_EQ(Real(Call(p.get, {R(9)})), -1) << p.get;
    }
    EXPECT_EQ(Real(Call("object_get_parent", {R(child)})), parent);
}

TEST_F(ResourceBuiltinsTest, ParentsThatWouldMakeACycleAreRefused)
{
    // Builds the chain c, b, a, with a at the top and without a parent.
    const int a = AddObject();
    const int b = AddObject(a);
    const int c = AddObject(b);
    // The cases run in order on the same three objects. A refused parent leaves the old one, here
    // -1. Setting c's parent to a is allowed since it only skips b, and a negative parent takes
    // the parent away.
    const struct {
        int object, parent;
        const char* error;
        int parentAfter;
    } cases[] = {
        {a, a, "Creating a cycle in the parent relation.", -1},
        {a, b, "Creating a cycle in the parent relation.", -1},
        {a, c, "Creating a cycle in the parent relation.", -1},
        {a, 9, "Setting a non-existing parent.", -1},
        {c, a, "", a},
        {c, -5, "", -1},
    };
    for (const auto& k : cases) {
        ClearError();
        Call("object_set_parent", {R(k.object), R(k.parent)});
        EXPECT_EQ(LastError(), k.error) << k.object << " " << k.parent;
        EXPECT_EQ(Object_Get(k.object)->o_parent, k.parentAfter) << k.object << " " << k.parent;
    }
    // Looks at the whole list once more: no order of the calls above has left a loop, which would
    // make a walk up the parents endless.
    EXPECT_FALSE(Object_ParentsLoop());
}

TEST_F(ResourceBuiltinsTest, EventsChangedByCodeRebuildTheEventListsAndCollisionPairs)
{
    const int parent = AddObject();
    const int child = AddObject();
    // The lists are built by hand just once. From here on the built-ins have to rebuild them,
    // which is what the checks after each call show.
    Object_Lists_Build();
    Call("object_event_add", {R(parent), R(3), R(0), S("x += 1")});
    EXPECT_EQ(Event_ListObjects(3, 0), (std::vector<int32_t>{parent}));
    // Inherited once the parent is set, and no more when it is taken away.
    Call("object_set_parent", {R(child), R(parent)});
    EXPECT_EQ(Event_ListObjects(3, 0), (std::vector<int32_t>{parent, child}));
    Call("object_set_parent", {R(child), R(-1)});
    EXPECT_EQ(Event_ListObjects(3, 0), (std::vector<int32_t>{parent}));
    // For kind 4 the number is the index of the other object, so this one event makes one
    // collision pair.
    Call("object_event_add", {R(child), R(4), R(parent), S("hit = 1")});
    ASSERT_EQ(Event_CollisionPairs().size(), 1u);
    Call("object_event_clear", {R(child), R(4), R(parent)});
    EXPECT_TRUE(Event_CollisionPairs().empty());
    Call("object_event_clear", {R(parent), R(3), R(0)});
    EXPECT_TRUE(Event_ListObjects(3, 0).empty());
    // Kinds outside 0..11 and negative numbers make no event.
    Call("object_event_add", {R(child), R(12), R(0), S("x = 1")});
    Call("object_event_add", {R(child), R(3), R(-1), S("x = 1")});
    // The inner loop reads the number of each stored event and finds no negative one. Kind 12 has
    // to be turned away before it is used as an index.
    for (const auto& events : Object_Get(child)->o_events)
        for (const auto& [number, event] : events)
            EXPECT_GE(number, 0);
    // A deleted object leaves the lists and keeps no place in the pairs.
    Call("object_event_add", {R(child), R(3), R(0), S("x += 1")});
    // This pair refers to the child only by its number, so deleting the child must drop an event
    // pair that belongs to the parent.
    Call("object_event_add", {R(parent), R(4), R(child), S("hit = 1")});
    EXPECT_EQ(Real(Call("object_delete", {R(child)})), 1);
    EXPECT_TRUE(Event_ListObjects(3, 0).empty());
    EXPECT_TRUE(Event_CollisionPairs().empty());
    EXPECT_EQ(Real(Call("object_exists", {R(child)})), 0);
    EXPECT_EQ(Real(Call("object_delete", {R(child)})), 0);
    EXPECT_EQ(LastError(), "Trying to delete non-existing object.");
    // The deleted object is kept aside until the next step frees it.
    EXPECT_GT(Retired_Count(), 0);
    // Stands in for the step that frees retired objects. Until then a deleted object must stay in
    // memory, as code that is running may still be using it.
    Retired_FreeAll();
    EXPECT_EQ(Retired_Count(), 0);
}

TEST_F(ResourceBuiltinsTest, RoomDefinitionsAreEdited)
{
    Background_Append(std::make_unique<CBackground>(), "bg");
    Rooms.Append(std::make_unique<CRoom>(), "rm");
    CRoom* room = Room_Get(0);
    // Angle and blend have no argument in the calls below. They are set to marks here so that the
    // test can see they are left alone.
    room->r_view[2].angle = 30;
    room->r_background[1].blend = 255;
    Call("room_set_width", {R(0), R(320.4)});
    Call("room_set_height", {R(0), R(200)});
    Call("room_set_caption", {R(0), S("Level")});
    Call("room_set_persistent", {R(0), R(1)});
    Call("room_set_code", {R(0), S("x = 1")});
    // The second argument is the colour and the third says whether it is shown, hence 255 with
    // showing switched off.
    Call("room_set_background_color", {R(0), R(255), R(0)});
    Call("room_set_view_enabled", {R(0), R(1)});
    EXPECT_EQ(room->r_width, 320);
    EXPECT_EQ(room->r_height, 200);
    EXPECT_EQ(room->r_caption, "Level");
    EXPECT_TRUE(room->r_persistent);
    EXPECT_EQ(room->r_code, "x = 1");
    EXPECT_EQ(room->r_color, 255);
    EXPECT_FALSE(room->r_showcolor);
    EXPECT_TRUE(room->r_enableviews);

    // Set to something other than 1 first: room_set_background puts the scale back to 1, though it
    // keeps the blend.
    room->r_background[1].xscale = 3;
    Call("room_set_background",
         {R(0), R(1), R(1), R(1), R(0), R(5), R(6), R(0), R(1), R(2), R(3), R(0.5)});
    const CBack& b = room->r_background[1];
    // After room and slot come visible, foreground, index, x, y, both tiling flags, both speeds
    // and alpha. The tiling flags are given different values so that a swap would show.
    EXPECT_TRUE(b.visible && b.foreground && !b.htiled && b.vtiled);
    EXPECT_EQ(b.index, 0);
    EXPECT_EQ(b.x, 5);
    EXPECT_EQ(b.vspeed, 3);
    EXPECT_EQ(b.alpha, 0.5);
    EXPECT_EQ(b.xscale, 1);
    EXPECT_EQ(b.blend, 255);
    // Slot 8 must be ignored. The x of 7 is not used elsewhere, so finding it in a slot would give
    // away a write to the wrong place.
    Call("room_set_background", {R(0), R(8), R(1), R(1), R(0), R(7), R(7), R(0), R(1), R(2), R(3), R(0.5)});
    for (const CBack& slot : room->r_background)
        EXPECT_NE(slot.x, 7);

    std::vector<RValue> view = {R(0), R(2), R(1)};
    // Arguments 3 to 15 carry ten times their position, so a value tells which argument it came
    // from: xview 30 is argument 3, hport 100 is argument 10 and index 150 is argument 15.
    for (int i = 3; i < 16; ++i)
        view.push_back(R(i * 10));
    Call("room_set_view", view);
    const CView& v = room->r_view[2];
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.xview, 30);
    EXPECT_EQ(v.hport, 100);
    EXPECT_EQ(v.index, 150);
    EXPECT_EQ(v.angle, 30);

    // A new instance takes the next id after the last one given out, so 100010 leads to 100011.
    // The object index 99 is stored without a check that such an object exists.
    Run_LastInstanceId = 100010;
    EXPECT_EQ(Real(Call("room_instance_add", {R(0), R(1), R(2), R(99)})), 100011);
    // A missing room gives -1, and the count below shows that nothing was added to room 0 instead.
    EXPECT_EQ(Real(Call("room_instance_add", {R(5), R(1), R(2), R(0)})), -1);
    EXPECT_EQ(room->r_numb(), 1);
    Call("room_instance_clear", {R(0)});
    EXPECT_EQ(room->r_numb(), 0);

    // The built-in answers with the id of the new tile, which must be the one now held in
    // Run_LastTileId.
    EXPECT_EQ(Real(Call("room_tile_add", {R(0), R(0), R(1), R(2), R(3), R(4), R(5), R(6), R(7)})), Run_LastTileId);
    ASSERT_EQ(room->r_tnumb(), 1);
    // Arguments 1 to 7 follow the background index in order, so the width is 3 and the depth is 7.
    EXPECT_EQ(room->r_tile[0].w, 3);
    EXPECT_EQ(room->r_tile[0].depth, 7);
    Call("room_tile_add_ext", {R(0), R(0), R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(2), R(3), R(0.25)});
    ASSERT_EQ(room->r_tnumb(), 2);
    EXPECT_EQ(room->r_tile[1].yscale, 3);
    EXPECT_EQ(room->r_tile[1].alpha, 0.25);
    // The extended call has scales and alpha but no colour, so the blend is white, 0xFFFFFF =
    // 16777215.
    EXPECT_EQ(room->r_tile[1].blend, 16777215);
    Call("room_tile_clear", {R(0)});
    EXPECT_EQ(room->r_tnumb(), 0);
    EXPECT_EQ(LastError(), "");
}

TEST_F(ResourceBuiltinsTest, RoomErrorsAndMissingRooms)
{
    Background_Append(std::make_unique<CBackground>(), "bg");
    Rooms.Append(std::make_unique<CRoom>(), "rm");
    // A failed room_tile_add gives -1, while the extended form gives 0. A missing background is
    // reported as an error, but a missing room passes quietly for tiles and for room_set_width.
    const struct {
        const char* name;
        std::vector<RValue> args;
        double result;
        const char* error;
    } cases[] = {
        {"room_tile_add", {R(0), R(4), R(0), R(0), R(1), R(1), R(0), R(0), R(0)}, -1, "Background does not exist."},
        {"room_tile_add_ext", {R(0), R(4), R(0), R(0), R(1), R(1), R(0), R(0), R(0), R(1), R(1), R(1)}, 0,
         "Background does not exist."},
        {"room_tile_add", {R(3), R(0), R(0), R(0), R(1), R(1), R(0), R(0), R(0)}, -1, ""},
        {"room_tile_add_ext", {R(3), R(0), R(0), R(0), R(1), R(1), R(0), R(0), R(0), R(1), R(1), R(1)}, 0, ""},
        {"room_duplicate", {R(3)}, 0, "Trying to duplicate non-existing room."},
        {"room_assign", {R(3), R(0)}, 0, "Error assigning a room."},
        {"room_assign", {R(0), R(3)}, 0, "Error assigning a room."},
        {"room_set_width", {R(3), R(10)}, 0, ""},
    };
    for (const auto& c : cases) {
        ClearError();
        EXPECT_EQ(Real(Call(c.name, c.args)), c.result) << c.name;
        EXPECT_EQ(LastError(), c.error) << c.name;
    }
    // None of the failed calls left a tile in the room or a new room in the list.
    EXPECT_EQ(Room_Get(0)->r_tnumb(), 0);
    EXPECT_EQ(Room_Count(), 1);
}

}  // namespace
}  // namespace bvtest
