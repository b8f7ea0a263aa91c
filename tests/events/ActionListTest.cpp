// The structure of action lists, applies-to, pending codes and the invocation of actions.
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Script.h"
#include "tests/events/EventsFixture.h"
#include "world/EventDispatch.h"
#include "world/EventState.h"
#include "world/Object.h"
#include "world/RunState.h"
#include "world/World.h"

namespace eventtest {
namespace {

using ActionListTest = EventsTest;

// One row of the table below: the items become the actions of one step event in this order, and
// `log` is all that running it may write. A note that runs adds its text and a space, so
// {Note("a"), Note("b")} gives "a b " with the space at the end.
struct ListCase {
    const char* name;
    std::vector<RItem> items;
    const char* log;
};

// Each case gets an object and an instance of its own, runs the step event once and compares the
// log, so the order of the notes shows which items ran, how often, and which were skipped.
TEST_F(ActionListTest, TheListRunsWithItsStructure)
{
    // A repeat, a question or an else governs exactly the next item, where a whole Begin to End
    // block counts as one item. A repeat count is rounded to the nearest whole number with halves
    // going to the even one, so 2.5 gives 2 passes and 3.5 gives 4; zero or less skips the item.
    // In "skipped question takes its item along" the skipped Ask("1") carries Note("a") with it,
    // so only "b " is left.
    const ListCase cases[] = {
        {"plain", {Note("a"), Note("b")}, "a b "},
        {"exit ends the list", {Note("a"), Exit(), Note("b")}, "a "},
        {"exit inside a repeat ends the event", {Repeat("3"), Begin(), Note("a"), Exit(), End(), Note("b")}, "a "},
        {"repeat 2.5 runs twice", {Repeat("2.5"), Note("x"), Note("y")}, "x x y "},
        {"repeat 3.5 runs four times", {Repeat("3.5"), Note("x"), Note("y")}, "x x x x y "},
        {"repeat of an expression", {Repeat("1 + 1"), Note("x")}, "x x "},
        {"repeat 0 skips its item", {Repeat("0"), Note("x"), Note("y")}, "y "},
        {"repeat -2 skips a block", {Repeat("-2"), Begin(), Note("x"), Note("z"), End(), Note("y")}, "y "},
        {"true question runs its item", {Ask("1"), Note("a"), Note("b")}, "a b "},
        {"false question skips its item", {Ask("0"), Note("a"), Note("b")}, "b "},
        {"0.5 is true", {Ask("0.5"), Note("a")}, "a "},
        {"a text answers false", {Ask("'yes'"), Note("a")}, ""},
        {"negated question", {Ask("1", -1, true), Note("a"), Note("b")}, "b "},
        {"true question skips the else", {Ask("1"), Note("a"), Else(), Note("b"), Note("c")}, "a c "},
        {"false question takes the else", {Ask("0"), Note("a"), Else(), Note("b"), Note("c")}, "b c "},
        {"false question skips a block", {Ask("0"), Begin(), Note("a"), Ask("1"), Note("b"), End(), Note("c")}, "c "},
        {"nested blocks", {Begin(), Note("a"), Begin(), Note("b"), End(), Note("c"), End(), Note("d")}, "a b c d "},
        {"a block without its end runs to the end", {Begin(), Note("a"), Note("b")}, "a b "},
        {"skipped question takes its item along", {Ask("0"), Ask("1"), Note("a"), Note("b")}, "b "},
        // The else binds to whichever question runs it.
        {"A false: the else is A's", {Ask("0"), Ask("1"), Note("X"), Else(), Note("Y")}, "Y "},
        {"A true, B false: the else is B's", {Ask("1"), Ask("0"), Note("X"), Else(), Note("Y")}, "Y "},
        {"A true, B true", {Ask("1"), Ask("1"), Note("X"), Else(), Note("Y")}, "X "},
        {"a stray else does nothing", {Note("a"), Else(), Note("b")}, "a b "},
        {"a question last in the list", {Note("a"), Ask("1")}, "a "},
    };
    for (const auto& c : cases) {
        // The world and the room's instances are cleared separately, so that no object or instance
        // of the case before is there when this one adds its own.
        World_Reset();
        m_room.ClearInstances();
        const int32_t obj = AddObject();
        AddItems(Event(obj, kEventStep, 0), c.items);
        Prepare();
        CInstance* self = Add(obj);
        Log.clear();
        Event_PerformInstance(self, self, kEventStep, 0);
        EXPECT_EQ(Log, c.log) << c.name;
    }
}

// A question applied to an object is true unless some instance answers false, so one that reaches
// no instance is true whatever its expression says.
TEST_F(ActionListTest, QuestionsOnAnObjectAskEveryInstance)
{
    const int32_t obj = AddObject();
    const int32_t none = AddObject();
    const int32_t some = AddObject();
    // The event is made before Prepare but stays empty; each case fills it later, because its text
    // may need the id of an instance that exists only after Prepare.
    Event(obj, kEventStep, 0);
    Prepare();
    CInstance* self = Add(obj);
    CInstance* first = Add(some);
    Add(some);
    const struct {
        const char* name;
        std::vector<RItem> items;
        const char* log;
    } cases[] = {
        {"no instances answer true", {Ask("0", none), Note("a")}, "a "},
        {"all answer true", {Ask("1", some), Note("a")}, "a "},
        {"one false is enough", {Ask("self_id() == " + std::to_string(first->i_id), some), Note("a")}, ""},
        {"an applies-to that names nothing asks nothing", {Ask("0", 77), Note("a")}, "a "},
    };
    for (const auto& c : cases) {
        CEvent* event = Event(obj, kEventStep, 0);
        // The same event serves all the cases, so the old actions go first. Prepare has already
        // run, so the new ones must be compiled here before the event is performed.
        event->e_actions.clear();
        AddItems(event, c.items);
        ASSERT_TRUE(event->Compile()) << c.name;
        Log.clear();
        Event_PerformInstance(self, self, kEventStep, 0);
        EXPECT_EQ(Log, c.log) << c.name;
    }
}

TEST_F(ActionListTest, AppliesToSelfOtherOrTheInstancesOfAnObject)
{
    const int32_t parent = AddObject();
    const int32_t child = AddObject(parent);
    const int32_t caller = AddObject();
    // Who writes "self:other " as the action sees them. Applied to -1 it keeps the event's pair,
    // applied to -2 it swaps them, and 999 names no object, so it writes nothing and the list goes
    // on to "end".
    AddItems(Event(caller, kEventOther, 10),
             {Who(-1), Who(-2), Who(parent), Who(child), Who(999), Note("end")});
    Prepare();
    CInstance* self = Add(caller);
    CInstance* other = Add(caller);
    CInstance* p = Add(parent);
    CInstance* c = Add(child);
    // An instance of the parent that is already marked: without the check for marks it would add
    // one more pair to the line for the parent.
    CInstance* gone = Add(parent);
    gone->i_marked = true;
    Event_PerformInstance(self, other, kEventOther, 10);
    const std::string s = std::to_string(self->i_id), o = std::to_string(other->i_id);
    const std::string ps = std::to_string(p->i_id), cs = std::to_string(c->i_id);
    // For an object, each instance (descendants too, marked ones not) is self and the
    // event's other stays other.
    EXPECT_EQ(Log, s + ":" + o + " " + o + ":" + s + " " + ps + ":" + o + " " + cs + ":" + o + " " + cs + ":" + o +
                       " end ");
}

TEST_F(ActionListTest, APendingCodeStopsTheList)
{
    const int32_t obj = AddObject();
    // The note after the pending code must not run, so this event logs "a " alone. In the next one
    // the code is set on the first of five passes, which leaves a single "r ".
    AddItems(Event(obj, kEventStep, 0), {Note("a"), Pend("3"), Note("b")});
    AddItems(Event(obj, kEventStep, 1), {Repeat("5"), Begin(), Note("r"), Pend("-100"), End()});
    AddItems(Event(obj, kEventStep, 2), {Note("c", obj), Pend("-200")});
    AddItems(Event(obj, kEventOther, 10), {Pend("2"), Note("never")});
    Prepare();
    CInstance* i = Add(obj);
    // The second instance is what makes the note applied to the object in step event 2 write "c "
    // twice before the code is set.
    Add(obj);
    const struct {
        int32_t number;
        const char* log;
        int32_t pending;
    } cases[] = {
        {0, "a ", 3},
        {1, "r ", -100},
        {2, "c c ", -200},
    };
    for (const auto& c : cases) {
        // The code left by the case before has to go first, or the event would not start at all
        // and the log would stay empty.
        Run_PendingCode = kPendingNone;
        Log.clear();
        Event_PerformInstance(i, i, kEventStep, c.number);
        EXPECT_EQ(Log, c.log) << c.number;
        EXPECT_EQ(Run_PendingCode, c.pending);
        // While a code is pending no event starts.
        Event_PerformInstance(i, i, kEventStep, 0);
        Event_PerformAll(kEventStep, 0);
        EXPECT_EQ(Log, c.log) << c.number;
    }
    // Applied to an object, the instances after the one that set the code are not reached.
    Run_PendingCode = kPendingNone;
    Log.clear();
    Event(obj, kEventStep, 2)->e_actions.clear();
    AddItems(Event(obj, kEventStep, 2), {Repeat("1"), Note("p"), Pend("0")});
    // Actions count from 0 here, so index 2 is the Pend after the repeat and its note. Applying it
    // to the object makes it run through the instances, and the code must stop that walk.
    Event(obj, kEventStep, 2)->GetAction(2)->act_who = obj;
    ASSERT_TRUE(Event(obj, kEventStep, 2)->Compile());
    Event_PerformInstance(i, i, kEventStep, 2);
    EXPECT_EQ(Log, "p ");
    EXPECT_EQ(Run_PendingCode, 0);
}

// Each ident writes object:type:number:action index. The child's list has note at 0, user at 1,
// ident at 2, inherited at 3 and ident at 4, so its own idents end in 2 and 4. The argument 3 of
// user leads to event number 13, where the parent's ident is action 1.
TEST_F(ActionListTest, NestedEventsPutTheOuterIdentityBack)
{
    const int32_t parent = AddObject();
    const int32_t child = AddObject(parent);
    AddFunction(Event(parent, kEventStep, 0), "ident", {});
    AddFunction(Event(child, kEventStep, 0), "note", {"'child'"});
    AddFunction(Event(child, kEventStep, 0), "user", {"3"});
    AddFunction(Event(child, kEventStep, 0), "ident", {});
    AddFunction(Event(child, kEventStep, 0), "inherited", {});
    AddFunction(Event(child, kEventStep, 0), "ident", {});
    AddFunction(Event(parent, kEventOther, 13), "note", {"'user'"});
    AddFunction(Event(parent, kEventOther, 13), "ident", {});
    Prepare();
    CInstance* i = Add(child);
    Event_PerformInstance(i, i, kEventStep, 0);
    const std::string p = std::to_string(parent), c = std::to_string(child);
    // The user event is found in the parent; the inherited step event runs with the
    // parent as the current object; afterwards the child's step event is current again.
    EXPECT_EQ(Log, "child " "user " + p + ":7:13:1 " + c + ":3:0:2 " + p + ":3:0:0 " + c + ":3:0:4 ");
    // Once the outermost event is over, no object or event type is current any more.
    EXPECT_EQ(Event_CurrentObject, -1);
    EXPECT_EQ(Event_CurrentType, -1);
}

TEST_F(ActionListTest, EventsOfObjectsWithoutTheEventDoNothing)
{
    const int32_t obj = AddObject();
    AddFunction(Event(obj, kEventStep, 0), "note", {"'step'"});
    Event(obj, kEventStep, 1);  // an event without actions is no event
    Prepare();
    CInstance* i = Add(obj);
    Event_PerformInstance(i, i, kEventStep, 1);
    Event_PerformInstance(i, i, kEventDraw, 0);
    Event_PerformInstance(nullptr, i, kEventStep, 0);
    // The object is given apart from the instance. Object 55 does not exist and -1 names none, so
    // nothing runs, although the instance's own object does have this event.
    Event_Perform(i, i, 55, kEventStep, 0);
    Event_Perform(i, i, -1, kEventStep, 0);
    EXPECT_EQ(Log, "");
    // The 7 is there to be overwritten: a search that finds nothing must set the output to -1 as
    // well as return null.
    int32_t foundIn = 7;
    EXPECT_EQ(Event_FindInherited(obj, kEventStep, 1, foundIn), nullptr);
    EXPECT_EQ(foundIn, -1);
}

// The list holds a, an instance without the event, a marked one and b, so only a and b write. The
// instance spawned while the event runs would add a third pair if the walk took it in.
TEST_F(ActionListTest, PerformAllVisitsTheActiveListOnce)
{
    const int32_t obj = AddObject();
    const int32_t other = AddObject();
    AddFunction(Event(obj, kEventOther, 4), "who", {});
    AddFunction(Event(obj, kEventOther, 4), "spawn_once", {std::to_string(obj)});
    Prepare();
    CInstance* a = Add(obj);
    Add(other);
    CInstance* marked = Add(obj);
    marked->i_marked = true;
    CInstance* b = Add(obj);
    Event_PerformAll(kEventOther, 4);
    // Each with itself as other; the marked one is left out and the one made meanwhile
    // comes after the count that was taken.
    const std::string as = std::to_string(a->i_id), bs = std::to_string(b->i_id);
    EXPECT_EQ(Log, as + ":" + as + " " + bs + ":" + bs + " ");
    // Without a current room there is no list to walk. The log is not cleared before the second
    // call, so the same text again shows that the call added nothing.
    Run_CurrentRoom = nullptr;
    Event_PerformAll(kEventOther, 4);
    EXPECT_EQ(Log, as + ":" + as + " " + bs + ":" + bs + " ");
}

TEST_F(ActionListTest, EightArgumentsReachTheFunction)
{
    const int32_t obj = AddObject();
    AddFunction(Event(obj, kEventStep, 0), "note_count", {"1", "2", "3", "4", "5", "6", "7", "'eight'"});
    // Arguments are expressions evaluated for the running instance: its id is 100001, so the first
    // one gives 1. The log shows the count and then 16 arguments, and the zeros after "b" prove
    // that nothing of the eight before is left over.
    AddFunction(Event(obj, kEventStep, 0), "note_count", {"self_id() - 100000", "'b'"});
    Prepare();
    CInstance* i = Add(obj);
    Event_PerformInstance(i, i, kEventStep, 0);
    EXPECT_EQ(Log, "8:1,2,3,4,5,6,7,eight,0,0,0,0,0,0,0,0 2:1,b,0,0,0,0,0,0,0,0,0,0,0,0,0,0 ");
}

TEST_F(ActionListTest, RelativeFlagAndCodeArgumentsAreThoseOfTheRunningAction)
{
    const int32_t obj = AddObject();
    CEvent* e = Event(obj, kEventStep, 0);
    CAction* relative = AddFunction(e, "note_relative", {});
    relative->act_userelative = true;
    relative->act_relative = true;
    CAction* offered = AddFunction(e, "note_relative", {});
    // The relative flag counts only together with act_userelative, so this action logs "absolute"
    // where the one before logs "relative".
    offered->act_relative = true;  // set, but the action does not offer the flag
    // A library action that runs code with an argument: the code sees it as argument 0.
    auto code = std::make_unique<CAction>(kActionNormal);
    code->act_exetype = kActionExecuteCode;
    code->act_codestring = "note_argument0(); note_relative();";
    code->act_argumentcount = 1;
    code->act_argstring[0] = "'inner'";
    code->act_userelative = true;
    code->act_relative = true;
    e->AddAction(std::move(code));
    Prepare();
    CInstance* i = Add(obj);
    // This stands for the arguments of a caller. The code action puts "inner" in the same place
    // while it runs, and "outer" must be back afterwards.
    Value_SetString(Code_Arguments[0], "outer");
    Event_PerformInstance(i, i, kEventStep, 0);
    EXPECT_EQ(Log, "relative absolute inner relative ");
    EXPECT_EQ(Code_Arguments[0].str, "outer");
    EXPECT_FALSE(Action_Relative);
}

TEST_F(ActionListTest, FunctionIdsChooseWhatRuns)
{
    const int32_t obj = AddObject();
    Scripts.Append(std::make_unique<CScript>("note('script');"), "fine");
    Scripts.Append(std::make_unique<CScript>("a = b;"), "broken");
    CEvent* e = Event(obj, kEventStep, 0);
    AddFunction(e, "note", {"'first'"});
    // The ids replace the one that AddFunction found for note. The base is the script appended
    // first, base + 1 the broken one, and base + 9 lies past both. The broken script is the third
    // action of the list, and errors count actions from 1, hence "action number 3" below.
    for (int32_t id : {kScriptIdBase, kScriptIdBase + 1, kScriptIdBase + 9, kExtensionIdBase, -1, 99999})
        AddFunction(e, "note", {})->act_functionid = id;
    AddFunction(e, "note", {"'last'"});
    Prepare();
    CInstance* i = Add(obj);
    Event_PerformInstance(i, i, kEventStep, 0);
    // A missing script, extension call or built-in runs nothing; a failing script is
    // shown as an error of the action and the list goes on.
    EXPECT_EQ(Log, "first script last ");
    EXPECT_NE(Code_ErrorLast.find("In script broken:"), std::string::npos) << Code_ErrorLast;
    EXPECT_NE(Code_ErrorLast.find("action number 3"), std::string::npos) << Code_ErrorLast;
    EXPECT_EQ(Run_PendingCode, kPendingNone);
}

TEST_F(ActionListTest, ANestedEventLeavesItsActionIndexBehind)
{
    // Only the event's identity comes back after a nested event: an error later in the
    // same action names the nested event's last action.
    const int32_t obj = AddObject();
    // The script first runs user event 0, which is number 10 of the other events, and then fails
    // on the unknown b.
    Scripts.Append(std::make_unique<CScript>("user(0); a = b;"), "nests");
    CEvent* e = Event(obj, kEventStep, 0);
    AddFunction(e, "note", {"'first'"});
    AddFunction(e, "note", {"'second'"});
    AddFunction(e, "note", {})->act_functionid = kScriptIdBase;
    AddFunction(Event(obj, kEventOther, 10), "note", {"'u1'"});
    AddFunction(Event(obj, kEventOther, 10), "note", {"'u2'"});
    Prepare();
    CInstance* i = Add(obj);
    Event_PerformInstance(i, i, kEventStep, 0);
    EXPECT_EQ(Log, "first second u1 u2 ");
    // The script is the third action of its own list, but the nested event ended on its second
    // action, so the error says 2. The line end in the searched text keeps a longer number such as
    // 20 from matching.
    EXPECT_NE(Code_ErrorLast.find("action number 2\r\n"), std::string::npos) << Code_ErrorLast;
    EXPECT_EQ(Event_CurrentType, -1);
}

TEST_F(ActionListTest, AFatalErrorEndsTheGame)
{
    const int32_t obj = AddObject();
    CEvent* e = Event(obj, kEventStep, 0);
    // The note comes before the failing statement, so "a " is logged and the error then ends this
    // code. The abort is left pending, which keeps the second action from running.
    e->AddCodeAction("note('a'); x = undefined_thing;");
    e->AddCodeAction("note('b');");
    Prepare();
    ErrorReport_SetHeadlessIgnore(false);  // the player answers Abort
    CInstance* i = Add(obj);
    Event_PerformInstance(i, i, kEventStep, 0);
    EXPECT_EQ(Log, "a ");
    EXPECT_EQ(Run_PendingCode, kPendingAbort);
    EXPECT_TRUE(Code_Aborting);
}

}  // namespace
}  // namespace eventtest
