/*
 * Builds a small world in process for the event tests and gives its actions built-in functions
 * whose effects can be read back from Log. SetUp resets the world, registers those functions and
 * makes m_room the current room; a test then creates objects, fills their events and calls
 * Prepare, which compiles them before it builds the event lists. AddFunction resolves a name at
 * once, so a function has to be registered before an action can call it. What a test adds after
 * Prepare reaches the lists only with another build.
 */
#include "tests/events/EventsFixture.h"

#include <cstdio>

#include "core/Numeric.h"
#include "graphics/Sprite.h"
#include "runner/WorldHooks.h"
#include "script/CodeWorld.h"
#include "script/ConstantTable.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Language.h"
#include "script/Script.h"
#include "tests/support/WorldReset.h"
#include "world/EventDispatch.h"
#include "world/EventState.h"
#include "world/Object.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"
#include "world/World.h"

namespace eventtest {

std::string Log;

namespace {

// A number is written with %g, which keeps six significant digits: 3.0 gives "3", 0.5 gives "0.5"
// and 1234567 gives "1.23457e+06".
std::string Text(const RValue& v)
{
    if (v.kind == kValueString)
        return v.str;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v.val);
    return buffer;
}

void Add(const std::string& text) { Log += text + " "; }

void Fn_Note(CInstance*, CInstance*, int32_t argc, RValue* args, RValue&)
{
    std::string text;
    for (int32_t i = 0; i < argc; ++i)
        text += (i ? "," : "") + Text(args[i]);
    Add(text);
}

void Fn_Ask(CInstance*, CInstance*, int32_t, RValue* args, RValue& result) { result = args[0]; }
void Fn_SelfId(CInstance* self, CInstance*, int32_t, RValue*, RValue& result) { Value_SetReal(result, self->i_id); }
void Fn_Pend(CInstance*, CInstance*, int32_t, RValue* args, RValue&) { Run_PendingCode = Real_RoundToInt32(args[0].val); }

// A null self or other is written as -4, so a call without one still leaves an entry.
void Fn_Who(CInstance* self, CInstance* other, int32_t, RValue*, RValue&)
{
    Add(std::to_string(self ? self->i_id : -4) + ":" + std::to_string(other ? other->i_id : -4));
}

void Fn_Ident(CInstance*, CInstance*, int32_t, RValue*, RValue&)
{
    Add(std::to_string(Event_CurrentObject) + ":" + std::to_string(Event_CurrentType) + ":" +
        std::to_string(Event_CurrentNumber) + ":" + std::to_string(Event_CurrentAction));
}

// Argument 0 performs other event 10, argument 3 performs number 13.
void Fn_User(CInstance* self, CInstance* other, int32_t, RValue* args, RValue&)
{
    Event_PerformInstance(self, other, kEventOther, 10 + Real_RoundToInt32(args[0].val));
}

void Fn_Inherited(CInstance* self, CInstance* other, int32_t, RValue*, RValue&) { Event_PerformInherited(self, other); }

bool g_spawned = false;
// Adds one instance of each object named, the first time only.
void Fn_SpawnOnce(CInstance*, CInstance*, int32_t argc, RValue* args, RValue&)
{
    if (g_spawned || !Run_CurrentRoom)
        return;
    // Set before the loop, so a call that adding an instance might lead to adds nothing more. A
    // call without a current room returns earlier and does not use up the one time.
    g_spawned = true;
    for (int32_t i = 0; i < argc; ++i)
        Run_CurrentRoom->AddInstance(0, 0, Real_RoundToInt32(args[i].val));
}

// Turns every instance of self's object into the named object, as changing instances does.
void Fn_ChangeAll(CInstance* self, CInstance*, int32_t, RValue* args, RValue&)
{
    // Read before the loop, because self's own index may change on the way; compared with
    // self->i_objectindex, the instances after self would no longer match.
    const int32_t from = self->i_objectindex;
    for (const auto& instance : Run_CurrentRoom->r_instance)
        if (instance->i_objectindex == from)
            instance->i_objectindex = Real_RoundToInt32(args[0].val);
    // The loop writes the index straight into the instances, so the room's object lists have to be
    // built again to follow it.
    Run_CurrentRoom->RebuildObjectLists();
    Run_CurrentRoom->RebuildObjectListsRecursive();
}

void Fn_AlarmSet(CInstance* self, CInstance*, int32_t, RValue* args, RValue&)
{
    self->SetAlarm(Real_RoundToInt32(args[0].val), Real_RoundToInt32(args[1].val));
}

void Fn_HspeedSet(CInstance* self, CInstance*, int32_t, RValue* args, RValue&) { self->ChangeHspeed(args[0].val); }
void Fn_X(CInstance* self, CInstance*, int32_t, RValue*, RValue&) { Add(Text(Value_Real(self->i_x))); }
void Fn_Relative(CInstance*, CInstance*, int32_t, RValue*, RValue&) { Add(Action_Relative ? "relative" : "absolute"); }
void Fn_Arg0(CInstance*, CInstance*, int32_t, RValue*, RValue&) { Add(Text(Code_Arguments[0])); }

// Writes every slot up to kMaxCallArguments and not just the argc passed, so what the unused slots
// hold shows as well; args must have that many entries.
void Fn_Count(CInstance*, CInstance*, int32_t argc, RValue* args, RValue&)
{
    std::string text = std::to_string(argc) + ":";
    for (int32_t i = 0; i < kMaxCallArguments; ++i)
        text += (i ? "," : "") + Text(args[i]);
    Add(text);
}

void RegisterFunctions()
{
    // A fixed count lets a function read args[0] or args[1] without looking at argc.
    Function_Register("note", Fn_Note, kAnyArgumentCount);
    Function_Register("ask", Fn_Ask, 1);
    Function_Register("pend", Fn_Pend, 1);
    Function_Register("self_id", Fn_SelfId, 0);
    Function_Register("who", Fn_Who, 0);
    Function_Register("ident", Fn_Ident, 0);
    Function_Register("user", Fn_User, 1);
    Function_Register("inherited", Fn_Inherited, 0);
    Function_Register("spawn_once", Fn_SpawnOnce, kAnyArgumentCount);
    Function_Register("alarm_set", Fn_AlarmSet, 2);
    Function_Register("change_all", Fn_ChangeAll, 1);
    Function_Register("hspeed_set", Fn_HspeedSet, 1);
    Function_Register("note_x", Fn_X, 0);
    Function_Register("note_relative", Fn_Relative, 0);
    Function_Register("note_argument0", Fn_Arg0, 0);
    Function_Register("note_count", Fn_Count, kAnyArgumentCount);
    Constant_AddReal("self", -1);
    Constant_AddReal("other", -2);
    Constant_AddReal("all", -3);
}

void ResetAll()
{
    bvtest::World_ResetForTests();
}

}  // namespace

void EventsTest::SetUp()
{
    ResetAll();
    Log.clear();
    g_spawned = false;
    RegisterFunctions();
    World_InstallHooks();
    // Non-fatal errors are answered with Ignore, as a player would to go on.
    ErrorReport_SetHeadlessIgnore(true);
    Run_CurrentRoom = &m_room;
    // Stderr is held back until TearDown puts it in m_stderr. GoogleTest allows one such capture
    // at a time, so a test cannot simply begin a second.
    testing::internal::CaptureStderr();
}

void EventsTest::TearDown()
{
    m_stderr = testing::internal::GetCapturedStderr();
    m_room.Clear();
    ResetAll();
}

int32_t EventsTest::AddObject(int32_t parent)
{
    const int32_t index = Object_Add();
    Object_Get(index)->o_parent = parent;
    return index;
}

CEvent* EventsTest::Event(int32_t object, int32_t kind, int32_t number)
{
    return Object_Get(object)->CreateEvent(kind, number);
}

// The arguments are expression source, so text needs quotes of its own: "'a'" passes the string a,
// "1" the number 1. The event takes ownership of the action; the pointer returned lets the caller
// adjust it before Prepare compiles it.
CAction* EventsTest::AddFunction(CEvent* event, const std::string& name, const std::vector<std::string>& args,
                                 int32_t who)
{
    auto action = std::make_unique<CAction>(kActionNormal);
    action->act_exetype = kActionExecuteFunction;
    action->act_functionid = Action_ResolveFunction(name);
    EXPECT_GE(action->act_functionid, 0) << name;
    action->act_useapplyto = true;
    action->act_who = who;
    action->act_argumentcount = static_cast<int32_t>(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        action->act_argtype[i] = kArgumentExpression;
        action->act_argstring[i] = args[i];
    }
    // Taken before the move, which leaves action empty.
    CAction* added = action.get();
    event->AddAction(std::move(action));
    return added;
}

// Each item becomes one action, in table order, and blocks are not checked for balance. The item's
// who counts for Note, Who and Ask; the other kinds ignore it.
void EventsTest::AddItems(CEvent* event, const std::vector<RItem>& items)
{
    for (const RItem& item : items) {
        switch (item.kind) {
        case RItem::Note: AddFunction(event, "note", {item.text}, item.who); break;
        case RItem::Pend: AddFunction(event, "pend", {item.text}); break;
        case RItem::Who: AddFunction(event, "who", {}, item.who); break;
        case RItem::Ask: {
            CAction* a = AddFunction(event, "ask", {item.text}, item.who);
            a->act_isquestion = true;
            a->act_isnot = item.isnot;
            break;
        }
        case RItem::Repeat: {
            auto a = std::make_unique<CAction>(kActionRepeat);
            a->act_argumentcount = 1;
            a->act_argstring[0] = item.text;
            event->AddAction(std::move(a));
            break;
        }
        case RItem::Begin: event->AddAction(std::make_unique<CAction>(kActionBeginBlock)); break;
        case RItem::End: event->AddAction(std::make_unique<CAction>(kActionEndBlock)); break;
        case RItem::Else: event->AddAction(std::make_unique<CAction>(kActionElse)); break;
        case RItem::Exit: event->AddAction(std::make_unique<CAction>(kActionExit)); break;
        }
    }
}

// ASSERT_TRUE leaves only this function: after a failed compile the test itself goes on, with the
// event state not reset and the lists not built.
void EventsTest::Prepare()
{
    ASSERT_TRUE(Object_CompileAll()) << Code_ErrorLast;
    ASSERT_TRUE(TimeLine_CompileAll()) << Code_ErrorLast;
    ASSERT_TRUE(Trigger_PrepareAll()) << Code_ErrorLast;
    EventState_Reset();
    Object_Lists_Build();
}

CInstance* EventsTest::Add(int32_t object, double x, double y) { return m_room.AddInstance(x, y, object); }

// One opaque white frame, with one texture entry to match it. The name comes from the count before
// the append, so the first sprite of an empty world is "s0".
int EventsTest::AddSprite(int w, int h)
{
    auto s = std::make_unique<CSprite>();
    s->i_bitmap.emplace_back(w, h, TColor32{255, 255, 255, 255});
    s->i_tex.assign(1, -1);
    s->ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    return Sprite_Append(std::move(s), "s" + std::to_string(Sprite_Count()));
}

}  // namespace eventtest
