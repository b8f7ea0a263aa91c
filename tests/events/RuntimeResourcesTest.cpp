// Games that change their own resources while they play: events added and cleared,
// objects deleted from their own events, room definitions edited before the room is
// entered, paths edited while an instance follows them, scripts called by index.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/loop/LoopGames.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

using Lines = std::vector<std::string>;

// One room holding one instance of each object, in order, at (10 * k, 0).
void PlaceOneEach(GameDescription& g, const std::vector<int>& objects, CRoom room = MakeRoom())
{
    // Ids count up from 100001 and id ends one past the last one given, hence the id - 1 below:
    // two objects take 100001 and 100002, and lastInstanceId becomes 100002.
    int32_t id = 100001;
    for (size_t k = 0; k < objects.size(); ++k)
        Writer_PlaceInstance(room, int32_t(10 * k), 0, objects[k], id++);
    g.world.lastInstanceId = id - 1;
    // The count is read before the room is added, so the first room is "room0" with index 0. Tests
    // that add another room afterwards rely on it having index 1.
    g.world.AddRoom("room" + std::to_string(g.world.rooms.Count()), std::move(room));
}

// The event is added in the end step of step 1, when the normal phase of that step is over. The
// target therefore first runs in step 2, and reads the n of 1 that step 1 left.
TEST(RuntimeResourcesTest, AnEventAddedByCodeRunsFromTheNextStep)
{
    GameHarness h;
    GameDescription& g = h.Game();
    const int target = AddObject(g, "target", {});
    const int controller = AddObject(
        g, "controller",
        {{kEventCreate, 0, "n = 0"},
         {kEventStep, kStepNormal, "n += 1; harness_trace(\"step\", n)"},
         {kEventStep, kStepEnd,
          "if (n == 1) object_event_add(target, ev_step, ev_step_normal, 'harness_trace(\"target\", controller.n)')"}});
    PlaceOneEach(g, {controller, target});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(3);
    // The target comes first in the object order, so from step 2 on it steps before the
    // controller counts.
    EXPECT_EQ(h.Trace(), (Lines{"step 1", "target 1", "step 2", "target 2", "step 3"}));
    (void)target;
}

// Loading succeeds because the broken text is only a string in the actor's code. It is compiled
// when object_event_add runs in the first step, and that failure stops the game.
TEST(RuntimeResourcesTest, ACodeTextThatDoesNotCompileEndsTheGame)
{
    GameHarness h;
    GameDescription& g = h.Game();
    const int actor = AddObject(g, "actor", {{kEventStep, kStepNormal, "object_event_add(actor, ev_step, 1, 'x = ')"}});
    PlaceOneEach(g, {actor});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(2);
    EXPECT_FALSE(h.Running());
    EXPECT_NE(h.LastError().find("COMPILATION ERROR in code action"), std::string::npos) << h.LastError();
}

// Each of these takes away what is running it; the rest of the running code still runs,
// the instance stays, and nothing of it runs again.
TEST(RuntimeResourcesTest, WhatIsRunningMayTakeItselfAway)
{
    // The check is an expression traced by the same code right after the removal, so it shows the
    // change already in force: 0 for the deleted object, -1 for the parent. The event case has
    // nothing to look up and traces a plain 1.
    const struct {
        const char* what;
        bool inherited;
        const char* code;
        const char* check;
    } cases[] = {
        {"object", false, "object_delete(object_index)", "object_exists(object_index)"},
        {"event", false, "object_event_clear(object_index, ev_step, ev_step_normal)", "1"},
        {"parent", true, "object_set_parent(object_index, -1)", "object_get_parent(object_index)"},
    };
    for (const auto& c : cases) {
        GameHarness h;
        GameDescription& g = h.Game();
        // Setting done comes last, so it is 1 only if the code ran to its end after taking itself
        // away.
        const REventCode step = {kEventStep, kStepNormal,
                                 std::string(c.code) + "; harness_trace(\"ran\", " + c.check + "); done = 1"};
        // The parent is added in each case, so that the actor has the same index throughout, but
        // it holds the step event only where the actor is to inherit it.
        const int parent = AddObject(g, "parent", c.inherited ? std::vector<REventCode>{step} : std::vector<REventCode>{});
        auto child = std::make_unique<CObject>();
        child->o_parent = parent;
        if (!c.inherited)
            child->CreateEvent(step.kind, step.number)->AddCodeAction(step.code);
        const int actor = g.world.AddObject("actor", std::move(child));
        PlaceOneEach(g, {actor});
        ASSERT_TRUE(h.Load()) << h.LoadMessages();
        // Three steps give the event two more chances to run; the single trace entry expected
        // below shows that it took neither.
        h.Step(3);
        ASSERT_EQ(h.Trace().size(), 1u) << c.what;
        EXPECT_EQ(h.Trace().front(), std::string("ran ") + (c.inherited ? "-1" : c.what == std::string("object") ? "0" : "1"))
            << c.what;
        // The instance is still found under the actor's index, even in the case where that object
        // has been deleted.
        ASSERT_EQ(h.InstancesOf(actor).size(), 1u) << c.what;
        EXPECT_EQ(h.Real(h.InstancesOf(actor)[0], "done"), 1) << c.what;
        EXPECT_TRUE(h.Running()) << c.what;
    }
}

// Step 1 moves the doomed instance from 0 to 1. The begin step of step 2 deletes its object,
// before the normal phase could move it again: object_delete gives 1 and instance_number already
// counts 0, though the instance itself is still in the room.
TEST(RuntimeResourcesTest, InstancesOfADeletedObjectStayWithTheirFieldsAndRunNoEvents)
{
    GameHarness h;
    GameDescription& g = h.Game();
    const int doomed = AddObject(g, "doomed",
                                 {{kEventStep, kStepNormal, "x += 1; harness_trace(\"doomed\", x)"},
                                  {kEventCollision, 0, "harness_trace(\"hit\")"}});
    const int killer = AddObject(g, "killer",
                                 {{kEventCreate, 0, "n = 0"},
                                  {kEventStep, kStepBegin,
                                   "n += 1; if (n == 2) harness_trace(\"deleted\", object_delete(doomed), "
                                   "instance_number(doomed))"}});
    PlaceOneEach(g, {doomed, killer});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(4);
    EXPECT_EQ(h.Trace(), (Lines{"doomed 1", "deleted 1 0"}));
    const auto left = h.Instances();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->i_objectindex, doomed);
    EXPECT_EQ(left[0]->i_x, 1);
    // A new object takes a new index; the deleted one's stays empty.
    EXPECT_EQ(Object_Add(), 2);
    EXPECT_FALSE(Object_Exists(doomed));
}

// The first room has index 0, "second" 1 and the copy 2. The controller edits "second" before it
// is entered and then copies it, so the copy has the width, the instance and the room code too;
// only its caption is changed afterwards. In each of the two rooms the marker is created first,
// then the room code runs, then the room start event.
TEST(RuntimeResourcesTest, EditedRoomsAreUsedAtTheirNextEntry)
{
    GameHarness h;
    GameDescription& g = h.Game();
    const int marker =
        AddObject(g, "marker", {{kEventCreate, 0, "harness_trace(\"marker\", x, y, room_width, room_caption)"}});
    // The last argument keeps the controller through room changes: it is placed in the first room
    // only, yet traces the start of all three.
    const int controller = AddObject(
        g, "controller",
        {{kEventCreate, 0,
          "room_set_width(second, 300); room_set_caption(second, \"edited\");"
          "room_instance_add(second, 12, 34, marker);"
          "room_set_code(second, 'harness_trace(\"room code\", room)');"
          "copy = room_add(); room_assign(copy, second); room_set_caption(copy, \"copy\");"
          "harness_trace(\"copy\", copy, room_get_name(copy))"},
         {kEventOther, kOtherRoomStart, "harness_trace(\"start\", room)"},
         {kEventStep, kStepNormal, "if (room == 0) room_goto(second) else if (room == second) room_goto(copy)"}},
        true);
    PlaceOneEach(g, {controller});
    g.world.AddRoom("second", MakeRoom());
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(3);
    EXPECT_EQ(h.Trace(), (Lines{"copy 2 __newroom2", "start 0", "marker 12 34 300 edited", "room code 1", "start 1",
                                "marker 12 34 300 copy", "room code 2", "start 2"}));
    (void)marker;
}

// Both shapes are 100 long, so a speed of 10 covers a tenth of the path in each step. After step 2
// the instance is at 0.2, or (20, 0); the end point then moves to (0, 100), and step 3 puts it at
// 0.3 of the new shape, which is (0, 30). The path is deleted after step 4, at (0, 40).
TEST(RuntimeResourcesTest, APathEditedWhileAnInstanceFollowsItMovesTheInstanceAlongTheNewShape)
{
    GameHarness h;
    GameDescription& g = h.Game();
    CPath path;
    path.i_closed = false;
    path.i_points = {{0, 0, 100}, {100, 0, 100}};
    // The points were set directly, so what the path derives from them is computed before the path
    // is added.
    path.ComputeInternal();
    const int track = g.world.AddPath("track", path);
    const int walker = AddObject(
        g, "walker",
        {{kEventCreate, 0, "n = 0; path_start(track, 10, 0, true)"},
         {kEventStep, kStepEnd,
          "n += 1; harness_trace(x, y); if (n == 2) path_change_point(track, 1, 0, 100, 100);"
          "if (n == 4) path_delete(track)"}});
    PlaceOneEach(g, {walker});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(6);
    // Along x, then down the new shape from the same fraction, then standing where the
    // deleted path left it.
    EXPECT_EQ(h.Trace(), (Lines{"10 0", "20 0", "0 30", "0 40", "0 40", "0 40"}));
    (void)track;
}

// With 15 arguments sum returns 1 + 15 + 15 = 31. With the single argument 2 the missing
// argument14 reads as 0, which gives 2 + 0 + 1 = 3. Only indexes 0 and 1 hold scripts, so calling
// 7 is reported and gives 0.
TEST(RuntimeResourcesTest, ScriptsRunByIndexWithTheirArgumentsAndReportTheirErrors)
{
    GameHarness h;
    GameDescription& g = h.Game();
    g.script.scripts.push_back({"sum", "return argument0 + argument14 + argument_count"});
    g.script.scripts.push_back({"broken", "return missing_variable"});
    const int actor = AddObject(
        g, "actor",
        {{kEventCreate, 0,
          "harness_trace(script_execute(sum, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),"
          "script_execute(sum, 2), script_execute(broken), script_execute(7))"}});
    PlaceOneEach(g, {actor});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    // The calls are in a create event, which runs as the room is entered, so no step is needed.
    h.Start();
    // A failed script gives what it left as its result.
    EXPECT_EQ(h.Trace(), (Lines{"31 3 ERROR 0"}));
    // The game checks argument counts: the second call is reported, and still runs.
    std::string shown;
    // Joined in the order they were reported, so that positions in the text can be compared to
    // check that order.
    for (const std::string& line : h.Errors())
        shown += line + "\n";
    const size_t count = shown.find("Illegal argument count calling script \"sum\".");
    const size_t broken = shown.find("In script broken:");
    const size_t missing = shown.find("Trying to execute non-existing script.");
    // find gives npos, the largest size_t, for a text that is not there. An order check alone
    // would pass with its later text missing, so each position is compared with npos as well.
    EXPECT_NE(count, std::string::npos) << shown;
    EXPECT_LT(count, broken) << shown;
    EXPECT_NE(broken, std::string::npos) << shown;
    EXPECT_LT(broken, missing) << shown;
    EXPECT_NE(missing, std::string::npos) << shown;
}

// Moment 2 clears itself while it runs, so "last" can be traced only once, as the second entry;
// with looping on, the entries after it can come only from moment 1.
TEST(RuntimeResourcesTest, TimeLineMomentsAddedAtRunTimeRunAndMayClearThemselves)
{
    GameHarness h;
    GameDescription& g = h.Game();
    const int actor = AddObject(
        g, "actor",
        {{kEventCreate, 0,
          "t = timeline_add(); timeline_moment_add(t, 1, 'harness_trace(\"moment\", timeline_position)');"
          "timeline_moment_add(t, 2, 'harness_trace(\"last\"); timeline_moment_clear(timeline_index, 2)');"
          "timeline_index = t; timeline_running = true; timeline_loop = true"}});
    PlaceOneEach(g, {actor});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(7);
    // Moments 1 and 2, then the loop passes moment 1 again and again; 2 is gone.
    ASSERT_GE(h.Trace().size(), 3u);
    EXPECT_EQ(h.Trace()[1], "last");
    // rfind with position 0 matches only at the start of the entry, so the timeline position
    // traced after "moment" is left open.
    for (size_t k = 2; k < h.Trace().size(); ++k)
        EXPECT_EQ(h.Trace()[k].rfind("moment", 0), 0u) << h.Trace()[k];
}

// A kept room entered again counts its instances under the parents they have now.
TEST(RuntimeResourcesTest, AKeptRoomFollowsParentsChangedWhileItWaited)
{
    // Step 1 counts no instance under the parent and leaves for room 1. Step 2 counts none there
    // either, then makes the waiting child a descendant of the parent and goes back. Step 3 finds
    // the child, which gives "0 1".
    GameHarness h;
    GameDescription& g = h.Game();
    const int parent = AddObject(g, "parent", {});
    const int child = AddObject(g, "child", {});
    const int controller = AddObject(
        g, "controller",
        {{kEventCreate, 0, "n = 0"},
         {kEventStep, kStepNormal,
          "n += 1; harness_trace(room, instance_number(parent));"
          "if (n == 1) room_goto(1); if (n == 2) { object_set_parent(child, parent); room_goto(0) }"}},
        true);
    // The controller goes along to the other room and carries n with it, while the child stays
    // behind in the kept one.
    PlaceOneEach(g, {controller, child}, MakeRoom(30, true));
    g.world.AddRoom("other", MakeRoom());
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(3);
    EXPECT_EQ(h.Trace(), (Lines{"0 0", "1 0", "0 1"}));
    (void)parent;
}

}  // namespace
}  // namespace bvtest
