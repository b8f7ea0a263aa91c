/*
 * Puts the global game state into a known condition around each test and gives the tests short
 * ways to reach variables. Run goes through the compiler and the interpreter, while Real, Text and
 * Set look up the id with VarId and call the variable functions directly. Both ways act on the
 * same globals and on the fixture's room, which SetUp makes the current one.
 */
#include "tests/variables/VariablesFixture.h"

#include <memory>

#include "builtins/variables/BuiltinVariables.h"
#include "core/Settings.h"
#include "graphics/Background.h"
#include "graphics/Sprite.h"
#include "runner/WorldHooks.h"
#include "script/BuiltinVariable.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/Constant.h"
#include "script/ErrorReport.h"
#include "script/Interpreter.h"
#include "script/ScriptReset.h"
#include "script/Variable.h"
#include "tests/support/WorldReset.h"
#include "world/Action.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/EventState.h"
#include "world/Object.h"
#include "world/RunState.h"
#include "world/World.h"

namespace vartest {

namespace {

// Runs both before and after a test, so neither leftovers from earlier tests nor this test's own
// changes carry over.
void State_Clear()
{
    bvtest::World_ResetForTests();
    Game_Settings = RGameSettings{};
}

}  // namespace

// Clearing comes first, since the constants, the table and the hooks are then installed on top of
// the cleared state.
void VariablesTest::SetUp()
{
    State_Clear();
    Constant_AddBuiltins();
    BuiltinVariable_RegisterRunner();
    World_InstallHooks();
    ErrorReport_SetHeadlessIgnore(true);
    Run_CurrentRoom = &room;
}

// The instances go while the world they belong to is still set up. The ignore flag is global, so
// it must be switched back for other tests.
void VariablesTest::TearDown()
{
    room.ClearInstances();
    State_Clear();
    ErrorReport_SetHeadlessIgnore(false);
}

CInstance* VariablesTest::Add(double x, double y, int32_t object) { return room.AddInstance(x, y, object); }

int32_t VariablesTest::AddObjectWithCode(int32_t kind, int32_t number, const std::string& code)
{
    int32_t object = Object_Add();
    Object_Get(object)->CreateEvent(kind, number)->AddAction(CAction::CreateCode(code));
    return object;
}

// Call it after the last object is added. A failed assertion leaves only this function, and the
// test itself carries on.
void VariablesTest::Prepare()
{
    ASSERT_TRUE(Object_CompileAll()) << Code_ErrorLast;
    EventState_Reset();
    Object_Lists_Build();
}

int VariablesTest::AddSprite(int w, int h, int xorig, int yorig, int frames)
{
    auto s = std::make_unique<CSprite>();
    for (int i = 0; i < frames; ++i)
        s->i_bitmap.emplace_back(w, h, TColor32{255, 255, 255, 255});
    s->i_tex.assign(static_cast<size_t>(frames), -1);
    s->i_xorig = xorig;
    s->i_yorig = yorig;
    s->ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    // The count is taken before the append, so the first sprite is named "s0".
    return Sprite_Append(std::move(s), "s" + std::to_string(Sprite_Count()));
}

// The same instance serves as self and other. Compile and run failures share one prefix, so only
// the message tells them apart.
std::string VariablesTest::Run(const std::string& text, CInstance* self)
{
    CCode code(text, false);
    if (!code.Compile())
        return "error: " + Code_ErrorMessage;
    RValue result;
    if (!self)
        self = &outsider;
    if (!Code_Run(self, self, code, result))
        return "error: " + Code_ErrorMessage;
    return "";
}

// EXPECT is used because ASSERT needs a void function; a missing name therefore still returns its
// negative id.
int32_t VarId(const std::string& name)
{
    int32_t id = BuiltinVariable_Find(name);
    EXPECT_GE(id, 0) << name;
    return id;
}

// Unlike Run, a null self is passed on as it is, which suits variables that belong to no instance.
double VariablesTest::Real(const std::string& name, CInstance* self, int32_t index)
{
    RValue v;
    EXPECT_TRUE(Instance_GetVariable(self, VarId(name), index, v)) << name;
    EXPECT_EQ(v.kind, kValueReal) << name;
    return v.val;
}

std::string VariablesTest::Text(const std::string& name, CInstance* self, int32_t index)
{
    RValue v;
    EXPECT_TRUE(Instance_GetVariable(self, VarId(name), index, v)) << name;
    EXPECT_EQ(v.kind, kValueString) << name;
    return v.str;
}

// A refused write comes back as false and does not fail the test by itself, so callers must check
// the result.
bool VariablesTest::Set(const std::string& name, const RValue& value, CInstance* self, int32_t index)
{
    return Instance_SetVariable(self, VarId(name), index, value);
}

}  // namespace vartest
