// Queries, placement, moves, instances and room requests on a room built in process.
#include <gtest/gtest.h>

#include "core/SecureMode.h"
#include "script/ErrorReport.h"
#include "tests/input/InputWorld.h"
#include "world/Event.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunCommands.h"
#include "world/RunState.h"

namespace inputtest {
namespace {

using RunCommandsTest = InputWorldTest;

// One instance placed at (100, 100), scaled and turned, then asked about the point (x, y). With
// precise the mask decides; without it the bounding box is enough.
struct ShapeCase {
    const char* name;
    int kind;
    double scalex, scaley, angle;
    double x, y;
    bool precise;
    bool found;
};

// Each case gets a fresh instance, so no scale or angle carries over. The cases come in pairs
// where the box and the mask disagree about the same point.
TEST_F(RunCommandsTest, PointQueriesUnderScaleAndRotation)
{
    // 20 x 20 around the origin at its centre, placed at (100, 100).
    const int ellipse = AddSprite(20, 20, 10, 10, kMaskEllipse);
    // Covers x 80 to 119 and y 95 to 104 when unturned. Turned by 45 degrees, the point (114, 100)
    // lies about 9.9 from the bar's long axis, more than its half height of 5, so the mask misses;
    // the box, about 17.7 to each side, still holds it.
    const int bar = AddSprite(40, 10, 20, 5, kMaskRectangle);
    const int32_t obj = AddObject();
    // The ellipse's box covers 90 to 109 both ways. The point (91, 91) is in that box but outside
    // the curve, and 111 is beyond the box. Doubling moves the left edge to about 80, so 82 is
    // reached; doubling across only leaves the top at 90, so y 85 is missed.
    const ShapeCase cases[] = {
        {"centre", kMaskEllipse, 1, 1, 0, 100, 100, true, true},
        {"corner, precise", kMaskEllipse, 1, 1, 0, 91, 91, true, false},
        {"corner, box", kMaskEllipse, 1, 1, 0, 91, 91, false, true},
        {"outside the box", kMaskEllipse, 1, 1, 0, 111, 100, false, false},
        {"doubled reaches further", kMaskEllipse, 2, 2, 0, 82, 100, true, true},
        {"doubled across only", kMaskEllipse, 2, 1, 0, 100, 85, false, false},
        {"bar end", kMaskRectangle, 1, 1, 0, 118, 100, true, true},
        {"bar end turned away, precise", kMaskRectangle, 1, 1, 45, 114, 100, true, false},
        {"bar end turned away, box", kMaskRectangle, 1, 1, 45, 114, 100, false, true},
        {"bar end turned up the diagonal", kMaskRectangle, 1, 1, 45, 110, 90, true, true},
        {"bar turned upright", kMaskRectangle, 1, 1, 90, 100, 82, true, true},
        {"bar turned upright misses its old end", kMaskRectangle, 1, 1, 90, 118, 100, true, false},
    };
    for (const auto& c : cases) {
        m_room.ClearInstances();
        CInstance* i = Add(obj, 100, 100);
        // The kind of the case just picks which of the two sprites the instance wears.
        i->ChangeSpriteIndex(c.kind == kMaskEllipse ? ellipse : bar);
        i->ChangeImageScaleX(c.scalex);
        i->ChangeImageScaleY(c.scaley);
        i->ChangeImageAngle(c.angle);
        CInstance* hit = Collision_FindPoint(nullptr, kOwnerAll, c.precise, false, c.x, c.y);
        EXPECT_EQ(hit != nullptr, c.found) << c.name;
        // Position queries are always precise.
        if (c.precise) {
            EXPECT_EQ(Position_Meeting(obj, c.x, c.y), c.found) << c.name;
        }
    }
}

TEST_F(RunCommandsTest, RectangleEllipseAndLineQueries)
{
    const int ellipse = AddSprite(20, 20, 10, 10, kMaskEllipse);
    const int32_t obj = AddObject(-1, ellipse);
    CInstance* i = Add(obj, 100, 100);
    // The instance's box covers 90 to 109 both ways. A rectangle ending at (91, 91) overlaps its
    // corner alone, where the ellipse has no pixels, so box and mask answer differently. The line
    // from (88, 93) to (93, 88) cuts that same empty corner. The ellipse starting at x 111 is past
    // the last column.
    struct Case {
        const char* name;
        int shape;  // 0 rectangle, 1 ellipse, 2 line
        double x1, y1, x2, y2;
        bool precise, found;
    } cases[] = {
        {"rectangle over the corner, box", 0, 80, 80, 91, 91, false, true},
        {"rectangle over the corner, precise", 0, 80, 80, 91, 91, true, false},
        {"rectangle over the middle", 0, 95, 95, 105, 105, true, true},
        {"corners in either order", 0, 105, 105, 95, 95, true, true},
        {"ellipse touching the side", 1, 105, 95, 130, 105, true, true},
        {"ellipse beside it", 1, 111, 95, 130, 105, false, false},
        {"line through the middle", 2, 0, 100, 200, 100, true, true},
        {"line across the corner", 2, 88, 93, 93, 88, true, false},
        {"vertical line through it", 2, 100, 0, 100, 300, true, true},
    };
    for (const auto& c : cases) {
        CInstance* hit = c.shape == 0   ? Collision_FindRectangle(nullptr, obj, c.precise, false, c.x1, c.y1, c.x2, c.y2)
                         : c.shape == 1 ? Collision_FindEllipse(nullptr, obj, c.precise, false, c.x1, c.y1, c.x2, c.y2)
                                        : Collision_FindLine(nullptr, obj, c.precise, false, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(hit, c.found ? i : nullptr) << c.name;
    }
    // The fourth argument leaves the asking instance out. With it set, the single instance cannot
    // find itself; without it, it does.
    EXPECT_EQ(Collision_FindPoint(i, obj, true, true, 100, 100), nullptr);
    EXPECT_EQ(Collision_FindPoint(i, obj, true, false, 100, 100), i);
}

TEST_F(RunCommandsTest, OwnersAndScanningOrder)
{
    const int box = AddSprite(10, 10);
    const int32_t parent = AddObject(-1, box);
    const int32_t child = AddObject(parent, box);
    const int32_t other = AddObject(-1, box);
    // All three lie on the same spot, so the query's answer shows the scanning order. They are
    // added in an order that differs from the order of their objects: a query for the parent
    // object finds the child instance first, because it entered the room earlier.
    CInstance* o = Add(other, 0, 0);
    CInstance* c = Add(child, 0, 0);
    CInstance* p = Add(parent, 0, 0);
    struct Case {
        const char* name;
        int32_t owner;
        CInstance* first;
        int number;
    } cases[] = {
        {"every instance in room order", kOwnerAll, o, 3},
        {"an object with its descendants", parent, c, 2},
        {"a child alone", child, c, 1},
        {"an id", p->i_id, p, 1},
        {"an id nobody has", 199999, nullptr, 0},
        {"self is not a query owner", -1, nullptr, 0},
        {"no such object", 77, nullptr, 0},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Collision_FindPoint(nullptr, k.owner, false, false, 5, 5), k.first) << k.name;
        EXPECT_EQ(Instance_Number(k.owner), k.number) << k.name;
    }
    // A destroyed instance no longer counts, within the same step.
    Instance_Destroy(c);
    // The destroyed instance is only marked and not yet freed, so its id can still be read here.
    EXPECT_EQ(Instance_Number(c->i_id), 0);
    EXPECT_EQ(Instance_Number(parent), 1);
    EXPECT_EQ(Collision_FindPoint(nullptr, parent, false, false, 5, 5), p);
}

TEST_F(RunCommandsTest, NearestAndFurthest)
{
    const int32_t obj = AddObject();
    CInstance* a = Add(obj, 10, 0);
    CInstance* b = Add(obj, 0, 10);  // as near as a
    CInstance* far = Add(obj, 50, 50);
    // Both a and b are 10 away from the origin, and on a tie the earlier one wins. From (0, 9) the
    // distances are about 13.5 and 1, so b is nearest.
    EXPECT_EQ(Instance_Nearest(obj, 0, 0), a);
    EXPECT_EQ(Instance_Furthest(obj, 0, 0), far);
    EXPECT_EQ(Instance_Nearest(kOwnerAll, 0, 9), b);
    // An instance id finds nothing here, although Instance_Number and the collision queries accept
    // one.
    EXPECT_EQ(Instance_Nearest(a->i_id, 0, 0), nullptr);
    EXPECT_EQ(Instance_Furthest(a->i_id, 0, 0), nullptr);

    m_room.ClearInstances();
    CInstance* alone = Add(obj, 200000, 0);
    // The search for the nearest has a limit on distance that 200000 exceeds, so it finds nothing
    // even though an instance exists. The search for the furthest still returns it.
    EXPECT_EQ(Instance_Nearest(obj, 0, 0), nullptr);
    EXPECT_EQ(Instance_Furthest(obj, 0, 0), alone);
}

TEST_F(RunCommandsTest, PlacementTestsPutSelfBack)
{
    const int box = AddSprite(10, 10);
    const int32_t mover = AddObject(-1, box);
    const int32_t wall = AddObject(-1, box, true);
    const int32_t cloud = AddObject(-1, box, false);
    CInstance* self = Add(mover, 0, 0);
    CInstance* w = Add(wall, 20, 0);
    CInstance* c = Add(cloud, 0, 20);
    struct Case {
        const char* name;
        double x, y;
        bool free, empty;
        CInstance* met;
    } cases[] = {
        {"open ground", 0, 0, true, true, nullptr},
        {"on the wall", 15, 0, false, false, w},
        {"just short of the wall", 10, 0, true, true, nullptr},
        {"in the cloud", 0, 15, true, false, c},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Place_Free(self, k.x, k.y), k.free) << k.name;
        EXPECT_EQ(Place_Empty(self, k.x, k.y), k.empty) << k.name;
        EXPECT_EQ(Place_Check(self, true, k.x, k.y), k.empty) << k.name;
        EXPECT_EQ(Place_FindInstance(self, kOwnerAll, k.x, k.y), k.met) << k.name;
        // Asks for the cloud's object alone, so standing on the wall does not count as a meeting.
        EXPECT_EQ(Place_Meeting(self, cloud, k.x, k.y), k.met == c) << k.name;
        // The tests try the place by moving self, so the position and the bounding box must both
        // be back afterwards, or the next case would start from the wrong place.
        EXPECT_EQ(self->i_x, 0) << k.name;
        EXPECT_EQ(self->i_bbox, (TRect{0, 0, 9, 9})) << k.name;
    }
}

TEST_F(RunCommandsTest, ContactAndOutsideMoves)
{
    const int box = AddSprite(10, 10);
    const int32_t mover = AddObject(-1, box);
    const int32_t wall = AddObject(-1, box, true);
    CInstance* self = Add(mover, 0, 0);
    Add(wall, 30, 0);
    struct Case {
        const char* name;
        double startX, maximum, direction;
        // The wall covers 30 to 39, so the mover stops at 20, where it covers 20 to 29. A maximum
        // of 0 does not mean no movement: the first case travels 20. A maximum of 2.5 rounds to
        // the even 2.
        double endX;
    } cases[] = {
        {"up to the wall", 0, 0, 0, 20},
        {"no further than the maximum", 0, 5, 0, 5},
        {"the maximum is rounded", 0, 2.5, 0, 2},
        {"away from the wall", 0, 7, 180, -7},
        {"already in the wall: no move", 25, 0, 0, 25},
    };
    for (const auto& c : cases) {
        self->SetPosition(c.startX, 0);
        Move_Contact(self, false, c.maximum, c.direction);
        EXPECT_DOUBLE_EQ(self->i_x, c.endX) << c.name;
    }
    self->SetPosition(25, 0);
    // Moves until nothing overlaps. From 25 to the right that is 40, just past the wall's last
    // column 39; to the left it is 20. With a maximum of 3 it stops at 28, still inside, and
    // returns false while keeping the distance moved.
    EXPECT_TRUE(Move_Outside(self, false, 0, 0));
    EXPECT_DOUBLE_EQ(self->i_x, 40);
    self->SetPosition(25, 0);
    EXPECT_FALSE(Move_Outside(self, false, 3, 0));
    EXPECT_DOUBLE_EQ(self->i_x, 28);
    self->SetPosition(25, 0);
    EXPECT_TRUE(Move_Outside(self, false, 0, 180));
    EXPECT_DOUBLE_EQ(self->i_x, 20);
}

TEST_F(RunCommandsTest, PlainBounceReversesTheBlockedComponents)
{
    const int box = AddSprite(10, 10);
    const int32_t ball = AddObject(-1, box);
    const int32_t wall = AddObject(-1, box, true);
    struct Wall {
        double x, y;
    };
    struct Case {
        const char* name;
        std::vector<Wall> walls;
        // The ball covers 0 to 9 and each direction is tried on its own. With a wall at x 12,
        // moving 4 across reaches 13 and hits, while moving down is free, so just hspeed turns.
        // With the wall at (13, 13) either move alone is free but both together hit, so both
        // components turn.
        double hspeed, vspeed;
    } cases[] = {
        // The ball at (0, 0) moving by (4, 4).
        {"open field: nothing", {}, 4, 4},
        {"wall to the right", {{12, 0}, {12, 10}}, -4, 4},
        {"floor below", {{0, 12}, {10, 12}}, 4, -4},
        {"corner of both", {{12, 0}, {12, 10}, {0, 12}, {12, 12}}, -4, -4},
        {"only the diagonal blocked", {{13, 13}}, -4, -4},
    };
    for (const auto& c : cases) {
        m_room.ClearInstances();
        CInstance* b = Add(ball, 0, 0);
        for (const Wall& w : c.walls)
            Add(wall, w.x, w.y);
        b->ChangeHspeed(4);
        b->ChangeVspeed(4);
        Move_Bounce(b, false, false);
        EXPECT_DOUBLE_EQ(b->i_hspeed, c.hspeed) << c.name;
        EXPECT_DOUBLE_EQ(b->i_vspeed, c.vspeed) << c.name;
    }
}

TEST_F(RunCommandsTest, BounceFromInsideGoesBackFirst)
{
    const int box = AddSprite(10, 10);
    const int32_t ball = AddObject(-1, box);
    const int32_t wall = AddObject(-1, box, true);
    CInstance* b = Add(ball, 0, 0);
    Add(wall, 15, -20);
    Add(wall, 15, -10);
    Add(wall, 15, 0);
    Add(wall, 15, 10);
    Add(wall, 15, 20);
    // A bounce that starts inside a wall first returns to the previous position. At x 8 the ball
    // covers 8 to 17 and overlaps the walls from 15 on, so it goes back to 0. The stacked walls
    // form one straight face, which turns direction 0 into 180.
    b->i_xprevious = 0;
    b->SetPosition(8, 0);  // moved into the wall this step
    b->ChangeHspeed(8);
    Move_Bounce(b, true, false);
    EXPECT_DOUBLE_EQ(b->i_x, 0);
    EXPECT_DOUBLE_EQ(b->i_direction, 180);

    // Advanced bounce with free first tries and a free start changes nothing.
    m_room.ClearInstances();
    CInstance* free = Add(ball, 0, 0);
    free->ChangeDirection(33);
    free->ChangeSpeed(3);
    Move_Bounce(free, true, false);
    EXPECT_DOUBLE_EQ(free->i_direction, 33);
}

TEST_F(RunCommandsTest, WrapSnapAndTowards)
{
    const int box = AddSprite(16, 8);
    const int32_t obj = AddObject(-1, box);
    CInstance* i = Add(obj, -1, 500);
    i->ChangeImageScaleX(2);
    i->ChangeHspeed(-3);
    i->ChangeVspeed(2);
    Move_Wrap(i, true, true);
    // Wrapping adds the room's width and the sprite's scaled width: 640 plus 16 times 2, giving
    // 671. Downwards it takes off 480 and the unscaled height 8, so 500 becomes 12. The speeds
    // point out of the room on both axes.
    EXPECT_DOUBLE_EQ(i->i_x, -1 + 640 + 32);
    EXPECT_DOUBLE_EQ(i->i_y, 500 - 480 - 8);
    i->SetPosition(-1, 20);
    // With the horizontal flag off, x stays outside the room.
    Move_Wrap(i, false, true);
    EXPECT_DOUBLE_EQ(i->i_x, -1);

    i->SetPosition(25, 35);
    // A step of 0 leaves that axis alone, so y keeps 35 here and x keeps 20 in the next call.
    Move_Snap(i, 10, 0);
    EXPECT_DOUBLE_EQ(i->i_x, 20);  // 2.5 rounds to even
    EXPECT_DOUBLE_EQ(i->i_y, 35);
    Move_Snap(i, 0, 16);
    EXPECT_DOUBLE_EQ(i->i_y, 32);

    i->SetPosition(0, 0);
    // The vertical axis grows downwards, so a target above has direction 90 and a negative vspeed.
    Move_Towards(i, 0, -10, 4);
    EXPECT_DOUBLE_EQ(i->i_direction, 90);
    EXPECT_DOUBLE_EQ(i->i_vspeed, -4);
    EXPECT_DOUBLE_EQ(i->i_hspeed, 0);
}

TEST_F(RunCommandsTest, CreatedInstancesTakeTheNextIdAndRunTheirCreateEvent)
{
    const int32_t obj = AddObject();
    Notes(obj, kEventCreate, 0);
    Notes(obj, kEventDestroy, 0);
    // Must come after the notes are added, since it compiles the events and builds the lists from
    // them.
    Prepare();
    Run_LastInstanceId = 100004;
    CInstance* a = Instance_Create(obj, 5, 6);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->i_id, 100005);
    EXPECT_EQ(Log, "0:0:100005 ");
    EXPECT_DOUBLE_EQ(a->i_x, 5);

    Log.clear();
    Instance_Destroy(a);
    // Destroying an instance a second time does nothing, so the destroy event is logged once.
    Instance_Destroy(a);
    EXPECT_EQ(Log, "1:0:100005 ");
    EXPECT_TRUE(a->i_marked);

    // A missing object gives null and an error message rather than an instance.
    EXPECT_EQ(Instance_Create(55, 0, 0), nullptr);
    EXPECT_NE(Code_ErrorLast.find("Creating instance for non-existing object: 55"), std::string::npos) << Code_ErrorLast;
}

TEST_F(RunCommandsTest, ChangeKeepsTheIdAndUsesUpAnother)
{
    const int box = AddSprite(10, 10);
    const int32_t from = AddObject();
    const int32_t to = AddObject(-1, box, true);
    Notes(from, kEventDestroy, 0);
    Notes(to, kEventCreate, 0);
    Prepare();
    Run_LastInstanceId = 100004;
    CInstance* a = Instance_Create(from, 7, 8);
    a->SetAlarm(3, 9);
    a->ChangeHspeed(2);
    // A lookup by id before the change, so that the room's table of ids is in use.
    ASSERT_EQ(m_room.FindInstance(100005), a);
    Log.clear();
    // The old instance's destroy event runs before the new one's create event, and both see the
    // same id. The change builds a second instance and marks the first.
    Instance_Change(a, to, true);
    EXPECT_EQ(Log, "1:0:100005 0:0:100005 ");
    EXPECT_TRUE(a->i_marked);
    ASSERT_EQ(Instance_Number(kOwnerAll), 1);
    CInstance* changed = m_room.Obj_Instance(to, 0);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->i_id, 100005);
    EXPECT_EQ(changed->i_objectindex, to);
    // The sprite and solidity come from the new object, while the alarm and the speed are carried
    // over from the old instance.
    EXPECT_EQ(changed->i_spriteindex, box);
    EXPECT_TRUE(changed->i_solid);
    EXPECT_EQ(changed->GetAlarm(3), 9);
    EXPECT_DOUBLE_EQ(changed->i_hspeed, 2);
    EXPECT_EQ(Instance_Number(100005), 1);
    // The id names the changed instance at once and after the original is freed.
    EXPECT_EQ(m_room.FindInstance(100005), changed);
    m_room.RemoveMarked();
    EXPECT_EQ(m_room.FindInstance(100005), changed);
    EXPECT_EQ(m_room.FindInstance(100006), nullptr);
    // The original took 100005 and the change used up 100006, which names no instance, so the next
    // one created gets 100007.
    EXPECT_EQ(Instance_Create(from, 0, 0)->i_id, 100007);

    Log.clear();
    // The object is checked before any event runs, so a failed change leaves the log as it was.
    Instance_Change(changed, 99, true);
    EXPECT_EQ(Log, "");
    EXPECT_NE(Code_ErrorLast.find("Asking to change into non-existing object: 99"), std::string::npos) << Code_ErrorLast;
}

TEST_F(RunCommandsTest, PositionDestroyAndChangeTakeWhatIsAtThePoint)
{
    const int box = AddSprite(10, 10);
    const int32_t obj = AddObject(-1, box);
    const int32_t to = AddObject(-1, box);
    CInstance* a = Add(obj, 0, 0);
    CInstance* b = Add(obj, 5, 5);
    CInstance* c = Add(obj, 50, 50);
    // The point (7, 7) lies in both a, which covers 0 to 9, and b, which covers 5 to 14. Each is
    // replaced once: the two new instances lie under the same point but are not changed again.
    Position_Change(to, false, 7, 7);
    EXPECT_TRUE(a->i_marked);
    EXPECT_TRUE(b->i_marked);
    EXPECT_EQ(m_room.Obj_Number(to), 2);
    Position_Destroy(55, 55);
    EXPECT_TRUE(c->i_marked);
    // Marked instances are not counted, so just the two changed ones remain.
    EXPECT_EQ(Instance_Number(kOwnerAll), 2);
}

TEST_F(RunCommandsTest, SetSpriteChecksTheSprite)
{
    const int box = AddSprite(10, 10);
    const int32_t obj = AddObject();
    CInstance* i = Add(obj);
    Instance_SetSprite(i, box);
    EXPECT_EQ(i->i_spriteindex, box);
    // A missing sprite is reported and the instance keeps the one it had.
    Instance_SetSprite(i, 42);
    EXPECT_EQ(i->i_spriteindex, box);
    EXPECT_NE(Code_ErrorLast.find("Setting instance to non-existing sprite: 42"), std::string::npos) << Code_ErrorLast;
}

TEST_F(RunCommandsTest, RoomRequests)
{
    const int r0 = Room_Add(), r1 = Room_Add(), r2 = Room_Add();
    // The third room exists but is left out of the order, which the last case needs: it has no
    // next room there, and the lookup ends as room -1.
    RoomOrder = {r0, r1};
    struct Case {
        const char* name;
        int current;
        int request;  // 0 goto r1, 1 next, 2 previous, 3 restart, 4 goto 9
        int32_t pending;
        const char* error;
    } cases[] = {
        {"goto", r0, 0, r1, ""},
        {"next", r0, 1, r1, ""},
        {"previous", r1, 2, r0, ""},
        {"restart", r1, 3, r1, ""},
        {"a missing room", r0, 4, kPendingAbort, "Unexisting room number: 9"},
        {"next after the last", r1, 1, kPendingAbort, "Moving to next room after the last room."},
        {"previous before the first", r0, 2, kPendingAbort, "Moving to previous room before the first room."},
        {"next from outside the order", r2, 1, kPendingAbort, "Unexisting room number: -1"},
    };
    for (const auto& c : cases) {
        // Requests leave their result in globals, so these are put back before each case;
        // otherwise an earlier error or pending room could satisfy a later check.
        ErrorReport_Reset();
        Run_PendingCode = kPendingNone;
        Run_TransitionKind = 0;
        Run_CurrentRoomIndex = c.current;
        switch (c.request) {
        case 0: Room_Goto(r1, 5); break;
        case 1: Room_GotoNext(5); break;
        case 2: Room_GotoPrevious(5); break;
        case 3: Room_Restart(5); break;
        default: Room_Goto(9, 5); break;
        }
        // A request only records what is to happen: the index of the room to enter, or
        // kPendingAbort when there is none. A restart records the current room itself.
        EXPECT_EQ(Run_PendingCode, c.pending) << c.name;
        if (*c.error) {
            EXPECT_NE(Code_ErrorLast.find(c.error), std::string::npos) << c.name << ": " << Code_ErrorLast;
        } else {
            EXPECT_EQ(Run_TransitionKind, 5) << c.name;
            EXPECT_FALSE(Code_ErrorOccurred) << c.name;
        }
    }
    // The order is shared by the whole process, so later tests must not find these rooms in it.
    RoomOrder.clear();
}

TEST_F(RunCommandsTest, ScreenSaveNeedsAName)
{
    Screen_SaveToFile("");
    EXPECT_NE(Code_ErrorLast.find("Trying to save screen to empty image file name."), std::string::npos) << Code_ErrorLast;
}

// Refused before the screen is read, so no device is needed to see it.
TEST_F(RunCommandsTest, ScreenSaveUnderAFolderIsRefusedInSecureMode)
{
    // Secure mode is global, so it is on for this one call and off again before the check.
    Run_SecureMode = true;
    Screen_SaveToFile("shots\\a.png");
    Run_SecureMode = false;
    EXPECT_NE(Code_ErrorLast.find("In secure mode you cannot write file shots\\a.png"), std::string::npos) << Code_ErrorLast;
}

}  // namespace
}  // namespace inputtest
