// The event phases of the step: triggers and step events, time lines, alarms, outside
// and boundary events, collisions.
#include "runner/StepEvents.h"

#include <utility>

#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Interpreter.h"
#include "tests/events/EventsFixture.h"
#include "world/Action.h"
#include "world/EventDispatch.h"
#include "world/EventState.h"
#include "world/Object.h"
#include "world/Retired.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"
#include "world/World.h"

namespace eventtest {
namespace {

class StepEventsTest : public EventsTest {
protected:
    // A parent whose relative step event is the one code action given, a child that
    // inherits it, an instance of each, then the step events run with another event's
    // identity around them, which must come back afterwards. The parent is returned.
    int32_t RunInheritedRelativeStep(const std::string& code, const std::vector<std::string>& userActions = {})
    {
        const int32_t parent = AddObject();
        const int32_t child = AddObject(parent);
        CEvent* step = Event(parent, kEventStep, kStepNormal);
        step->AddCodeAction(code);
        step->GetAction(0)->act_userelative = true;
        step->GetAction(0)->act_relative = true;
        for (const std::string& action : userActions)
            Event(parent, kEventOther, 10)->AddCodeAction(action);
        Prepare();
        Add(child);
        Add(parent);
        Event_CurrentObject = 7;
        Event_CurrentType = 8;
        Event_CurrentNumber = 9;
        Handle_Step(kStepNormal);
        EXPECT_EQ(Event_CurrentObject, 7);
        EXPECT_EQ(Event_CurrentType, 8);
        EXPECT_EQ(Event_CurrentNumber, 9);
        EXPECT_FALSE(Action_Relative);
        return parent;
    }
};

std::string Id(const CInstance* i) { return std::to_string(i->i_id); }

TEST_F(StepEventsTest, AnAlarmFiresAfterItsCountOfSteps)
{
    const int32_t obj = AddObject();
    const int32_t deaf = AddObject();
    AddFunction(Event(obj, kEventCreate, 0), "alarm_set", {"0", "1"});
    AddFunction(Event(obj, kEventCreate, 0), "alarm_set", {"5", "3"});
    AddFunction(Event(obj, kEventAlarm, 0), "note", {"'zero'"});
    AddFunction(Event(obj, kEventAlarm, 5), "note", {"'five'"});
    Prepare();
    CInstance* i = Add(obj);
    CInstance* d = Add(deaf);
    d->SetAlarm(0, 2);
    Event_PerformInstance(i, i, kEventCreate, 0);
    std::vector<std::string> steps;
    for (int step = 1; step <= 5; ++step) {
        Log.clear();
        Handle_Alarms();
        steps.push_back(Log);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"zero ", "", "five ", "", ""}));
    // After firing the alarm rests at -1; one whose object has no such event is not counted.
    EXPECT_EQ(i->GetAlarm(0), -1);
    EXPECT_EQ(i->GetAlarm(5), -1);
    EXPECT_EQ(d->GetAlarm(0), 2);
}

// A step event's code finds each instance's own variables, wherever its list holds them,
// and an instance changed into another object runs that object's code on the variables
// it brings along.
TEST_F(StepEventsTest, StepCodeFindsEachInstancesVariablesAcrossAChangeOfObject)
{
    const int32_t a = AddObject();
    const int32_t b = AddObject();
    Event(a, kEventStep, kStepNormal)->AddCodeAction("n += 1; note(n)");
    Event(b, kEventStep, kStepNormal)->AddCodeAction("n += 10; note(n)");
    Prepare();
    CInstance* first = Add(a, 0);
    CInstance* second = Add(a, 100);
    for (auto [instance, text] : {std::pair{first, "n = 0"}, std::pair{second, "k = 0; n = 100"}}) {
        CCode code(text, false);
        RValue result;
        ASSERT_TRUE(code.Compile() && Code_Execute(instance, instance, code, result)) << Code_ErrorMessage;
    }
    Log.clear();
    Handle_Step(kStepNormal);
    Handle_Step(kStepNormal);
    EXPECT_EQ(Log, "1 101 2 102 ");
    first->i_objectindex = b;
    Run_CurrentRoom->RebuildObjectLists();
    Run_CurrentRoom->RebuildObjectListsRecursive();
    Log.clear();
    Handle_Step(kStepNormal);
    EXPECT_EQ(Log, "103 12 ");
}

struct TimeLineCase {
    const char* name;
    double position, speed;
    bool loop;
    std::vector<int32_t> steps;  // moments of the time line
    int stepsRun;
    const char* log;
    double positionAfter;
};

TEST_F(StepEventsTest, TimeLinesRunTheMomentsTheyPass)
{
    const TimeLineCase cases[] = {
        {"forward with looping", 0, 1, true, {0, 1, 2}, 4, "m0 m1 m2 m0 ", 1},
        {"forward without looping", 0, 1, false, {0, 1, 2}, 5, "m0 m1 m2 ", 5},
        {"two moments in one step", 0, 2.5, false, {0, 1, 2, 3}, 1, "m0 m1 m2 ", 2.5},
        {"backward", 5, -2, false, {3, 4, 5, 6}, 1, "m5 m4 ", 3},
        {"backward with looping", 1, -2, true, {0, 1, 4}, 2, "m1 m0 m4 ", 2},
        {"speed 0", 0, 0, true, {0}, 2, "", 0},
    };
    for (const auto& c : cases) {
        TimeLine_ClearAll();
        m_room.ClearInstances();
        auto line = std::make_unique<CTimeLine>();
        for (int32_t s : c.steps) {
            line->AddMoment(s);
            line->GetEvent(line->Find(s))->AddCodeAction("note('m" + std::to_string(s) + "');");
        }
        TimeLines.Append(std::move(line), "t");
        const int32_t obj = AddObject();
        Prepare();
        CInstance* i = Add(obj);
        i->i_timelineindex = 0;
        i->i_timelineposition = c.position;
        i->i_timelinespeed = c.speed;
        i->i_timelineloop = c.loop;
        i->i_timelinerunning = true;
        Log.clear();
        for (int k = 0; k < c.stepsRun; ++k)
            Handle_TimeLines();
        EXPECT_EQ(Log, c.log) << c.name;
        EXPECT_EQ(i->i_timelineposition, c.positionAfter) << c.name;
    }
}

TEST_F(StepEventsTest, TimeLinesThatDoNotRunAreLeftAlone)
{
    auto line = std::make_unique<CTimeLine>();
    line->AddMoment(0);
    line->GetEvent(0)->AddCodeAction("ident();");
    TimeLines.Append(std::move(line), "t");
    TimeLines.Append(std::make_unique<CTimeLine>(), "empty");
    const int32_t obj = AddObject();
    Prepare();
    CInstance* stopped = Add(obj);
    stopped->i_timelineindex = 0;
    CInstance* empty = Add(obj);
    empty->i_timelineindex = 1;
    empty->i_timelinerunning = true;
    CInstance* none = Add(obj);
    none->i_timelineindex = 7;
    none->i_timelinerunning = true;
    CInstance* marked = Add(obj);
    marked->i_timelineindex = 0;
    marked->i_timelinerunning = true;
    marked->i_marked = true;
    CInstance* running = Add(obj);
    running->i_timelineindex = 0;
    running->i_timelinerunning = true;
    Handle_TimeLines();
    // The moment runs as an event of the time-line kind, named by the time line and the step.
    EXPECT_EQ(Log, "0:100000:0:0 ");
    EXPECT_EQ(stopped->i_timelineposition, 0);
    EXPECT_EQ(empty->i_timelineposition, 0);
    EXPECT_EQ(running->i_timelineposition, 1);
}

TEST_F(StepEventsTest, TriggersTestTheirConditionBeforeTheStepEvents)
{
    const struct {
        const char* name;
        const char* condition;
        int32_t moment;
    } triggers[] = {
        {"text", "return '1';", kTriggerMomentStep},
        {"half", "return 0.5;", kTriggerMomentStep},
        {"broken", "return missing_thing;", kTriggerMomentStep},
        {"early", "return 1;", kTriggerMomentBeginStep},
        {"nobody", "return 1;", kTriggerMomentStep},
    };
    const int32_t obj = AddObject();
    for (size_t t = 0; t < std::size(triggers); ++t) {
        Triggers.push_back(std::make_unique<CTrigger>());
        Triggers.back()->i_name = triggers[t].name;
        Triggers.back()->i_condition = triggers[t].condition;
        Triggers.back()->i_moment = triggers[t].moment;
        if (t + 1 < std::size(triggers))
            AddFunction(Event(obj, kEventTrigger, static_cast<int32_t>(t)), "note", {"'" + std::string(triggers[t].name) + "'"});
    }
    AddFunction(Event(obj, kEventStep, kStepNormal), "note", {"'step'"});
    AddFunction(Event(obj, kEventStep, kStepBegin), "note", {"'begin'"});
    Prepare();
    Add(obj);
    Add(obj);
    Handle_Step(kStepNormal);
    // A text never fires, 0.5 does, a failing condition is shown and the next instance tried.
    EXPECT_EQ(Log, "half half step step ");
    EXPECT_EQ(Code_ErrorLast.rfind("ERROR in trigger broken\r\n", 0), 0u) << Code_ErrorLast;
    EXPECT_EQ(Run_PendingCode, kPendingNone);
    Log.clear();
    Handle_Step(kStepBegin);
    EXPECT_EQ(Log, "early early begin begin ");
    Log.clear();
    Handle_Step(kStepEnd);
    EXPECT_EQ(Log, "");
}

TEST_F(StepEventsTest, AnInstanceMadeForALaterObjectStepsInTheSamePhase)
{
    const int32_t low = AddObject();
    const int32_t spawner = AddObject();
    const int32_t high = AddObject();
    AddFunction(Event(low, kEventStep, 0), "note", {"'low'"});
    AddFunction(Event(spawner, kEventStep, 0), "note", {"'spawner'"});
    AddFunction(Event(spawner, kEventStep, 0), "spawn_once", {std::to_string(low), std::to_string(spawner),
                                                                std::to_string(high)});
    AddFunction(Event(high, kEventStep, 0), "note", {"'high'"});
    Prepare();
    Add(spawner);
    Handle_Step(kStepNormal);
    EXPECT_EQ(Log, "spawner high ");
    Log.clear();
    Handle_Step(kStepNormal);
    EXPECT_EQ(Log, "low spawner spawner high ");
    // Marked instances take no part.
    m_room.GetInstance(0)->i_marked = true;
    Log.clear();
    Handle_Step(kStepNormal);
    EXPECT_EQ(Log, "low spawner high ");
}

TEST_F(StepEventsTest, PositionsPastTheEndOfAShrunkListAreSkipped)
{
    const int32_t before = AddObject();
    const int32_t after = AddObject();
    AddFunction(Event(before, kEventStep, 0), "note", {"'before'"});
    AddFunction(Event(before, kEventStep, 0), "change_all", {std::to_string(after)});
    AddFunction(Event(after, kEventStep, 0), "note", {"'after'"});
    Prepare();
    for (int k = 0; k < 3; ++k)
        Add(before);
    Handle_Step(kStepNormal);
    // The first instance's event empties its object's list; the other two step once,
    // as instances of the later object.
    EXPECT_EQ(Log, "before after after after ");
}

TEST_F(StepEventsTest, OutsideAndBoundaryEventsRunInEveryStep)
{
    const int32_t obj = AddObject();
    const struct {
        int32_t number;
        const char* name;
    } events[] = {{0, "outside"}, {1, "boundary"}, {40, "outside0"}, {41, "outside1"}, {50, "boundary0"}};
    for (const auto& e : events) {
        AddFunction(Event(obj, kEventOther, e.number), "note", {"'" + std::string(e.name) + "'"});
        AddFunction(Event(obj, kEventOther, e.number), "note_x", {});
    }
    Prepare();
    const int sprite = AddSprite(16, 16);
    m_room.r_enableviews = true;
    m_room.r_view[0].visible = true;
    m_room.r_view[0].wview = 320;
    m_room.r_view[0].hview = 240;
    m_room.r_view[1].wview = 10;  // not visible

    const struct {
        const char* name;
        double x;
        bool shaped;
        const char* log;
    } cases[] = {
        {"inside with a sprite", 100, true, ""},
        {"across the left edge", -8, true, "boundary -8 boundary0 -8 "},
        {"left of the room", -20, true, "outside -20 boundary -20 outside0 -20 boundary0 -20 "},
        {"a point on the right edge", 640, false, "outside0 640 boundary0 640 "},
        {"a point past the right edge", 641, false, "outside 641 boundary 641 outside0 641 boundary0 641 "},
        {"in the room, across the view", 310, true, "boundary0 310 "},
    };
    for (const auto& c : cases) {
        m_room.ClearInstances();
        CInstance* i = Add(obj, c.x, 100);
        if (c.shaped)
            i->ChangeSpriteIndex(sprite);
        for (int step = 0; step < 2; ++step) {
            Log.clear();
            Handle_OtherEvents();
            EXPECT_EQ(Log, c.log) << c.name << " in step " << step;
        }
    }
}

struct SolidCase {
    const char* name;
    bool solid;
    double newSpeed;
    const char* log;
    double xAfter;
};

TEST_F(StepEventsTest, ASolidWallPutsTheBallBack)
{
    const SolidCase cases[] = {
        // Put back to 80 before the event, moved by the new speed, kept when clear.
        {"moves clear", true, 2, "80 ", 82},
        // Moved by 10 to 90 it still overlaps, so it goes back to 80.
        {"still overlaps", true, 10, "80 ", 80},
        {"not solid", false, 2, "86 ", 86},
    };
    const int sprite = AddSprite(16, 16);
    for (const auto& c : cases) {
        World_Reset();
        m_room.ClearInstances();
        const int32_t wall = AddObject();
        const int32_t ball = AddObject();
        AddFunction(Event(ball, kEventCollision, wall), "note_x", {});
        AddFunction(Event(ball, kEventCollision, wall), "hspeed_set", {std::to_string(c.newSpeed)});
        Prepare();
        CInstance* w = Add(wall, 100, 0);
        w->ChangeSpriteIndex(sprite);
        w->i_solid = c.solid;
        w->i_xprevious = 100;
        CInstance* b = Add(ball, 86, 0);
        b->ChangeSpriteIndex(sprite);
        b->i_xprevious = 80;
        b->ChangeHspeed(6);
        Handle_Collisions();
        EXPECT_EQ(Log, c.log) << c.name;
        Log.clear();
        EXPECT_EQ(b->i_x, c.xAfter) << c.name;
        EXPECT_EQ(w->i_x, 100) << c.name;
    }
}

TEST_F(StepEventsTest, InstancesOfOneObjectGetTheEventOnceEach)
{
    const int32_t obj = AddObject();
    const int32_t far = AddObject();
    AddFunction(Event(obj, kEventCollision, obj), "who", {});
    AddFunction(Event(far, kEventCollision, obj), "who", {});
    Prepare();
    const int sprite = AddSprite(16, 16);
    CInstance* a = Add(obj, 0, 0);
    CInstance* b = Add(obj, 8, 0);
    CInstance* c = Add(obj, 100, 100);
    CInstance* d = Add(far, 300, 300);
    for (CInstance* i : {a, b, c, d})
        i->ChangeSpriteIndex(sprite);
    Handle_Collisions();
    EXPECT_EQ(Log, Id(a) + ":" + Id(b) + " " + Id(b) + ":" + Id(a) + " ");
}

TEST_F(StepEventsTest, PhasesWithoutARoomDoNothing)
{
    const int32_t obj = AddObject();
    AddFunction(Event(obj, kEventStep, 0), "note", {"'step'"});
    AddFunction(Event(obj, kEventOther, 0), "note", {"'outside'"});
    Prepare();
    Add(obj, -100, -100);
    Run_CurrentRoom = nullptr;
    Handle_Step(kStepNormal);
    Handle_TimeLines();
    Handle_Alarms();
    Handle_OtherEvents();
    Handle_Collisions();
    EXPECT_EQ(Log, "");
}

// Test functions for step events that are one code action each: the instance the test
// names leads, and the others follow what its code did to them and to their event.
CInstance* g_lead = nullptr;

void Fn_Lead(CInstance* self, CInstance*, int32_t, RValue*, RValue& result) { Value_SetReal(result, self == g_lead); }

void Fn_MarkRest(CInstance* self, CInstance*, int32_t, RValue*, RValue&)
{
    for (const auto& instance : Run_CurrentRoom->r_instance)
        if (instance.get() != self)
            instance->i_marked = true;
}

void Fn_Make(CInstance* self, CInstance*, int32_t, RValue*, RValue&)
{
    Run_CurrentRoom->AddInstance(0, 0, self->i_objectindex);
}

// As the game's own event functions do: the running actions are kept until the step
// ends, and the lists are built again.
void Fn_ClearStep(CInstance* self, CInstance*, int32_t, RValue*, RValue&)
{
    CEvent* event = Object_Get(self->i_objectindex)->GetEventDirect(kEventStep, kStepNormal);
    for (auto& action : event->e_actions)
        Retired_Keep(std::move(action));
    event->Clear();
    Object_Lists_Build();
}

void Fn_AddNote(CInstance* self, CInstance*, int32_t, RValue*, RValue&)
{
    CEvent* event = Object_Get(self->i_objectindex)->GetEventDirect(kEventStep, kStepNormal);
    event->AddCodeAction("note('added')");
    (void)event->GetAction(event->Count() - 1)->Compile();
    Object_Lists_Build();
}

void RegisterLeadFunctions()
{
    Function_Register("lead", Fn_Lead, 0);
    Function_Register("mark_rest", Fn_MarkRest, 0);
    Function_Register("make", Fn_Make, 0);
    Function_Register("clear_step", Fn_ClearStep, 0);
    Function_Register("add_note", Fn_AddNote, 0);
}

TEST_F(StepEventsTest, OneCodeActionStepsFollowWhatTheInstancesBeforeThemDid)
{
    struct Case {
        const char* lead;  // what the leading instance's code does
        const char* first;
        const char* second;  // the logs of two steps
    };
    const Case cases[] = {
        {"", "s s s ", "s s s "},
        // Marked instances take no part; one made meanwhile for the same object waits.
        {"mark_rest()", "s ", "s "},
        {"make()", "s s s ", "s s s s "},
        // An emptied event runs nothing more; actions added to it run, for the leading
        // instance too, after its code.
        {"clear_step()", "s ", ""},
        {"add_note()", "s added s added s added ", "s added added s added added s added added "},
        // A pending room change ends the phase.
        {"pend(0)", "s ", "s "},
    };
    RegisterLeadFunctions();
    for (const Case& c : cases) {
        m_room.ClearInstances();
        Object_ClearAll();
        const int32_t obj = AddObject();
        Event(obj, kEventStep, kStepNormal)->AddCodeAction(std::string("note('s'); if (lead()) {") + c.lead + "}");
        Prepare();
        g_lead = Add(obj);
        Add(obj);
        Add(obj);
        std::vector<std::string> logs;
        for (int step = 0; step < 2; ++step) {
            Log.clear();
            Run_PendingCode = kPendingNone;
            Handle_Step(kStepNormal);
            logs.push_back(Log);
        }
        Run_PendingCode = kPendingNone;
        EXPECT_EQ(logs, (std::vector<std::string>{c.first, c.second})) << c.lead << m_stderr;
    }
}

// The instances of one object whose step is one code action run it one after another,
// each run on its own: its locals start unset, and an error, an exit or a with in the one
// before leaves it as any run starts.
TEST_F(StepEventsTest, OneCodeActionStepsOfOneObjectRunEachAsIfAlone)
{
    struct Case {
        const char* code;
        const char* log;  // of one step
    };
    const Case cases[] = {
        // Reading a local that this run did not set is an error, whatever the run before set.
        {"var t; if (lead()) t = 1; note('s'); note(t)", "s 1 s s "},
        // The values an expression is worked out in: a text in the one before, a real here.
        {"if (lead()) { u = '7'; note(u + 'a') } else note(lead() + 2)", "7a 2 2 "},
        {"if (lead()) note(lead() + 2) else { u = '7'; note(u + 'a') }", "3 7a 7a "},
        {"note('s'); if (lead()) x = undefined_thing; note('t')", "s s t s t "},
        {"note('s'); if (lead()) exit; note('t')", "s s t s t "},
        {"if (lead()) with (all) exit; note('s')", "s s "},
        {"with (all) note('w'); note('s')", "w w w s w w w s w w w s "},
    };
    RegisterLeadFunctions();
    for (const Case& c : cases) {
        m_room.ClearInstances();
        Object_ClearAll();
        const int32_t obj = AddObject();
        Event(obj, kEventStep, kStepNormal)->AddCodeAction(c.code);
        Prepare();
        g_lead = Add(obj);
        Add(obj);
        Add(obj);
        for (int step = 0; step < 2; ++step) {
            Log.clear();
            Handle_Step(kStepNormal);
            EXPECT_EQ(Log, c.log) << c.code;
        }
        EXPECT_FALSE(Code_ErrorFlag) << c.code;
        EXPECT_EQ(Code_RunDepth(), 0) << c.code;
    }
}

// A code action inherited from the parent runs as the parent's event, under its own
// relative flag; the event before comes back afterwards.
TEST_F(StepEventsTest, OneCodeActionStepsRunAsTheirEvent)
{
    const int32_t parent = RunInheritedRelativeStep("ident(); note_relative()");
    const std::string ident =
        std::to_string(parent) + ":" + std::to_string(kEventStep) + ":" + std::to_string(kStepNormal) + ":0 relative ";
    EXPECT_EQ(Log, ident + ident);
}

// An event nested in one instance's step code leaves the next instance's step as it found
// it: the step's identity, action index and relative flag, then the event before.
TEST_F(StepEventsTest, OneCodeActionStepsAfterANestedEventRunAsTheirEventAgain)
{
    const int32_t parent = RunInheritedRelativeStep("ident(); note_relative(); user(0); ident(); note_relative()",
                                                    {"note_relative()", "ident()"});
    const std::string p = std::to_string(parent) + ":";
    const std::string stepIdent = p + std::to_string(kEventStep) + ":" + std::to_string(kStepNormal);
    // After the nested event its last action's index stands until the step's list moves on.
    const std::string one =
        stepIdent + ":0 relative absolute " + p + std::to_string(kEventOther) + ":10:1 " + stepIdent + ":1 relative ";
    EXPECT_EQ(Log, one + one);
}

}  // namespace
}  // namespace eventtest
