// Phases of the step with nothing to run are passed over; they run again as soon as the
// game gains what they run, and the animation without animation-end events keeps each
// instance's own image count.
#include <gtest/gtest.h>

#include "tests/loop/LoopGames.h"
#include "world/Instance.h"
#include "world/Path.h"
#include "world/TimeLine.h"

namespace bvtest {
namespace {

using Lines = std::vector<std::string>;

// A sprite of `frames` one-coloured frames.
int AddFramedSprite(GameDescription& game, const std::string& name, int frames)
{
    CSprite sprite;
    for (int f = 0; f < frames; ++f)
        sprite.i_bitmap.emplace_back(8, 8, TColor32{255, 255, 255, 255});
    sprite.i_tex.assign(static_cast<size_t>(frames), -1);
    sprite.ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    return game.graphics.AddSprite(name, std::move(sprite));
}

// Object "host" has only a create and a step event at first; its first step event gives
// it a keyboard, a mouse and an animation-end event and gives its (empty, running) time
// line a moment.
TEST(SkippedPhasesTest, APhasePassedOverRunsOnceTheGameGainsItsEvents)
{
    GameHarness h;
    GameDescription& g = h.Game();
    const std::string add =
        "n += 1;"
        "if (n == 1) {"
        "  object_event_add(0, 5, 0, 'harness_trace(\"keyboard\")');"
        "  object_event_add(0, 6, 50, 'harness_trace(\"mouse\")');"
        "  object_event_add(0, 7, 7, 'harness_trace(\"animation\")');"
        "  timeline_moment_add(0, 0, 'harness_trace(\"moment\")');"
        "}";
    AddObject(g, "host", {{kEventCreate, 0, "n = 0"}, {kEventStep, kStepNormal, add}});
    g.world.AddTimeLine("line", std::make_unique<CTimeLine>());
    CRoom room = MakeRoom();
    Writer_PlaceInstance(room, 10, 10, 0, 100001);
    g.world.AddRoom("room", std::move(room));
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    CInstance* host = h.InstanceById(100001);
    ASSERT_NE(host, nullptr);
    host->i_timelineindex = 0;
    host->i_timelinerunning = true;
    h.ClearTrace();

    h.Step(1);
    // Without a moment the time line stood still; the animation end, added before the
    // animation, already ran (the host has no sprite, so its animation ends every step).
    EXPECT_EQ(h.Trace(), (Lines{"animation"}));
    EXPECT_EQ(host->i_timelineposition, 0);

    ASSERT_TRUE(h.InjectMouseButton(1, true));
    h.ClearTrace();
    h.Step(1);
    EXPECT_EQ(h.Trace(), (Lines{"moment", "keyboard", "mouse", "animation"}));
    EXPECT_EQ(host->i_timelineposition, 1);
}

TEST(SkippedPhasesTest, WithoutAnimationEndEventsEachInstanceWrapsByItsOwnImages)
{
    GameHarness h;
    GameDescription& g = h.Game();
    const int three = AddFramedSprite(g, "three", 3);
    const int two = AddFramedSprite(g, "two", 2);
    const int a = AddObject(g, "a", {}, false, three);
    const int b = AddObject(g, "b", {}, false, two);
    const int none = AddObject(g, "none", {});
    CRoom room = MakeRoom();
    // Interleaved, so that consecutive instances show different sprites.
    const int32_t objects[] = {a, b, none, a, b};
    for (int k = 0; k < 5; ++k)
        Writer_PlaceInstance(room, 0, 0, objects[k], 100001 + k);
    g.world.AddRoom("room", std::move(room));
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    h.Step(5);
    // From 0 by 1 per step: three images wrap to 1, 2, 0, 1, 2; two to 1, 0, 1, 0, 1; no
    // sprite counts no images, so its index only grows.
    const double expected[] = {2, 1, 5, 2, 1};
    for (int k = 0; k < 5; ++k) {
        const CInstance* i = h.InstanceById(100001 + k);
        ASSERT_NE(i, nullptr) << k;
        EXPECT_EQ(i->i_imageindex, expected[k]) << k;
    }
}

// A fractional index wraps once it reaches the count, not before, whether or not some
// object has an animation-end event (which takes the walk that runs them).
TEST(SkippedPhasesTest, FractionalIndicesWrapAtTheCountWithAndWithoutAnimationEndEvents)
{
    for (const bool withEvents : {false, true}) {
        GameHarness h;
        GameDescription& g = h.Game();
        const int three = AddFramedSprite(g, "three", 3);
        const int a = AddObject(g, "a", {{kEventCreate, 0, "image_index = 2.5; image_speed = 0.25"}}, false, three);
        if (withEvents)
            AddObject(g, "ender", {{kEventOther, kOtherAnimationEnd, "x = 1"}});
        CRoom room = MakeRoom();
        Writer_PlaceInstance(room, 0, 0, a, 100001);
        g.world.AddRoom("room", std::move(room));
        ASSERT_TRUE(h.Load()) << h.LoadMessages();
        h.Start();
        const CInstance* i = h.InstanceById(100001);
        ASSERT_NE(i, nullptr);
        std::vector<double> seen;
        for (int step = 0; step < 3; ++step) {
            h.Step(1);
            seen.push_back(i->i_imageindex);
        }
        EXPECT_EQ(seen, (std::vector<double>{2.75, 0, 0.25})) << withEvents;
    }
}

struct RStartedMotion {
    const char* name;
    std::string code;  // run by the mover in its second step
    double x, y;       // where it is after four steps; no position when it is gone
    bool gone;
};

// The motion and the removal of destroyed instances pass over a room where nothing moves
// and nothing was destroyed; the step in which one instance gains a speed, friction and
// speed, gravity or a path moves it, and the one in which it is destroyed removes it.
TEST(SkippedPhasesTest, MotionAndRemovalRunOnceOneInstanceMovesOrIsDestroyed)
{
    const RStartedMotion cases[] = {
        {"hspeed", "hspeed = 2", 16, 10, false},
        {"vspeed", "vspeed = -1", 10, 7, false},
        {"speed", "speed = 3", 19, 10, false},
        {"direction and speed", "direction = 270; speed = 1", 10, 13, false},
        {"gravity", "gravity = 1", 10, 16, false},
        {"friction on a speed", "speed = 3; friction = 1", 13, 10, false},
        {"a path", "path_start(0, 4, 0, false)", 22, 10, false},
        {"destroyed", "instance_destroy()", 0, 0, true},
        {"nothing", "", 10, 10, false},
    };
    for (const auto& c : cases) {
        GameHarness h;
        GameDescription& g = h.Game();
        CPath line;
        line.AddPoint(0, 0, 100);
        line.AddPoint(100, 0, 100);
        g.world.AddPath("line", line);
        const int mover = AddObject(
            g, "mover", {{kEventCreate, 0, "n = 0"}, {kEventStep, kStepNormal, "n += 1; if (n == 2) {" + c.code + "}"}});
        const int still = AddObject(g, "still", {});
        CRoom room = MakeRoom();
        Writer_PlaceInstance(room, 10, 10, mover, 100001);
        Writer_PlaceInstance(room, 30, 30, still, 100002);
        g.world.AddRoom("room", std::move(room));
        ASSERT_TRUE(h.Load()) << h.LoadMessages();
        h.Start();
        h.Step(4);
        const CInstance* i = h.InstanceById(100001);
        ASSERT_EQ(i == nullptr, c.gone) << c.name;
        if (i) {
            EXPECT_EQ(i->i_x, c.x) << c.name;
            EXPECT_EQ(i->i_y, c.y) << c.name;
        }
        const CInstance* s = h.InstanceById(100002);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->i_x, 30) << c.name;
        EXPECT_EQ(s->i_y, 30) << c.name;
    }
}

}  // namespace
}  // namespace bvtest
