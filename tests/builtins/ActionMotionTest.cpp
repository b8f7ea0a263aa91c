// The motion and path actions, each with and without the relative flag.
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "builtins/Random.h"
#include "tests/builtins/ActionFixtureTest.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "world/EventDispatch.h"
#include "world/Instance.h"
#include "world/Path.h"
#include "world/RunState.h"

namespace actiontest {
namespace {

using bvtest::R;
using bvtest::S;

// The instance every case starts from: at (100, 50), moving right at speed 2.
void StartState(CInstance& i)
{
    i.SetPosition(100, 50);
    // Rows that replace one component keep the other from here, and relative rows add to it:
    // hspeed 3 with the flag gives 2 + 3 = 5, while vspeed -1 without it leaves hspeed at 2.
    i.ChangeHspeed(2);
}

// One row of the motion table. The test builds an instance, applies the start state, runs `before`
// if there is one, performs the action and hands the instance to `check`.
struct RMotionCase {
    const char* name;
    std::vector<RValue> args;
    bool relative;
    std::function<void(CInstance&)> before;  // after the start state; may be empty
    // Takes the instance as const, so a check can compare fields but not alter what it is judging.
    std::function<void(const CInstance&)> check;
};

// Compares with a tolerance because a motion given as direction and speed goes through sine and
// cosine, which may leave a tiny remainder where 0 is expected. The y axis points down: direction
// 90 at speed 3 is a vspeed of -3.
void Expect_Motion(const CInstance& i, double hspeed, double vspeed)
{
    EXPECT_NEAR(i.i_hspeed, hspeed, 1e-9);
    EXPECT_NEAR(i.i_vspeed, vspeed, 1e-9);
}

// Positions here are sums, whole cells or given values, so they are held to the few last-digit
// steps that EXPECT_DOUBLE_EQ allows rather than to a fixed tolerance.
void Expect_At(const CInstance& i, double x, double y)
{
    EXPECT_DOUBLE_EQ(i.i_x, x);
    EXPECT_DOUBLE_EQ(i.i_y, y);
}

// The table is a function-local static, built on the first call and kept for the rest of the run,
// so the returned reference stays valid while the test loops over it.
const std::vector<RMotionCase>& MotionCases()
{
    // Worked numbers for the less obvious rows, all from (100, 50). Snapping to 32: 100 / 32 =
    // 3.125 goes to 3 cells, 96, and 50 / 32 = 1.5625 goes to 2 cells, 64; a cell size of 0 leaves
    // that axis at 50. Wrapping: x 650 comes back as 10 in a room 640 wide, and y 490 as 10 in one
    // 480 high. A `before` runs after the start state, so ChangeHspeed(3) there replaces the speed
    // of 2 instead of adding to it.
    static const std::vector<RMotionCase> cases = {
        {"action_set_hspeed", {R(3)}, false, {}, [](const CInstance& i) { Expect_Motion(i, 3, 0); }},
        {"action_set_hspeed", {R(3)}, true, {}, [](const CInstance& i) { Expect_Motion(i, 5, 0); }},
        {"action_set_vspeed", {R(-1)}, false, {}, [](const CInstance& i) { Expect_Motion(i, 2, -1); }},
        {"action_set_vspeed", {R(-1)}, true, [](CInstance& i) { i.ChangeVspeed(4); },
         [](const CInstance& i) { Expect_Motion(i, 2, 3); }},
        {"action_set_motion", {R(90), R(3)}, false, {},
         [](const CInstance& i) {
             // Without the flag the old motion is dropped: nothing of the starting hspeed 2 is
             // left.
             Expect_Motion(i, 0, -3);
             EXPECT_DOUBLE_EQ(i.i_direction, 90);
         }},
        // The motion vector is added: right at 3 plus up at 3.
        {"action_set_motion", {R(90), R(3)}, true, [](CInstance& i) { i.ChangeHspeed(3); },
         [](const CInstance& i) { Expect_Motion(i, 3, -3); }},
        {"action_set_gravity", {R(180), R(0.5)}, false, {},
         [](const CInstance& i) {
             // Both values replace what the instance had, direction as well as strength.
             EXPECT_DOUBLE_EQ(i.i_gravitydir, 180);
             EXPECT_DOUBLE_EQ(i.i_gravity, 0.5);
         }},
        {"action_set_gravity", {R(180), R(0.5)}, true, [](CInstance& i) { i.i_gravity = 1; },
         [](const CInstance& i) {
             // The flag adds to the direction as well as to the strength. `before` leaves the
             // direction alone, so the sum starts from the instance's initial 270: 270 + 180 =
             // 450, which is not brought back below 360.
             EXPECT_DOUBLE_EQ(i.i_gravitydir, 450);
             EXPECT_DOUBLE_EQ(i.i_gravity, 1.5);
         }},
        {"action_set_friction", {R(0.25)}, false, [](CInstance& i) { i.i_friction = 1; },
         [](const CInstance& i) { EXPECT_DOUBLE_EQ(i.i_friction, 0.25); }},
        {"action_set_friction", {R(0.25)}, true, [](CInstance& i) { i.i_friction = 1; },
         [](const CInstance& i) { EXPECT_DOUBLE_EQ(i.i_friction, 1.25); }},
        {"action_move_to", {R(10), R(20)}, false, {}, [](const CInstance& i) { Expect_At(i, 10, 20); }},
        {"action_move_to", {R(10), R(20)}, true, {}, [](const CInstance& i) { Expect_At(i, 110, 70); }},
        // Towards (200, 50): straight right; relative towards (300, 100).
        {"action_move_point", {R(200), R(50), R(4)}, false, {},
         [](const CInstance& i) { Expect_Motion(i, 4, 0); }},
        {"action_move_point", {R(200), R(50), R(4)}, true, {},
         [](const CInstance& i) {
             // The flag shifts the target by the instance's own place, so the offset to travel is
             // (200, 50) itself. Its length is about 206.16, which splits speed 4 into about 3.88
             // across and 0.97 down. The speed is not added to the old 2.
             const double len = std::hypot(200.0, 50.0);
             Expect_Motion(i, 4 * 200 / len, 4 * 50 / len);
         }},
        {"action_move_start", {}, false, [](CInstance& i) { i.SetPosition(300, 300); },
         [](const CInstance& i) { Expect_At(i, 7, 9); }},
        {"action_move_start", {}, true, [](CInstance& i) { i.SetPosition(300, 300); },
         [](const CInstance& i) { Expect_At(i, 7, 9); }},
        {"action_reverse_xdir", {}, false, [](CInstance& i) { i.ChangeVspeed(1); },
         [](const CInstance& i) { Expect_Motion(i, -2, 1); }},
        {"action_reverse_ydir", {}, true, [](CInstance& i) { i.ChangeVspeed(1); },
         [](const CInstance& i) { Expect_Motion(i, 2, -1); }},
        // Snapping goes to the nearest cell; the flag is not read.
        {"action_snap", {R(32), R(32)}, false, {}, [](const CInstance& i) { Expect_At(i, 96, 64); }},
        {"action_snap", {R(32), R(0)}, true, {}, [](const CInstance& i) { Expect_At(i, 96, 50); }},
        // Wrapping: 0 across, 1 up and down, 2 both; leaving the room to the right and below.
        {"action_wrap", {R(0)}, false, [](CInstance& i) { i.SetPosition(650, 490), i.ChangeVspeed(1); },
         [](const CInstance& i) { Expect_At(i, 10, 490); }},
        {"action_wrap", {R(1)}, true, [](CInstance& i) { i.SetPosition(650, 490), i.ChangeVspeed(1); },
         [](const CInstance& i) { Expect_At(i, 650, 10); }},
        {"action_wrap", {R(2)}, false, [](CInstance& i) { i.SetPosition(650, 490), i.ChangeVspeed(1); },
         [](const CInstance& i) { Expect_At(i, 10, 10); }},
        {"action_path_speed", {R(2)}, false, [](CInstance& i) { i.i_pathspeed = 3; },
         [](const CInstance& i) { EXPECT_DOUBLE_EQ(i.i_pathspeed, 2); }},
        {"action_path_speed", {R(2)}, true, [](CInstance& i) { i.i_pathspeed = 3; },
         [](const CInstance& i) { EXPECT_DOUBLE_EQ(i.i_pathspeed, 5); }},
        {"action_path_position", {R(0.5)}, false, [](CInstance& i) { i.ChangePathPosition(0.8); },
         [](const CInstance& i) { EXPECT_DOUBLE_EQ(i.i_pathposition, 0.5); }},
        // 0.8 + 0.5 is clamped to the end of the path.
        {"action_path_position", {R(0.5)}, true, [](CInstance& i) { i.ChangePathPosition(0.8); },
         [](const CInstance& i) { EXPECT_DOUBLE_EQ(i.i_pathposition, 1); }},
    };
    return cases;
}

// Runs the whole table in one test. Rows do not depend on their order, since each acts on an
// instance of its own.
TEST_F(ActionTest, MotionActionsWithAndWithoutTheRelativeFlag)
{
    // Objects are defined before Prepare and instances are added after it; the tests in this file
    // all keep that order.
    const int32_t object = AddObject();
    Prepare();
    for (const RMotionCase& c : MotionCases()) {
        SCOPED_TRACE(std::string(c.name) + (c.relative ? " relative" : ""));
        // Created at (7, 9) and then moved by StartState. The action_move_start rows rely on the
        // difference: they must find the place of creation, not (100, 50) or the (300, 300) set by
        // their `before`.
        CInstance* i = Add(object, 7, 9);
        StartState(*i);
        // Calling an empty std::function throws std::bad_function_call, so rows written with {}
        // have to be skipped here.
        if (c.before)
            c.before(*i);
        Act(c.name, c.args, i, c.relative);
        c.check(*i);
        // Checked inside the loop so that the trace names the action that left an error.
        EXPECT_EQ(bvtest::LastError(), "");
    }
}

struct RMoveCase {
    // Nine characters, '1' for a marked cell, row by row from the bottom left: the first three are
    // 225, 270 and 315 degrees, the middle three 180, stop and 0, the last three 135, 90 and 45.
    const char* cells;
    double speed;
    // When set, the speed is added to the current one, so 4 becomes 4 + 2 = 6 and 1 becomes 3. The
    // direction is not added to.
    bool relative;
    double direction;  // expected
    double newSpeed;   // expected
};

// Starting from speed 2 at direction 0.
TEST_F(ActionTest, MoveTakesADirectionOfTheMarkedCells)
{
    const int32_t object = AddObject();
    Prepare();
    const RMoveCase cases[] = {
        {"100000000", 4, false, 225, 4}, {"010000000", 4, false, 270, 4}, {"001000000", 4, true, 315, 6},
        {"000100000", 1, true, 180, 3},  {"000001000", 4, false, 0, 4},   {"000000100", 4, false, 135, 4},
        {"000000010", 4, false, 90, 4},  {"000000001", 1, true, 45, 3},
        // The centre stops whatever the speed; no marked cell changes nothing at all.
        {"000010000", 5, false, 0, 0},   {"000010000", 5, true, 0, 0},    {"000000000", 5, false, 0, 2},
    };
    for (const RMoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.cells) + (c.relative ? " relative" : ""));
        // A fresh instance per row, so the speed of 2 set next is not built upon by an earlier
        // relative row.
        CInstance* i = Add(object);
        i->ChangeHspeed(2);
        Act("action_move", {S(c.cells), R(c.speed)}, i, c.relative);
        // For the centre cell this is still the starting direction 0 and only the speed drops to
        // 0; with no cell marked, both direction 0 and speed 2 must survive.
        EXPECT_NEAR(i->i_direction, c.direction, 1e-9);
        EXPECT_NEAR(i->i_speed, c.newSpeed, 1e-9);
    }
    EXPECT_EQ(bvtest::LastError(), "");
}

TEST_F(ActionTest, MoveChoosesOnlyAmongTheMarkedCells)
{
    const int32_t object = AddObject();
    Prepare();
    CInstance* i = Add(object);
    // A fixed seed makes the sixty draws the same on each run, so the final check that both
    // directions came up cannot fail by bad luck.
    Random_SetSeed(12345);
    // Index 0 stands for 45 degrees and index 1 for 225.
    bool seen[2] = {false, false};
    for (int k = 0; k < 60; ++k) {
        Act("action_move", {S("100000001"), R(1)}, i);
        // An ASSERT, because the next line sorts by a plain threshold and would file a wrong
        // direction under one of the two expected ones.
        ASSERT_TRUE(i->i_direction == 225 || std::fabs(i->i_direction - 45) < 1e-9) << i->i_direction;
        // The comparison serves as the index: 225 > 100 gives 1, 45 > 100 gives 0.
        seen[i->i_direction > 100] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(ActionTest, MoveWithADirectionTextOfAnotherLengthIsAnError)
{
    const int32_t object = AddObject();
    Prepare();
    CInstance* i = Add(object);
    i->ChangeHspeed(2);
    // Empty, one character short and one too many: the text must have exactly nine.
    for (const char* cells : {"", "10000000", "1000000000"}) {
        // Cleared per round, so the message found afterwards comes from this call and not from the
        // previous length.
        bvtest::ClearError();
        Act("action_move", {S(cells), R(5)}, i);
        EXPECT_EQ(bvtest::LastError(), "Wrong argument to action_move().");
        // A rejected call must not touch the motion: hspeed stays 2 instead of turning into the
        // requested 5.
        Expect_Motion(*i, 2, 0);
    }
}

TEST_F(ActionTest, MoveRandomLandsOnTheGridInsideTheRoom)
{
    const int32_t object = AddObject(-1, AddSprite(16, 16, 8, 8));
    Prepare();
    CInstance* i = Add(object, 5, 5);
    Random_SetSeed(7);
    for (int k = 0; k < 40; ++k) {
        // The flag alternates between draws while the expected range stays the same, so a result
        // offset by the instance's old place could leave the range.
        Act("action_move_random", {R(32), R(32)}, i, k % 2 == 1);
        // An exact comparison is fine here, as multiples of 32 and their remainders have no
        // rounding in a double. A negative multiple would pass too, which is why the lower bounds
        // are checked separately.
        EXPECT_EQ(std::fmod(i->i_x, 32), 0) << i->i_x;
        EXPECT_EQ(std::fmod(i->i_y, 32), 0) << i->i_y;
        // Drawn with the box (origin 8, 8) inside the room, then snapped down.
        EXPECT_GE(i->i_x, 0);
        // With the origin 8 from the left edge and the sprite 16 wide, the origin can reach 640 -
        // 8 = 632 at most; snapped down to the grid that is 608. At the other end an origin of 8
        // snaps down to 0, so the lower bound is 0 and not 8.
        EXPECT_LE(i->i_x, 640 - 8);
        EXPECT_GE(i->i_y, 0);
        EXPECT_LE(i->i_y, 480 - 8);
    }
}

TEST_F(ActionTest, MoveRandomStaysWhenNoPlaceIsFree)
{
    // Solid and as large as the room, so wherever the small object is tried it would overlap the
    // wall.
    const int32_t wall = AddObject(-1, AddSprite(640, 480), true);
    const int32_t object = AddObject(-1, AddSprite(16, 16));
    Prepare();
    Add(wall, 0, 0);
    CInstance* i = Add(object, 5, 6);
    // Cell sizes of 0 ask for no grid, so the unchanged (5, 6) cannot be confused with a snapped
    // result.
    Act("action_move_random", {R(0), R(0)}, i);
    Expect_At(*i, 5, 6);
}

// Only exactly 1 bounces against every instance; 0.7 only against solid ones.
TEST_F(ActionTest, BounceAgainstAllOnlyForExactlyOne)
{
    const int32_t block = AddObject(-1, AddSprite(32, 32));
    const int32_t ball = AddObject(-1, AddSprite(8, 8));
    Prepare();
    // The ball's box starts at x 100 and is 8 wide. One step at speed 4 brings its right side past
    // 110 while the rows overlap, so the block, which is not solid, is in the way.
    Add(block, 110, 0);
    for (double against : {0.7, 1.0}) {
        SCOPED_TRACE(against);
        CInstance* i = Add(ball, 100, 10);
        i->ChangeHspeed(4);
        Act("action_bounce", {R(0), R(against)}, i);
        // With 0.7 the non-solid block is ignored and the speed stays 4; with 1 it is reversed.
        EXPECT_DOUBLE_EQ(i->i_hspeed, against == 1 ? -4 : 4);
    }
}

// The third argument is a flag: 0.7 already stops at any instance.
TEST_F(ActionTest, MoveContactAgainstAllFromAFlag)
{
    const int32_t block = AddObject(-1, AddSprite(32, 32));
    const int32_t mover = AddObject(-1, AddSprite(8, 8));
    Prepare();
    Add(block, 100, 0);
    for (double against : {0.0, 0.7}) {
        SCOPED_TRACE(against);
        CInstance* i = Add(mover, 0, 10);
        // Direction 0, at most 200 pixels, then the flag under test.
        Act("action_move_contact", {R(0), R(200), R(against)}, i);
        // The mover is 8 wide and the block's left side is at 100, so contact is at 100 - 8 = 92.
        // When the non-solid block does not count, the mover goes the full 200.
        EXPECT_DOUBLE_EQ(i->i_x, against >= 0.5 ? 92 : 200);
    }
}

// A path from (200, 100) to (300, 100).
int32_t AddLinePath()
{
    auto path = std::make_unique<CPath>();
    path->AddPoint(200, 100, 100);
    path->AddPoint(300, 100, 100);
    // Ownership passes to Paths, leaving `path` empty; callers keep the returned index and use it
    // as the action's first argument.
    return Paths.Append(std::move(path), "line");
}

TEST_F(ActionTest, PathAbsoluteOrFromTheInstancesPlace)
{
    const int32_t object = AddObject();
    const int32_t path = AddLinePath();
    Prepare();
    CInstance* fromHere = Add(object, 10, 20);
    // The fourth argument is 0: the path is laid from where the instance stands, so it is still at
    // (10, 20) after the call.
    Act("action_path", {R(path), R(3), R(1), R(0)}, fromHere, true);
    EXPECT_EQ(fromHere->i_pathindex, path);
    EXPECT_DOUBLE_EQ(fromHere->i_pathspeed, 3);
    EXPECT_EQ(fromHere->i_pathend, 1);
    Expect_At(*fromHere, 10, 20);

    CInstance* absolute = Add(object, 10, 20);
    // With the fourth argument 1 the instance jumps to the path's own first point, (200, 100). The
    // end action 2.4 is stored as the whole number 2.
    Act("action_path", {R(path), R(3), R(2.4), R(1)}, absolute);
    EXPECT_EQ(absolute->i_pathend, 2);
    Expect_At(*absolute, 200, 100);

    Act("action_path_end", {}, absolute, true);
    // -1 means that the instance follows no path.
    EXPECT_EQ(absolute->i_pathindex, -1);
}

// Inside a code action the flag is off, so the position is taken as given.
TEST_F(ActionTest, CodeCallsSeeTheFlagOfTheirOwnAction)
{
    const int32_t object = AddObject();
    // Type 7 and number 10 have to match the pair performed below, or the code would not run.
    AddCode(object, 7, 10, "action_move_to(10, 20)");
    Prepare();
    CInstance* i = Add(object, 100, 100);
    // Sets the shared flag to a known value before the event runs, so nothing left by another
    // action takes part.
    Action_Relative = false;
    Event_PerformInstance(i, i, 7, 10);
    // Had the flag counted as on, the move would have ended at (110, 120).
    Expect_At(*i, 10, 20);
}

}  // namespace
}  // namespace actiontest
