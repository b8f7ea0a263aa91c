/*
 * Checks how an instance moves and how it is stored. The first tests call one setter or one step
 * and compare direction, speed and components with values worked out by hand. The path tests share
 * a fixture with one straight path and one empty path; a path must be assigned before a step along
 * it is taken. The count tests compare process-wide tallies of moving and marked instances with a
 * baseline taken first, because these tallies are shared state. The last tests write an instance
 * to a stream, rewind it, read it back, and query the hooks that the script language uses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/CStream.h"
#include "runner/WorldHooks.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/World.h"

namespace {

// Turns radians into degrees, whatever the name suggests: atan2(4, 3) comes out as about 53.13.
double Rad(double r) { return r * 180 / 3.14159265358979323846; }

// One way of setting the motion, with the four values that must hold afterwards. The function
// works on a fresh instance, so the order of the calls inside it is part of the case.
struct MotionCase {
    const char* name;
    std::function<void(CInstance&)> apply;
    double direction, speed, hspeed, vspeed;
};

// Speed and direction on one side and the two components on the other describe the same motion, so
// setting either side must update the other. Angles run counterclockwise while y grows downwards,
// so direction 90 means a negative vspeed.
TEST(InstanceMotionTest, SpeedDirectionAndComponentsStayCoupled)
{
    // Directions are wrapped into one turn: -90 becomes 270, and 765 - 720 leaves 45. A negative
    // speed keeps its sign and the direction stays 0, giving hspeed -2, whereas setting a
    // component derives a speed that is not negative. The added motion turns (2, 0) plus (0, -2)
    // into (2, -2), which is 45 degrees at the root of 8.
    const MotionCase cases[] = {
        {"direction -90 at speed 2", [](CInstance& i) { i.ChangeSpeed(2); i.ChangeDirection(-90); }, 270, 2, 0, 2},
        {"direction 720 + 45", [](CInstance& i) { i.ChangeDirection(765); i.ChangeSpeed(std::sqrt(2.0)); }, 45,
         std::sqrt(2.0), 1, -1},
        {"direction 180 at speed 3", [](CInstance& i) { i.ChangeDirection(180); i.ChangeSpeed(3); }, 180, 3, -3, 0},
        {"up by vspeed", [](CInstance& i) { i.ChangeHspeed(0); i.ChangeVspeed(-3); }, 90, 3, 0, -3},
        {"down by vspeed", [](CInstance& i) { i.ChangeVspeed(4); }, 270, 4, 0, 4},
        {"left and down", [](CInstance& i) { i.ChangeHspeed(-3); i.ChangeVspeed(3); }, 225, std::sqrt(18.0), -3, 3},
        {"right and up", [](CInstance& i) { i.ChangeHspeed(3); i.ChangeVspeed(-4); }, Rad(std::atan2(4, 3)), 5, 3, -4},
        {"negative speed runs backwards", [](CInstance& i) { i.ChangeDirection(0); i.ChangeSpeed(-2); }, 0, -2, -2, 0},
        {"components to zero", [](CInstance& i) { i.ChangeHspeed(2); i.ChangeHspeed(0); }, 0, 0, 0, 0},
        {"added motion", [](CInstance& i) { i.ChangeHspeed(2); i.AddTo_Speed(90, 2); }, 45, std::sqrt(8.0), 2, -2},
    };
    for (const auto& c : cases) {
        CInstance i;
        c.apply(i);
        EXPECT_NEAR(i.i_direction, c.direction, 1e-9) << c.name;
        EXPECT_NEAR(i.i_speed, c.speed, 1e-9) << c.name;
        // The components are compared exactly, unlike direction and speed. A rounding remnant of
        // the sine or cosine, such as 1e-16 where 0 belongs, would fail here.
        EXPECT_EQ(i.i_hspeed, c.hspeed) << c.name;
        EXPECT_EQ(i.i_vspeed, c.vspeed) << c.name;
        EXPECT_GE(i.i_direction, 0) << c.name;
        // The range is half open: a full turn has to be stored as 0, not as 360.
        EXPECT_LT(i.i_direction, 360) << c.name;
    }
}

struct FrictionCase {
    const char* name;
    double speed, friction, gravity, gravitydir;
    double expectSpeed, expectH, expectV;
};

// Adapt_Speed takes friction off first and adds gravity afterwards. In the last case speed 2 loses
// 1, then 0.5 towards direction 180 leaves 0.5. Friction works towards zero from both signs and
// stops there: 0.3 with friction 0.5 gives 0, not -0.2. The direction is left at its initial 0, so
// speed shows up as hspeed.
TEST(InstanceMotionTest, FrictionAndGravity)
{
    const FrictionCase cases[] = {
        {"friction stops at zero", 0.3, 0.5, 0, 270, 0, 0, 0},
        {"friction slows", 2, 0.5, 0, 270, 1.5, 1.5, 0},
        {"friction on a negative speed", -2, 0.5, 0, 270, -1.5, -1.5, 0},
        {"negative speed stops at zero", -0.2, 0.5, 0, 270, 0, 0, 0},
        {"no friction on a still instance", 0, 0.5, 0, 270, 0, 0, 0},
        {"gravity pulls down", 0, 0, 1, 270, 1, 0, 1},
        {"gravity after friction", 2, 1, 0.5, 180, 0.5, 0.5, 0},
    };
    for (const auto& c : cases) {
        CInstance i;
        i.ChangeSpeed(c.speed);
        i.i_friction = c.friction;
        i.i_gravity = c.gravity;
        i.i_gravitydir = c.gravitydir;
        i.Adapt_Speed();
        EXPECT_NEAR(i.i_speed, c.expectSpeed, 1e-12) << c.name;
        EXPECT_NEAR(i.i_hspeed, c.expectH, 1e-12) << c.name;
        EXPECT_NEAR(i.i_vspeed, c.expectV, 1e-12) << c.name;
    }
}

TEST(InstanceMotionTest, DefaultsAlarmsAndThePathSetters)
{
    // The arguments are x, y, id and object index; -1 means no object, so the values below are the
    // defaults of the instance itself.
    CInstance i(10, 20, 100005, -1);
    EXPECT_EQ(i.i_id, 100005);
    EXPECT_EQ(i.i_xstart, 10);
    EXPECT_EQ(i.i_yprevious, 20);
    EXPECT_EQ(i.i_gravitydir, 270);
    EXPECT_EQ(i.i_imageblend, 16777215u);
    EXPECT_EQ(i.i_timelinespeed, 1);
    // No sprite and no mask: the box lies far outside every room and nothing collides.
    EXPECT_EQ(i.i_bbox.left, kNoBox);
    EXPECT_EQ(i.i_bbox.bottom, kNoBox);
    EXPECT_FALSE(i.Collision_Point(kNoBox, kNoBox, false));
    CInstance j(10, 20, 100006, -1);
    EXPECT_FALSE(i.Collision_Instance(j, false));
    EXPECT_EQ(i.GetAlarm(0), -1);
    i.SetAlarm(11, 5);
    // Alarm 11 is the last one. Setting alarm 12 is ignored, and reading it gives -1, the same as
    // an alarm that is not set.
    i.SetAlarm(12, 5);
    EXPECT_EQ(i.GetAlarm(11), 5);
    EXPECT_EQ(i.GetAlarm(12), -1);
    // Path positions are fractions held within 0 to 1, so 1.5 becomes 1 and -2 becomes 0. A value
    // that is not a number needs a case of its own, since it fails ordinary range comparisons; it
    // becomes 0. The path speed has no such limit and may be negative.
    i.ChangePathPosition(1.5);
    EXPECT_EQ(i.i_pathposition, 1);
    i.ChangePathPosition(std::nan(""));
    EXPECT_EQ(i.i_pathposition, 0);
    i.ChangePathPositionPrevious(-2);
    EXPECT_EQ(i.i_pathpositionprevious, 0);
    i.ChangePathSpeed(-7);
    EXPECT_EQ(i.i_pathspeed, -7);
    i.i_imageindex = 5.5;
    i.ChangeSpriteIndex(-1);
    EXPECT_EQ(i.i_imageindex, 0);
}

TEST(InstanceMotionTest, ObjectGivesItsDefaults)
{
    World_Reset();
    auto obj = std::make_unique<CObject>();
    obj->o_depth = -5;
    obj->o_solid = true;
    obj->o_visible = false;
    obj->o_persistent = true;
    obj->o_mask = 3;
    // The reset has emptied the list, so this object gets index 0, which the instance below is
    // built with. The list takes over ownership, and obj must not be used afterwards.
    Objects.Append(std::move(obj), "o");
    CInstance i(0, 0, 100001, 0);
    EXPECT_EQ(i.i_depth, -5);
    EXPECT_TRUE(i.i_solid);
    EXPECT_FALSE(i.i_visible);
    EXPECT_TRUE(i.i_persistent);
    EXPECT_EQ(i.i_maskindex, 3);
    EXPECT_EQ(i.Object(), Object_Get(0));
    // An object deleted at run time is not reached through its instances.
    EXPECT_TRUE(Object_Delete(0));
    EXPECT_EQ(i.Object(), nullptr);
    World_Reset();
}

class InstancePathTest : public testing::Test {
protected:
    void SetUp() override
    {
        World_Reset();
        CPath line;
        line.i_closed = false;
        line.i_points = {{0, 0, 100}, {100, 0, 100}};
        // Must follow the setting of the points and the closed flag, because the data used for
        // following the path is derived from them.
        line.ComputeInternal();
        Paths.Append(std::make_unique<CPath>(line), "line");
        Paths.Append(std::make_unique<CPath>(), "empty");
    }
    void TearDown() override { World_Reset(); }
};

TEST_F(InstancePathTest, StartingAPath)
{
    CInstance i(50, 50, 100001, -1);
    // With false as the fifth argument the instance jumps from (50, 50) to the path's own start at
    // (0, 0). With true, as below, the path is shifted to the instance instead.
    i.Assign_Path(0, 10, 1, 0, false, kPathEndStop);
    EXPECT_EQ(i.i_pathindex, 0);
    EXPECT_EQ(i.i_x, 0);
    EXPECT_EQ(i.i_y, 0);
    EXPECT_EQ(i.i_pathxstart, 0);

    CInstance r(50, 50, 100002, -1);
    // A negative speed starts at the far end, position 1. The instance still stays at 50, because
    // the relative path is laid out from the place where it stands.
    r.Assign_Path(0, -10, 2, 0, true, kPathEndStop);
    EXPECT_EQ(r.i_pathposition, 1);
    EXPECT_EQ(r.i_x, 50);
    EXPECT_EQ(r.i_pathxstart, 50);

    CInstance n(0, 0, 100003, -1);
    // A negative scale, a path without points and an index without a path are all refused, and the
    // path index stays -1.
    n.Assign_Path(0, 10, -1, 0, true, kPathEndStop);
    EXPECT_EQ(n.i_pathindex, -1);
    n.Assign_Path(1, 10, 1, 0, true, kPathEndStop);
    EXPECT_EQ(n.i_pathindex, -1);
    n.Assign_Path(7, 10, 1, 0, true, kPathEndStop);
    EXPECT_EQ(n.i_pathindex, -1);
}

struct FollowCase {
    const char* name;
    int32_t end;
    double speed, startPosition;
    double position, x, pathspeed, xstart;
    int32_t pathindex;
};

TEST_F(InstancePathTest, FollowingAndEndActions)
{
    // A step is speed / 100 here. Restart and continue both carry the excess over: 0.95 + 0.1 =
    // 1.05 becomes 0.05. Restart keeps the path's start at 0, giving x 5, while continue moves the
    // start to 100, giving x 105. Reverse mirrors the excess at the end and flips the speed: 0.9 +
    // 0.12 = 1.02 becomes 0.98 with speed -12. Stopping clears the path index but leaves the path
    // speed as it was.
    const FollowCase cases[] = {
        {"plain step", kPathEndStop, 10, 0, 0.1, 10, 10, 0, 0},
        {"stop at the end", kPathEndStop, 10, 0.95, 1, 100, 10, 0, -1},
        {"stop at the start going back", kPathEndStop, -10, 0.05, 0, 0, -10, 0, -1},
        {"restart", kPathEndRestart, 10, 0.95, 0.05, 5, 10, 0, 0},
        {"restart going back", kPathEndRestart, -10, 0.05, 0.95, 95, -10, 0, 0},
        {"continue", kPathEndContinue, 10, 0.95, 0.05, 105, 10, 100, 0},
        {"reverse", kPathEndReverse, 12, 0.9, 0.98, 98, -12, 0, 0},
        {"reverse at the start", kPathEndReverse, -12, 0.1, 0.02, 2, 12, 0, 0},
    };
    for (const auto& c : cases) {
        CInstance i(0, 0, 100001, -1);
        i.Assign_Path(0, c.speed, 1, 0, true, c.end);
        // Assigning the path sets the position to one of its ends, so the position of the case has
        // to be written after that.
        i.i_pathposition = c.startPosition;
        const bool ended = i.Adapt_Path();
        // Adapt_Path reports whether this step reached an end, whichever end action follows. The
        // expected answer is recomputed from the unclamped position.
        EXPECT_EQ(ended, c.startPosition + c.speed / 100 >= 1 || c.startPosition + c.speed / 100 <= 0) << c.name;
        EXPECT_NEAR(i.i_pathposition, c.position, 1e-12) << c.name;
        EXPECT_NEAR(i.i_x, c.x, 1e-9) << c.name;
        EXPECT_EQ(i.i_pathspeed, c.pathspeed) << c.name;
        EXPECT_EQ(i.i_pathxstart, c.xstart) << c.name;
        EXPECT_EQ(i.i_pathindex, c.pathindex) << c.name;
        // The motion shows as the direction; the speed itself is 0.
        EXPECT_EQ(i.i_speed, 0) << c.name;
    }
}

TEST_F(InstancePathTest, ScaleAndOrientationPlaceThePath)
{
    CInstance i(10, 10, 100001, -1);
    // Scale 2 makes the path 200 pixels long, and orientation 90 turns it counterclockwise, so x
    // stays at 10 and y goes from 10 to 10 - 20 = -10.
    i.Assign_Path(0, 20, 2, 90, true, kPathEndStop);
    ASSERT_TRUE(!i.Adapt_Path());
    // 20 pixels along a path twice as long: a tenth of it, turned up the screen.
    EXPECT_NEAR(i.i_pathposition, 0.1, 1e-12);
    EXPECT_NEAR(i.i_x, 10, 1e-9);
    EXPECT_NEAR(i.i_y, -10, 1e-9);
    EXPECT_NEAR(i.i_direction, 90, 1e-9);

    // A path scale of 0 leaves the instance where it is.
    CInstance z(10, 10, 100002, -1);
    // Scale 0 is accepted, unlike a negative one. The scaled length is then 0 and a step has no
    // fraction of it to advance by, so the position must stay 0 and no end is reported.
    z.Assign_Path(0, 20, 0, 0, true, kPathEndStop);
    EXPECT_EQ(z.i_pathindex, 0);
    EXPECT_FALSE(z.Adapt_Path());
    EXPECT_EQ(z.i_pathposition, 0);
    EXPECT_EQ(z.i_x, 10);
}

// The instances that move and the marked ones, counted over every instance there is.
int64_t Moving()
{
    // The counts are of fields, not of instances: one with both components non-zero adds 2. The
    // speed field itself adds nothing, since the components already stand for it.
    return TMotionReal::Count() + decltype(CInstance::i_pathindex)::Count() + TPositionReal::Count();
}
int64_t Marked() { return decltype(CInstance::i_marked)::Count(); }

struct TallyCase {
    const char* name;
    std::function<void(CInstance&)> apply;
    int64_t moving, marked;  // what the instance adds to each count
};

// Every way an instance gains or loses motion or the mark shows in the counts, and so do
// its copies, a record read back and the end of each.
TEST_F(InstancePathTest, TheCountsOfMovingAndMarkedInstancesFollowEveryChange)
{
    // Speed 3 straight up adds only 1, which requires hspeed to be exactly 0. Values that cancel
    // out must take their count back, and setting a mark twice must not count twice.
    const TallyCase cases[] = {
        {"nothing", [](CInstance&) {}, 0, 0},
        {"hspeed", [](CInstance& i) { i.ChangeHspeed(2); }, 1, 0},
        {"vspeed", [](CInstance& i) { i.ChangeVspeed(-1); }, 1, 0},
        {"speed and direction", [](CInstance& i) { i.ChangeDirection(45); i.ChangeSpeed(3); }, 2, 0},
        {"speed straight up", [](CInstance& i) { i.ChangeDirection(90); i.ChangeSpeed(3); }, 1, 0},
        {"speed back to 0", [](CInstance& i) { i.ChangeSpeed(3); i.ChangeSpeed(0); }, 0, 0},
        {"friction", [](CInstance& i) { i.i_friction = 0.5; }, 1, 0},
        {"gravity", [](CInstance& i) { i.i_gravity = 1; }, 1, 0},
        {"gravity taken back", [](CInstance& i) { i.i_gravity = 1; i.i_gravity = 0; }, 0, 0},
        {"added to", [](CInstance& i) { i.i_hspeed += 1; i.i_vspeed -= 1; }, 2, 0},
        {"added back to 0", [](CInstance& i) { i.i_hspeed += 1; i.i_hspeed -= 1; }, 0, 0},
        {"not a number", [](CInstance& i) { i.i_friction = std::nan(""); }, 1, 0},
        // Such a position is placed again, and its box computed again, by every motion.
        {"a position not a number", [](CInstance& i) { i.SetPosition(std::nan(""), std::nan("")); }, 2, 0},
        {"a position a number again", [](CInstance& i) { i.SetPosition(std::nan(""), 0); i.SetPosition(1, 0); }, 0, 0},
        {"a path", [](CInstance& i) { i.Assign_Path(0, 10, 1, 0, true, kPathEndStop); }, 1, 0},
        {"a path refused", [](CInstance& i) { i.Assign_Path(1, 10, 1, 0, true, kPathEndStop); }, 0, 0},
        {"a path ended",
         [](CInstance& i) {
             i.Assign_Path(0, 10, 1, 0, true, kPathEndStop);
             // Assigning path -1 takes the instance off its path, so the count returns to 0.
             i.Assign_Path(-1, 0, 1, 0, true, 0);
         },
         0, 0},
        {"marked", [](CInstance& i) { i.i_marked = true; }, 0, 1},
        {"marked twice", [](CInstance& i) { i.i_marked = true; i.i_marked = true; }, 0, 1},
        {"unmarked", [](CInstance& i) { i.i_marked = true; i.i_marked = false; }, 0, 0},
        {"created again", [](CInstance& i) { i.ChangeHspeed(2); i.i_marked = true; i.Create(0, 0, 100002, -1); }, 0, 0},
    };
    // The counts cover instances outside this test too, so the checks compare differences from
    // this baseline and not absolute numbers.
    const int64_t moving = Moving(), marked = Marked();
    for (const auto& c : cases) {
        {
            // The enclosing block ends the life of this instance before the last two checks, which
            // expect its share to be gone.
            CInstance i(10, 10, 100001, -1);
            c.apply(i);
            EXPECT_EQ(Moving() - moving, c.moving) << c.name;
            EXPECT_EQ(Marked() - marked, c.marked) << c.name;
            EXPECT_EQ(CInstance::AnyMoves(), Moving() > 0) << c.name;
            EXPECT_EQ(CInstance::AnyMarked(), Marked() > 0) << c.name;
            {
                // From here on four instances hold the same values: the original, the
                // copy-constructed one, the assigned one and the loaded one. A case that adds 2
                // must therefore show 8.
                const CInstance copy(i);
                CInstance assigned;
                assigned.Assign(i);
                CStream s;
                i.SaveToStream(s);
                s.Seek(0);
                CInstance loaded;
                ASSERT_TRUE(loaded.LoadFromStream(s)) << c.name;
                EXPECT_EQ(Moving() - moving, 4 * c.moving) << c.name;
                EXPECT_EQ(Marked() - marked, 4 * c.marked) << c.name;
                // Taking the values of a still instance takes the counts back.
                assigned = CInstance();
                loaded.Assign(CInstance());
                EXPECT_EQ(Moving() - moving, 2 * c.moving) << c.name;
                EXPECT_EQ(Marked() - marked, 2 * c.marked) << c.name;
            }
            EXPECT_EQ(Moving() - moving, c.moving) << c.name;
        }
        EXPECT_EQ(Moving(), moving) << c.name;
        EXPECT_EQ(Marked(), marked) << c.name;
    }
}

TEST(InstanceRecordTest, SavedRecordRoundTrip)
{
    CInstance i(12.5, -3, 100042, -1);
    i.ChangeSpeed(3);
    i.ChangeDirection(30);
    i.i_friction = 0.25;
    i.i_imagescalex = 2;
    i.i_imageblend = 0xFF0000;
    // Written directly and unlike anything computed: without a sprite a recomputed box would be
    // kNoBox, so these four numbers can only come back from the record.
    i.i_bbox = {1, 2, 3, 4};
    i.SetAlarm(3, 17);
    i.i_marked = true;
    i.i_pathend = kPathEndReverse;
    i.i_pathxstart = 9;
    i.i_timelineindex = 2;
    i.i_timelineloop = true;
    i.i_initcode = "hp = 3;";
    i.i_vars.SetVar(100000, 0, Value_Real(7));
    i.i_vars.SetVar(100001, 32005, Value_String("cell"));
    CStream s;
    i.SaveToStream(s);
    s.Seek(0);
    CInstance back;
    ASSERT_TRUE(back.LoadFromStream(s));
    // Reading must consume exactly what was written. A field missing on one side would leave bytes
    // over or shift the fields after it.
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(back.i_id, 100042);
    EXPECT_EQ(back.i_x, 12.5);
    EXPECT_EQ(back.i_direction, 30);
    EXPECT_EQ(back.i_hspeed, i.i_hspeed);
    EXPECT_EQ(back.i_friction, 0.25);
    EXPECT_EQ(back.i_imagescalex, 2);
    EXPECT_EQ(back.i_imageblend, 0xFF0000u);
    EXPECT_EQ(back.i_bbox.left, 1);
    EXPECT_EQ(back.i_bbox.top, 2);
    EXPECT_EQ(back.i_bbox.right, 3);
    EXPECT_EQ(back.i_bbox.bottom, 4);
    EXPECT_EQ(back.GetAlarm(3), 17);
    EXPECT_TRUE(back.i_marked);
    EXPECT_EQ(back.i_pathend, kPathEndReverse);
    EXPECT_EQ(back.i_pathxstart, 9);
    EXPECT_EQ(back.i_timelineindex, 2);
    EXPECT_TRUE(back.i_timelineloop);
    EXPECT_EQ(back.i_initcode, "hp = 3;");
    RValue v;
    ASSERT_TRUE(back.i_vars.GetVar(100000, 0, v));
    EXPECT_EQ(v.val, 7);
    ASSERT_TRUE(back.i_vars.GetVar(100001, 32005, v));
    EXPECT_EQ(v.str, "cell");

    // A copy has the same id and variables of its own.
    CInstance copy;
    copy.Assign(back);
    EXPECT_EQ(copy.i_id, 100042);
    copy.i_vars.SetVar(100000, 0, Value_Real(8));
    ASSERT_TRUE(back.i_vars.GetVar(100000, 0, v));
    EXPECT_EQ(v.val, 7);

    // A damaged variable list fails the record.
    CStream cut(s.Data(), s.Size() - 3);
    CInstance broken;
    EXPECT_THROW((void)broken.LoadFromStream(cut), EStreamError);
}

// The hooks take instance pointers. A null pointer is answered with id -4, a deactivated instance
// counts as gone, and the variables come back as a pointer to the instance's own list, so writes
// through it reach the instance.
TEST(InstanceRecordTest, TheWorldAnswersTheLanguagesInstanceHooks)
{
    RCodeWorld world = World_CodeWorld();
    CInstance i(0, 0, 100007, -1);
    EXPECT_EQ(world.InstanceId(&i), 100007);
    EXPECT_EQ(world.InstanceId(nullptr), -4);
    EXPECT_FALSE(world.InstanceGone(&i));
    i.i_deactivated = true;
    EXPECT_TRUE(world.InstanceGone(&i));
    EXPECT_EQ(world.InstanceVariables(&i), &i.i_vars);
    EXPECT_EQ(world.RoomLive, nullptr);
}

}  // namespace
