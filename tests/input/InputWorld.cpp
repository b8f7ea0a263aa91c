/*
 * Builds a small world inside the test process and records which events run in it. SetUp resets
 * the world, registers note_event and makes m_room the current room. A test then adds sprites and
 * objects, attaches notes with Notes, calls Prepare and works with instances. Noted events run
 * Fn_NoteEvent, which appends to the shared Log, so a test can compare order and ids as one
 * string.
 */
#include "tests/input/InputWorld.h"

#include <memory>

#include "graphics/Sprite.h"
#include "runner/WorldHooks.h"
#include "script/CodeWorld.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Language.h"
#include "script/Script.h"
#include "tests/support/WorldReset.h"
#include "world/Action.h"
#include "world/EventDispatch.h"
#include "world/EventState.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/RunState.h"
#include "world/World.h"

namespace inputtest {

std::string Log;

namespace {

void Fn_NoteEvent(CInstance* self, CInstance*, int32_t, RValue*, RValue&)
{
    // An event run without a self is logged with the id -4.
    Log += std::to_string(Event_CurrentType) + ":" + std::to_string(Event_CurrentNumber) + ":" +
           std::to_string(self ? self->i_id : -4) + " ";
}

void ResetWorld()
{
    bvtest::World_ResetForTests();
}

}  // namespace

void InputWorldTest::SetUp()
{
    ResetWorld();
    Log.clear();
    Function_Register("note_event", Fn_NoteEvent, 0);
    World_InstallHooks();
    ErrorReport_SetHeadlessIgnore(true);
    Run_CurrentRoom = &m_room;
    // Instance_Create hands out the number after this one, here 100001.
    Run_LastInstanceId = 100000;
    testing::internal::CaptureStderr();
}

void InputWorldTest::TearDown()
{
    // Ends the capture begun in SetUp, before the reset can add output of its own.
    m_stderr = testing::internal::GetCapturedStderr();
    m_room.Clear();
    ResetWorld();
}

int32_t InputWorldTest::AddObject(int32_t parent, int32_t sprite, bool solid)
{
    const int32_t index = Object_Add();
    CObject* o = Object_Get(index);
    o->o_parent = parent;
    o->o_spriteindex = sprite;
    o->o_solid = solid;
    return index;
}

void InputWorldTest::Notes(int32_t object, int32_t kind, int32_t number)
{
    auto action = std::make_unique<CAction>(kActionNormal);
    action->act_exetype = kActionExecuteFunction;
    // The name is resolved to an id here, so note_event must already be registered.
    action->act_functionid = Action_ResolveFunction("note_event");
    Object_Get(object)->CreateEvent(kind, number)->AddAction(std::move(action));
}

void InputWorldTest::Prepare()
{
    ASSERT_TRUE(Object_CompileAll()) << Code_ErrorLast;
    EventState_Reset();
    Object_Lists_Build();
}

CInstance* InputWorldTest::Add(int32_t object, double x, double y) { return m_room.AddInstance(x, y, object); }

int InputWorldTest::AddSprite(int w, int h, int xorig, int yorig, int kind)
{
    auto s = std::make_unique<CSprite>();
    s->i_bitmap.emplace_back(w, h, TColor32{255, 255, 255, 255});
    // One texture entry for the one bitmap above.
    s->i_tex.assign(1, -1);
    s->i_xorig = xorig;
    s->i_yorig = yorig;
    s->ComputeMask(false, kBoxFull, {}, kind, 0);
    return Sprite_Append(std::move(s), "s" + std::to_string(Sprite_Count()));
}

}  // namespace inputtest
