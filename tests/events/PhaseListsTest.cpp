// What an event phase walks when game code changes the event lists under it: each phase
// goes over the objects listed when it begins, each once, in ascending order. An event
// added, cleared or inherited through a new parent meanwhile changes who is walked from
// the next phase on; an object walked runs the event it has at its turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Input.h"
#include "tests/loop/LoopGames.h"
#include "world/Trigger.h"

namespace bvtest {
namespace {

using Lines = std::vector<std::string>;

// The objects of the games below, in index order. "op" is a parent with the event and no
// instance; "ot" is what the collision events are with.
const char* const kNames[] = {"oa", "ob", "oc", "od", "op", "ot"};
constexpr int kParent = 4;
constexpr int kTarget = 5;

// A phase of the step and the event of it the games use.
struct RPhase {
    int32_t kind;
    int32_t number;
    // A number of the same kind that the phase walks after `number`; -1 for none.
    int32_t later;
    // What makes the phase run the event in every step.
    enum Need { Nothing, KeysHeld, StickPushed, ButtonsHeld, Outside, Overlapping } need;
};

constexpr RPhase kBeginStep{kEventStep, kStepBegin, -1, RPhase::Nothing};
constexpr RPhase kNormalStep{kEventStep, kStepNormal, -1, RPhase::Nothing};
constexpr RPhase kEndStep{kEventStep, kStepEnd, -1, RPhase::Nothing};
constexpr RPhase kAlarms{kEventAlarm, 0, 1, RPhase::Nothing};
constexpr RPhase kKeyboard{kEventKeyboard, 'A', 'B', RPhase::KeysHeld};
// Joystick 1 pushed left, then up.
constexpr RPhase kJoystick{kEventMouse, 16, 18, RPhase::StickPushed};
// Global left and right button held.
constexpr RPhase kMouse{kEventMouse, 50, 51, RPhase::ButtonsHeld};
// Outside the room, then intersecting its boundary.
constexpr RPhase kOtherEvents{kEventOther, kOtherOutside, 1, RPhase::Outside};
constexpr RPhase kCollisions{kEventCollision, kTarget, -1, RPhase::Overlapping};

// One change made by the event of `actor` in the first step. In the code, K, N and L
// stand for the kind, the number and the later number, E and F for the code of an event
// of number N and L.
struct RChange {
    const char* what;
    std::vector<int> own;  // the objects that have the event of their own
    int inherits;          // the object whose parent is "op" at the start, or -1
    int actor;
    std::string change;
    Lines first, second;  // the objects that run the event in the first and second step
    bool usesLater = false;
};

const RChange kChanges[] = {
    {"an event added to a later object", {0, 1, 3}, -1, 0, "object_event_add(oc, K, N, 'E')",
     {"oa", "ob", "od"}, {"oa", "ob", "oc", "od"}},
    {"an object that clears its own event", {0, 1, 2}, -1, 1, "object_event_clear(ob, K, N)",
     {"oa", "ob", "oc"}, {"oa", "oc"}},
    {"an event added to an earlier object", {1, 2}, -1, 2, "object_event_add(oa, K, N, 'E')",
     {"ob", "oc"}, {"oa", "ob", "oc"}},
    {"an earlier object's event cleared", {0, 1, 2, 3}, -1, 2, "object_event_clear(oa, K, N)",
     {"oa", "ob", "oc", "od"}, {"ob", "oc", "od"}},
    // Still walked at its turn, it has no event left to run.
    {"a later object's event cleared", {0, 1, 2, 3}, -1, 1, "object_event_clear(oc, K, N)",
     {"oa", "ob", "od"}, {"oa", "ob", "od"}},
    {"a later object given a parent with the event", {0, 1, 3}, -1, 1, "object_set_parent(oc, op)",
     {"oa", "ob", "od"}, {"oa", "ob", "oc", "od"}},
    {"an earlier object's parent with the event taken away", {0, 2, 3}, 1, 2, "object_set_parent(ob, -1)",
     {"oa", "ob", "oc", "od"}, {"oa", "oc", "od"}},
    {"an earlier object given a parent with the event", {1, 2}, -1, 2, "object_set_parent(oa, op)",
     {"ob", "oc"}, {"oa", "ob", "oc"}},
    {"an event of a later walk of the phase added", {0}, -1, 0, "object_event_add(ob, K, L, 'F')",
     {"oa"}, {"oa", "ob later"}, true},
};

void Replace(std::string& text, char mark, const std::string& with)
{
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, 1, with);
}

// The code of every event of the games: an alarm sets itself again, so that it goes off
// in every step; then the object's name is traced.
std::string EventCode(const RPhase& phase, int32_t number)
{
    std::string code = phase.kind == kEventAlarm ? "alarm[" + std::to_string(number) + "] = 1; " : "";
    code += "harness_trace(object_get_name(object_index)";
    return code + (number == phase.number ? ")" : ", \"later\")");
}

// Plays the change in a game of the phase for two steps; `actions` is the number of
// actions of each event of the game (1 or 2), as a one-action event takes its own walk.
void Play(const RPhase& phase, const RChange& c, int actions)
{
    const std::string label = std::string(c.what) + ", " + std::to_string(actions) + " action(s)";
    GameHarness h;
    GameDescription& g = h.Game();
    const int sprite = phase.need == RPhase::Overlapping ? AddSquareSprite(g, "square", 8) : -1;
    std::string change = c.change;
    Replace(change, 'K', std::to_string(phase.kind));
    Replace(change, 'N', std::to_string(phase.number));
    Replace(change, 'L', std::to_string(phase.later));
    Replace(change, 'E', EventCode(phase, phase.number));
    Replace(change, 'F', EventCode(phase, phase.later));
    for (int o = 0; o < static_cast<int>(std::size(kNames)); ++o) {
        std::vector<REventCode> events = {{kEventCreate, 0, "alarm[0] = 1; alarm[1] = 1"}};
        const bool own = std::find(c.own.begin(), c.own.end(), o) != c.own.end() || o == kParent;
        if (own) {
            std::string code = EventCode(phase, phase.number);
            if (o == c.actor)
                code += "; if (global.done == 0) { global.done = 1; " + change + " }";
            events.push_back({phase.kind, phase.number, code});
            if (actions == 2)
                events.push_back({phase.kind, phase.number, "actions = 2"});
        }
        auto object = std::make_unique<CObject>();
        object->o_spriteindex = sprite;
        object->o_parent = o == c.inherits ? kParent : -1;
        for (const REventCode& e : events)
            object->CreateEvent(e.kind, e.number)->AddCodeAction(e.code);
        ASSERT_EQ(g.world.AddObject(kNames[o], std::move(object)), o);
    }
    CRoom room = MakeRoom(30, false, "global.done = 0");
    const int32_t at = phase.need == RPhase::Outside ? -100 : 0;
    int32_t id = 100001;
    for (int o : {0, 1, 2, 3, kTarget})
        Writer_PlaceInstance(room, at, at, o, id++);
    g.world.lastInstanceId = id - 1;
    g.world.AddRoom("room", std::move(room));
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    if (phase.need == RPhase::KeysHeld) {
        ASSERT_TRUE(h.InjectKey(phase.number, true));
        ASSERT_TRUE(h.InjectKey(phase.later, true));
    }
    if (phase.need == RPhase::StickPushed) {
        ASSERT_EQ(platform::Input_AttachJoystick(), 1);
        platform::JoystickPosition pushed;
        pushed.x = 0;
        pushed.y = 0;
        ASSERT_TRUE(platform::Input_SetJoystick(1, pushed));
    }
    if (phase.need == RPhase::ButtonsHeld) {
        ASSERT_TRUE(h.InjectMouseButton(1, true));
        ASSERT_TRUE(h.InjectMouseButton(2, true));
    }
    h.Step(1);
    EXPECT_EQ(h.Trace(), c.first) << label << ", first step";
    h.ClearTrace();
    h.Step(1);
    EXPECT_EQ(h.Trace(), c.second) << label << ", second step";
    EXPECT_TRUE(h.Errors().empty()) << label << ": " << h.LastError();
    platform::Input_DetachJoysticks();
}

void PlayAll(const RPhase& phase)
{
    for (const RChange& c : kChanges)
        if (!c.usesLater || phase.later >= 0)
            for (int actions : {1, 2})
                Play(phase, c, actions);
}

TEST(PhaseListsTest, TheBeginStepWalksTheObjectsListedWhenItBegins) { PlayAll(kBeginStep); }
TEST(PhaseListsTest, TheNormalStepWalksTheObjectsListedWhenItBegins) { PlayAll(kNormalStep); }
TEST(PhaseListsTest, TheEndStepWalksTheObjectsListedWhenItBegins) { PlayAll(kEndStep); }
TEST(PhaseListsTest, TheAlarmsWalkTheObjectsListedWhenTheyBegin) { PlayAll(kAlarms); }
TEST(PhaseListsTest, TheKeyboardEventsWalkTheObjectsListedWhenTheyBegin) { PlayAll(kKeyboard); }
TEST(PhaseListsTest, TheJoystickEventsWalkTheObjectsListedWhenTheyBegin)
{
    // The game window has no focus here; a stick's moves count all the same.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    PlayAll(kJoystick);
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
}
TEST(PhaseListsTest, TheMouseEventsWalkTheObjectsListedWhenTheyBegin) { PlayAll(kMouse); }
TEST(PhaseListsTest, TheOtherEventsWalkTheObjectsListedWhenTheyBegin) { PlayAll(kOtherEvents); }
TEST(PhaseListsTest, TheCollisionsWalkThePairsListedWhenTheyBegin) { PlayAll(kCollisions); }

// The triggers are tested first in the step phase of their moment: a step event their
// events add waits for the next step.
TEST(PhaseListsTest, AStepEventAddedByATriggerEventRunsFromTheNextStep)
{
    GameHarness h;
    GameDescription& g = h.Game();
    auto trigger = std::make_unique<CTrigger>();
    trigger->i_name = "always";
    trigger->i_condition = "return 1;";
    trigger->i_moment = kStepNormal;
    g.world.AddTrigger(std::move(trigger));
    const int oa = AddObject(g, "oa",
                             {{kEventTrigger, 0,
                               "harness_trace(\"trigger\"); if (global.done == 0) { global.done = 1; "
                               "object_event_add(ob, ev_step, ev_step_normal, 'harness_trace(\"step\")') }"}});
    const int ob = AddObject(g, "ob", {});
    CRoom room = MakeRoom(30, false, "global.done = 0");
    Writer_PlaceInstance(room, 0, 0, oa, 100001);
    Writer_PlaceInstance(room, 0, 0, ob, 100002);
    g.world.lastInstanceId = 100002;
    g.world.AddRoom("room", std::move(room));
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(2);
    EXPECT_EQ(h.Trace(), (Lines{"trigger", "trigger", "step"}));
}

// Drawing goes over the instances by depth and asks each one's object for a draw event
// at its turn, so a change shows from the next instance drawn on; no instance is drawn
// twice or passed over.
TEST(PhaseListsTest, DrawingAsksEachInstanceForItsDrawEventAtItsTurn)
{
    const struct {
        const char* what;
        std::string change;
        Lines first, second;
    } cases[] = {
        {"a later instance's event added", "object_event_add(oc, ev_draw, 0, 'harness_trace(\"oc\")')",
         {"oa", "ob", "oc", "od"}, {"oa", "ob", "oc", "od"}},
        {"the drawing instance's own event cleared", "object_event_clear(ob, ev_draw, 0)", {"oa", "ob", "od"},
         {"oa", "od"}},
        {"an earlier instance's event cleared", "object_event_clear(oa, ev_draw, 0)", {"oa", "ob", "od"},
         {"ob", "od"}},
        {"a later instance given a parent with the event", "object_set_parent(oc, op)", {"oa", "ob", "oc", "od"},
         {"oa", "ob", "oc", "od"}},
    };
    for (const auto& c : cases) {
        GameHarness h;
        GameDescription& g = h.Game();
        const std::string draw = "harness_trace(object_get_name(object_index))";
        const int32_t depths[] = {40, 30, 20, 10};
        for (int o = 0; o < 4; ++o) {
            std::string code = draw;
            if (o == 1)
                code += "; if (global.steps == 1 && global.done == 0) { global.done = 1; " + c.change + " }";
            std::vector<REventCode> events;
            if (o != 2)
                events.push_back({kEventDraw, 0, code});
            AddObject(g, kNames[o], events);
            g.world.objects.Get(o)->o_depth = depths[o];
        }
        AddObject(g, "op", {{kEventDraw, 0, draw}});
        AddObject(g, "counter", {{kEventStep, kStepBegin, "global.steps += 1"}});
        CRoom room = MakeRoom(30, false, "global.done = 0; global.steps = 0");
        for (int o : {0, 1, 2, 3, 5})
            Writer_PlaceInstance(room, 0, 0, o, 100001 + o);
        g.world.lastInstanceId = 100006;
        g.world.AddRoom("room", std::move(room));
        ASSERT_TRUE(h.Load()) << h.LoadMessages();
        // The room's first frame is drawn as it is entered.
        h.Start();
        h.ClearTrace();
        h.Step(1);
        EXPECT_EQ(h.Trace(), c.first) << c.what;
        h.ClearTrace();
        h.Step(1);
        EXPECT_EQ(h.Trace(), c.second) << c.what;
    }
}

}  // namespace
}  // namespace bvtest
