/*
 * Calls the built-ins for moving, collision queries, instance handling, rooms and saved games
 * straight through the function table, against a room built by hand. Tests add instances to that
 * room, call a built-in by name with a chosen self and other, then read the instance's fields or
 * the Run_ globals. Objects, sprites and the current room are global state, so the fixture resets
 * them before and after each test. Requests such as room_goto only leave a pending code, which the
 * tests read and nothing here carries out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "builtins/movement/MovementBuiltins.h"
#include "builtins/Random.h"
#include "graphics/Sprite.h"
#include "platform/Files.h"
#include "runner/SavedGame.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/support/Harness.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/World.h"

namespace bvtest {
namespace {

// A live room 640 x 480 with objects 0 (parent) and 1 (child of 0) and 2 (unrelated).
class MovementBuiltinsTest : public BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        World_Reset();
        Sprite_ClearAll();
        // The runner installs the saver at start-up; game_save writes through it.
        Game_SetSaver(Game_Save);
        // An object's index is its place in the append order, so the 0 given to the second object
        // names the first as its parent, and -1 means no parent. Count is read before the append,
        // which yields obj0, obj1 and obj2.
        for (int32_t parent : {-1, 0, -1}) {
            auto obj = std::make_unique<CObject>();
            obj->o_parent = parent;
            Objects.Append(std::move(obj), "obj" + std::to_string(Objects.Count()));
        }
        m_room = std::make_unique<CRoom>();
        m_room->r_width = 640;
        m_room->r_height = 480;
        // The global is a plain pointer; m_room keeps ownership.
        Run_CurrentRoom = m_room.get();
        Run_PendingCode = kPendingNone;
    }
    void TearDown() override
    {
        // The global pointer is cleared before the room is freed, so it never refers to a
        // destroyed room.
        Run_CurrentRoom = nullptr;
        m_room.reset();
        World_Reset();
        Sprite_ClearAll();
        Run_PendingCode = kPendingNone;
        BuiltinsTest::TearDown();
    }

    // An instance at (x, y) whose box is the given one (no sprite: the box is set by hand).
    CInstance* Add(int32_t object, double x, double y, TRect box = {})
    {
        // The room holds the instance and the returned pointer is only borrowed, so it must not be
        // used after TearDown.
        CInstance* i = m_room->AddInstance(x, y, object);
        i->i_bbox = box;
        return i;
    }

    // Calls with self and other as game code would.
    static RValue CallAs(CInstance* self, CInstance* other, const std::string& name, std::vector<RValue> args = {})
    {
        int32_t id;
        // An ASSERT can't be used here because it returns without a value, and this function has
        // to return an RValue.
        EXPECT_TRUE(Function_Resolve(name, id)) << name;
        RValue block[kMaxCallArguments];
        for (size_t k = 0; k < args.size(); ++k)
            block[k] = args[k];
        RValue result;
        FunctionTable[static_cast<size_t>(id)].f_routine(self, other, static_cast<int32_t>(args.size()), block, result);
        return result;
    }

    // A filled rectangle sprite with its origin at the top left.
    static int AddSprite(int w, int h)
    {
        auto sprite = std::make_unique<CSprite>();
        sprite->i_bitmap.emplace_back(w, h, TColor32{255, 255, 255, 255});
        sprite->i_tex.assign(1, -1);
        // The mask covers the full bitmap and box edges are inclusive: a sprite 10 wide at x = 100
        // gives a box from 100 to 109.
        sprite->ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
        return Sprite_Append(std::move(sprite), "s" + std::to_string(Sprite_Count()));
    }
    // Unlike Add, this takes the box from the sprite, so queries at another place test the
    // sprite's real extent.
    CInstance* AddWithSprite(int32_t object, double x, double y, int sprite, bool solid = false)
    {
        CInstance* i = m_room->AddInstance(x, y, object);
        i->ChangeSpriteIndex(sprite);
        i->i_solid = solid;
        return i;
    }

    std::unique_ptr<CRoom> m_room;
};

TEST_F(MovementBuiltinsTest, MoveRandomDrawsXThenYInsideTheRoom)
{
    CInstance* i = AddWithSprite(2, 100, 100, AddSprite(10, 10));
    ASSERT_EQ(i->i_bbox.left, 100);
    ASSERT_EQ(i->i_bbox.right, 109);
    // The box stays inside: x from 0 below 631, y from 0 below 471.
    Random_SetSeed(77);
    // The model starts from the same seed as the built-in generator, so it predicts each draw,
    // provided it is asked in the same order.
    RandomModel model(77);
    CallAs(i, nullptr, "move_random", {R(0), R(0)});
    // The box reaches 9 past its left edge, so x may be at most 640 - 1 - 9 = 630, hence
    // Below(631); likewise 480 - 9 = 471 for y. The two draws are separate statements because
    // their order matters.
    double ex = model.Below(631);
    double ey = model.Below(471);
    EXPECT_EQ(i->i_x, ex);
    EXPECT_EQ(i->i_y, ey);
    // Snapped down to the grid.
    for (int k = 0; k < 5; ++k) {
        CallAs(i, nullptr, "move_random", {R(16), R(32)});
        EXPECT_EQ(static_cast<int>(i->i_x) % 16, 0);
        EXPECT_EQ(static_cast<int>(i->i_y) % 32, 0);
    }
}

TEST_F(MovementBuiltinsTest, MoveRandomKeepsAnAxisWhoseBoxIsWiderThanTheRoom)
{
    // A box 700 wide can't fit into 640, so x has no valid range and stays at 5.
    CInstance* i = AddWithSprite(2, 5, 20, AddSprite(700, 10));
    Random_SetSeed(3);
    RandomModel model(3);
    CallAs(i, nullptr, "move_random", {R(0), R(0)});
    EXPECT_EQ(i->i_x, 5);
    EXPECT_EQ(i->i_y, model.Below(471));  // only the y draw is taken
    // The seed has advanced by exactly one step. A hidden draw for x would have moved it by two,
    // even if x itself were left alone.
    EXPECT_EQ(Random_GetSeed(), static_cast<uint32_t>(3u * 134775813u + 1u));
}

TEST_F(MovementBuiltinsTest, MoveRandomStaysWhenNoFreePlaceIsDrawn)
{
    // The solid sprite covers the whole room, so every place that can be drawn collides and the
    // instance must end where it began.
    AddWithSprite(0, 0, 0, AddSprite(640, 480), true);
    CInstance* i = AddWithSprite(2, 300, 200, AddSprite(10, 10));
    CallAs(i, nullptr, "move_random", {R(0), R(0)});
    EXPECT_EQ(i->i_x, 300);
    EXPECT_EQ(i->i_y, 200);
}

TEST_F(MovementBuiltinsTest, QueriesAnswerIdsOrNoone)
{
    int box = AddSprite(10, 10);
    // Self covers x 0 to 9 and the wall 20 to 29. Moved to x = 15, self would cover 15 to 24 and
    // hit the wall, which is why 15 recurs in the queries below.
    CInstance* self = AddWithSprite(2, 0, 0, box);
    CInstance* wall = AddWithSprite(0, 20, 0, box, true);
    EXPECT_EQ(CallAs(self, nullptr, "place_free", {R(15), R(0)}).val, 0);
    EXPECT_EQ(CallAs(self, nullptr, "place_free", {R(0), R(0)}).val, 1);
    EXPECT_EQ(CallAs(self, nullptr, "place_empty", {R(15), R(0)}).val, 0);
    EXPECT_EQ(CallAs(self, wall, "place_meeting", {R(15), R(0), R(-2)}).val, 1);
    // The wall is of object 0. Asking for object 1 misses it, because a child's index doesn't take
    // in instances of its parent.
    EXPECT_EQ(CallAs(self, nullptr, "place_meeting", {R(15), R(0), R(1)}).val, 0);
    EXPECT_EQ(CallAs(self, nullptr, "instance_place", {R(15), R(0), R(0)}).val, wall->i_id);
    EXPECT_EQ(Call("instance_position", {R(25), R(5), R(-3)}).val, wall->i_id);
    EXPECT_EQ(Call("instance_position", {R(500), R(5), R(-3)}).val, kOwnerNoone);
    EXPECT_EQ(Call("position_empty", {R(500), R(5)}).val, 1);
    EXPECT_EQ(CallAs(self, nullptr, "position_meeting", {R(5), R(5), R(-1)}).val, 1);
    EXPECT_EQ(Call("collision_point", {R(25), R(5), R(0), R(0), R(0)}).val, wall->i_id);
    // The rectangle touches both instances. The final 1 leaves the caller out, so the wall is the
    // only possible answer.
    EXPECT_EQ(CallAs(self, nullptr, "collision_rectangle", {R(0), R(0), R(30), R(5), R(-3), R(0), R(1)}).val,
              wall->i_id);
    EXPECT_EQ(Call("collision_circle", {R(100), R(100), R(5), R(-3), R(0), R(0)}).val, kOwnerNoone);
    EXPECT_EQ(Call("instance_nearest", {R(30), R(0), R(-3)}).val, wall->i_id);
    EXPECT_EQ(Call("instance_furthest", {R(30), R(0), R(-3)}).val, self->i_id);
    EXPECT_EQ(Call("instance_number", {R(-3)}).val, 2);
    EXPECT_EQ(CallAs(self, nullptr, "instance_number", {R(-1)}).val, 1);
    // With -2 meaning other and no other given, the count is 0 and no instance is touched.
    EXPECT_EQ(CallAs(self, nullptr, "instance_number", {R(-2)}).val, 0);

    double made = Call("instance_create", {R(50), R(60), R(1)}).val;
    EXPECT_EQ(made, Run_LastInstanceId);
    EXPECT_EQ(Call("instance_number", {R(0)}).val, 2);  // the wall and the child
    ClearError();
    // An object index that doesn't exist yields kOwnerNoone along with an error message, so
    // callers can tell it from a real id.
    EXPECT_EQ(Call("instance_create", {R(0), R(0), R(42)}).val, kOwnerNoone);
    EXPECT_NE(LastError().find("Creating instance for non-existing object: "), std::string::npos);
    CallAs(self, nullptr, "instance_destroy");
    // Destroying only marks the instance at this point. It isn't freed yet, so the pointer can
    // still be read.
    EXPECT_TRUE(self->i_marked);
}

TEST_F(MovementBuiltinsTest, RoomRequestsAndStandIns)
{
    for (int k = 0; k < 2; ++k)
        Rooms.Append(std::make_unique<CRoom>(), "room" + std::to_string(k));
    RoomOrder = {0, 1};
    Call("room_goto", {R(1)});
    // The pending code for a room change is the index of the room itself, here 1.
    EXPECT_EQ(Run_PendingCode, 1);
    // The transition built-ins sit in the area with handlers of their own.
    ClearError();
    EXPECT_EQ(Call("transition_exists", {R(21)}).val, 1);
    EXPECT_EQ(Call("transition_exists", {R(22)}).val, 0);
    // Defining a transition with an unknown script answers 0 and, as the next check shows, reports
    // no error.
    EXPECT_EQ(Call("transition_define", {R(22), S("no_such_script")}).val, 0);
    EXPECT_EQ(LastError(), "");
}

TEST_F(MovementBuiltinsTest, SavedGamesAndMotionPlanningSitInTheArea)
{
    Rooms.Append(std::make_unique<CRoom>(), "room");
    bvtest::TempDir folder;
    std::string file = folder.File("slot.sav");
    ClearError();
    Call("game_save", {Value_String(file)});
    EXPECT_EQ(LastError(), "");
    // Saving happens within the call, so the file is there at once. Loading below only records the
    // file name and a pending code.
    EXPECT_TRUE(platform::File_Exists(file));
    Call("game_load", {Value_String(file)});
    EXPECT_EQ(Run_PendingCode, kPendingLoadGame);
    EXPECT_EQ(Run_LoadFileName, file);
    EXPECT_GE(Call("mp_grid_create", {R(0), R(0), R(4), R(4), R(8), R(8)}).val, 0);
}

TEST_F(MovementBuiltinsTest, PlaceSnappedAndMoveWrap)
{
    // The instance is 0.0005 off the grid, which still counts as snapped, while the 0.002 tried
    // below doesn't. A grid size of 0 switches the check off for that axis, so with (0, 16) only y
    // = 48 is tested.
    CInstance* i = Add(2, 32.0005, 48);
    EXPECT_EQ(CallAs(i, nullptr, "place_snapped", {R(16), R(16)}).val, 1);
    EXPECT_EQ(CallAs(i, nullptr, "place_snapped", {R(0), R(0)}).val, 1);
    i->SetPosition(32.002, 48);
    EXPECT_EQ(CallAs(i, nullptr, "place_snapped", {R(16), R(16)}).val, 0);
    EXPECT_EQ(CallAs(i, nullptr, "place_snapped", {R(0), R(16)}).val, 1);

    struct RWrap {
        double x, y;
        bool hor, vert;
        double margin, ex, ey;
    };
    // Wrapping starts strictly beyond the edge plus margin and shifts by the room size plus twice
    // the margin. With margin 0, x = 640 stays but 641 becomes 1. With margin 10, x = -11 becomes
    // -11 + 640 + 20 = 649, and y = 500 becomes 500 - 480 - 20 = 0.
    const RWrap cases[] = {
        {-1, 10, true, false, 0, 639, 10},   {640, 10, true, false, 0, 640, 10},
        {641, 10, true, false, 0, 1, 10},    {-1, -1, false, true, 0, -1, 479},
        {-11, 500, true, true, 10, 649, 0}, {-21, 491, true, true, 10, 639, -9},
    };
    for (const RWrap& c : cases) {
        i->SetPosition(c.x, c.y);
        CallAs(i, nullptr, "move_wrap", {R(c.hor), R(c.vert), R(c.margin)});
        EXPECT_EQ(i->i_x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(i->i_y, c.ey) << c.x << "," << c.y;
    }
}

TEST_F(MovementBuiltinsTest, DistancesBetweenBoxes)
{
    // Positions are all (0, 0), so the expected distances can come only from the boxes. Self ends
    // at (20, 20); the child starts at (23, 24), which is 3 across and 4 down, so 5 away. The
    // sibling starts 50 - 20 = 30 to the right and the unrelated instance only 1.
    CInstance* self = Add(0, 0, 0, {10, 10, 20, 20});
    CInstance* sibling = Add(0, 0, 0, {50, 10, 60, 20});
    CInstance* child = Add(1, 0, 0, {23, 24, 30, 30});
    Add(2, 0, 0, {21, 10, 25, 20});
    EXPECT_EQ(CallAs(self, nullptr, "distance_to_point", {R(15), R(12)}).val, 0);
    EXPECT_EQ(CallAs(self, nullptr, "distance_to_point", {R(23), R(24)}).val, 5);
    EXPECT_EQ(CallAs(self, nullptr, "distance_to_point", {R(5), R(15)}).val, 5);
    // Object 0 names the child too; the caller itself is left out.
    EXPECT_EQ(CallAs(self, nullptr, "distance_to_object", {R(0)}).val, 5);
    EXPECT_EQ(CallAs(self, nullptr, "distance_to_object", {R(-3)}).val, 1);
    // The caller never measures the distance to itself, so asking for self finds nothing and gives
    // kFarAway, the same answer as for noone.
    EXPECT_EQ(CallAs(self, nullptr, "distance_to_object", {R(-1)}).val, kFarAway);
    EXPECT_EQ(CallAs(self, nullptr, "distance_to_object", {R(-4)}).val, kFarAway);
    EXPECT_EQ(CallAs(self, sibling, "distance_to_object", {R(-2)}).val, 30);
    EXPECT_EQ(CallAs(self, nullptr, "distance_to_object", {R(sibling->i_id)}).val, 30);
    child->i_marked = true;
    // The child is the only instance of object 1, so once it is marked there is nothing left to
    // measure.
    EXPECT_EQ(CallAs(self, nullptr, "distance_to_object", {R(1)}).val, kFarAway);
}

TEST_F(MovementBuiltinsTest, FindAndExistsSkipMarkedInstances)
{
    CInstance* a = Add(0, 0, 0);
    CInstance* b = Add(1, 0, 0);
    CInstance* c = Add(0, 0, 0);
    // Marking a moves the numbering: b becomes number 0 and c number 1 among the instances of
    // object 0.
    a->i_marked = true;
    EXPECT_EQ(Call("instance_find", {R(0), R(0)}).val, b->i_id);  // descendants count
    EXPECT_EQ(Call("instance_find", {R(0), R(1)}).val, c->i_id);
    EXPECT_EQ(Call("instance_find", {R(0), R(2)}).val, kOwnerNoone);
    EXPECT_EQ(Call("instance_find", {R(-3), R(0)}).val, b->i_id);
    EXPECT_EQ(Call("instance_find", {R(1), R(0)}).val, b->i_id);
    EXPECT_EQ(Call("instance_find", {R(c->i_id), R(0)}).val, c->i_id);
    // An instance id names a single instance, so any number above 0 finds nothing.
    EXPECT_EQ(Call("instance_find", {R(c->i_id), R(1)}).val, kOwnerNoone);
    EXPECT_EQ(Call("instance_find", {R(-1), R(0)}).val, kOwnerNoone);
    EXPECT_EQ(Call("instance_find", {R(2), R(0)}).val, kOwnerNoone);

    EXPECT_EQ(CallAs(b, nullptr, "instance_exists", {R(-2)}).val, 0);
    EXPECT_EQ(CallAs(b, c, "instance_exists", {R(-2)}).val, 1);
    // A marked instance doesn't exist even when it asks about itself.
    EXPECT_EQ(CallAs(a, nullptr, "instance_exists", {R(-1)}).val, 0);
    EXPECT_EQ(Call("instance_exists", {R(a->i_id)}).val, 0);
    EXPECT_EQ(Call("instance_exists", {R(1)}).val, 1);
    EXPECT_EQ(Call("instance_exists", {R(2)}).val, 0);
    EXPECT_EQ(Call("instance_exists", {R(-3)}).val, 1);
}

TEST_F(MovementBuiltinsTest, CopyGetsAFreshIdAndTheFields)
{
    CInstance* self = Add(2, 30, 40);
    self->i_depth = -7;
    self->ChangeSpeed(3);
    // Written straight into the variable store, so the check below proves that the copy takes
    // along the instance's own variables as well as its built-in fields.
    self->i_vars.SetVar(100000, 0, S("kept"));
    double id = CallAs(self, nullptr, "instance_copy", {R(0)}).val;
    ASSERT_EQ(m_room->r_numb(), 2);
    // The copy is appended to the room's list, so it sits at index 1 behind the original.
    CInstance* copy = m_room->GetInstance(1);
    EXPECT_EQ(copy->i_id, id);
    EXPECT_NE(copy->i_id, self->i_id);
    EXPECT_EQ(copy->i_x, 30);
    EXPECT_EQ(copy->i_depth, -7);
    EXPECT_EQ(copy->i_speed, 3);
    RValue v;
    ASSERT_TRUE(copy->i_vars.GetVar(100000, 0, v));
    EXPECT_EQ(v.str, "kept");
    EXPECT_EQ(Call("instance_copy", {R(0)}).val, kOwnerNoone);  // no calling instance
}

TEST_F(MovementBuiltinsTest, DeactivateAndActivateByObjectAndRegion)
{
    CInstance* self = Add(2, 50, 50);
    CInstance* inside = Add(0, 10, 10);
    CInstance* child = Add(1, 90, 90);
    CInstance* outside = Add(2, 300, 300);
    // Self at (50, 50) lies in the region as well; the last argument spares the caller.
    CallAs(self, nullptr, "instance_deactivate_region", {R(0), R(0), R(100), R(100), R(1), R(1)});
    EXPECT_FALSE(self->i_deactivated);
    EXPECT_TRUE(inside->i_deactivated);
    EXPECT_TRUE(child->i_deactivated);
    EXPECT_FALSE(outside->i_deactivated);
    // r_numb counts the active instances only; the deactivated ones are kept in a separate count.
    EXPECT_EQ(m_room->r_numb(), 2);
    EXPECT_EQ(m_room->r_numb_deact(), 2);
    // Activating the parent object brings back its descendants too.
    Call("instance_activate_object", {R(0)});
    EXPECT_EQ(m_room->r_numb_deact(), 0);

    // With the fifth argument 0 the choice is reversed and instances outside the region are hit.
    // The caller isn't spared this time, but stays active because it lies inside.
    CallAs(self, nullptr, "instance_deactivate_region", {R(0), R(0), R(100), R(100), R(0), R(0)});
    EXPECT_TRUE(outside->i_deactivated);
    EXPECT_FALSE(inside->i_deactivated);
    // The last two coordinates are a width and a height: 200 to 400 on both axes takes in (300,
    // 300), whereas two equal corners would not.
    Call("instance_activate_region", {R(200), R(200), R(200), R(200), R(1)});
    EXPECT_FALSE(outside->i_deactivated);

    CallAs(self, nullptr, "instance_deactivate_object", {R(0)});
    EXPECT_TRUE(inside->i_deactivated && child->i_deactivated);
    EXPECT_FALSE(self->i_deactivated);
    CallAs(self, nullptr, "instance_deactivate_all", {R(1)});
    EXPECT_EQ(m_room->r_numb(), 1);
    // Activation accepts an instance id as well as an object, and finds the instance although it
    // is deactivated.
    Call("instance_activate_object", {R(outside->i_id)});
    EXPECT_FALSE(outside->i_deactivated);
    Call("instance_activate_all");
    EXPECT_EQ(m_room->r_numb(), 4);
    EXPECT_EQ(m_room->r_numb_deact(), 0);
}

TEST_F(MovementBuiltinsTest, MotionAndPaths)
{
    CInstance* i = Add(2, 0, 0);
    CallAs(i, nullptr, "motion_set", {R(90), R(4)});
    // Direction 90 points up and y grows downwards, so the vertical speed is negative. Adding 3 to
    // the right gives the sides 3 and 4, hence a speed of 5. The tolerance absorbs rounding in the
    // trigonometry.
    EXPECT_NEAR(i->i_vspeed, -4, 1e-12);
    CallAs(i, nullptr, "motion_add", {R(0), R(3)});
    EXPECT_NEAR(i->i_hspeed, 3, 1e-12);
    EXPECT_NEAR(i->i_speed, 5, 1e-12);
    CallAs(i, nullptr, "path_end");
    // The instance was on no path; ending one anyway leaves the index at -1.
    EXPECT_EQ(i->i_pathindex, -1);
}

TEST_F(MovementBuiltinsTest, RoomOrderAndControlCodes)
{
    for (int k = 0; k < 3; ++k)
        Rooms.Append(std::make_unique<CRoom>(), "room" + std::to_string(k));
    // The order differs from the indices on purpose of telling the two apart: the room before 0 is
    // 2, not -1. The first room has no predecessor, the last no successor, and rooms not in the
    // order, such as 7, answer -1.
    RoomOrder = {2, 0, 1};
    struct RCase {
        const char* name;
        double room, expected;
    };
    const RCase cases[] = {
        {"room_previous", 2, -1}, {"room_previous", 0, 2}, {"room_previous", 7, -1},
        {"room_next", 0, 1},      {"room_next", 1, -1},    {"room_next", -1, -1},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(Call(c.name, {R(c.room)}).val, c.expected) << c.name << " " << c.room;

    Call("game_end");
    EXPECT_EQ(Run_PendingCode, kPendingEndGame);
    // A later request replaces the pending one, so only the last call before the code is read
    // counts.
    Call("game_restart");
    EXPECT_EQ(Run_PendingCode, kPendingRestart);
    // No such file is created here: the call records the name as given and leaves the pending
    // code.
    Call("game_load", {S("save1.sav")});
    EXPECT_EQ(Run_PendingCode, kPendingLoadGame);
    EXPECT_EQ(Run_LoadFileName, "save1.sav");
    EXPECT_EQ(Call("Keltrix_GetPlatform").val, 0);
    EXPECT_EQ(Call("Keltrix_OpenURL_full", {S("a"), S("b"), S("c")}).val, 0);
}

}  // namespace
}  // namespace bvtest
