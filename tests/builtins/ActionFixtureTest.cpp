/*
 * Gives the action tests a small world without loading a game. SetUp resets the world and
 * registers the built-ins; a test then adds objects, sprites and event code, calls Prepare to
 * compile them, and places instances in the fixture's own room. Act runs one built-in straight
 * from the function table, while event code can report through the function note, which writes to
 * Notes. Much of this state is global, so it is reset both before and after each test.
 */
#include "tests/builtins/ActionFixtureTest.h"

#include <memory>

#include "builtins/variables/BuiltinVariables.h"
#include "builtins/Random.h"
#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "graphics/Background.h"
#include "graphics/Sprite.h"
#include "runner/WorldHooks.h"
#include "script/BuiltinVariable.h"
#include "script/CodeError.h"
#include "script/CodeWorld.h"
#include "script/Constant.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Language.h"
#include "script/Script.h"
#include "script/Variable.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/support/WorldReset.h"
#include "world/Action.h"
#include "world/EventDispatch.h"
#include "world/EventState.h"
#include "world/InputEvents.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/RunState.h"
#include "world/World.h"

namespace actiontest {

std::string Notes;

namespace {

bool g_savedDisplayErrors = true;

// Strings are added as they are and numbers rounded to integers, each followed by a space:
// note("a", 2) adds "a 2 ", trailing space included.
void Fn_Note(CInstance*, CInstance*, int32_t argc, RValue* args, RValue&)
{
    for (int32_t i = 0; i < argc; ++i)
        Notes += (args[i].kind == kValueString ? args[i].str : std::to_string(Real_RoundToInt32(args[i].val))) + " ";
}

void ResetWorld()
{
    bvtest::World_ResetForTests();
    Builtins_ResetAll();
    bvtest::ClearError();
}

}  // namespace

void ActionTest::SetUp()
{
    ResetWorld();
    g_savedDisplayErrors = Game_Settings.DisplayErrors;
    Game_Settings.DisplayErrors = false;
    Notes.clear();
    Builtins_RegisterAll();
    Function_Register("note", Fn_Note, -1);
    // What the program's start-up makes once: variables, constants, the world's hooks.
    Variable_Init();
    Constant_AddBuiltins();
    BuiltinVariable_RegisterRunner();
    Script_InstallFinder();
    World_InstallHooks();
    CodeWorld_Install(World_CodeWorld());
    ErrorReport_SetHeadlessIgnore(true);
    Run_CurrentRoom = &m_room;
    Run_LastInstanceId = 100000;
}

void ActionTest::TearDown()
{
    // The room lets go of its instances before the world around them is reset.
    m_room.Clear();
    ResetWorld();
    Function_ResetTable();
    Game_Settings.DisplayErrors = g_savedDisplayErrors;
}

int32_t ActionTest::AddObject(int32_t parent, int32_t sprite, bool solid)
{
    const int32_t index = Object_Add();
    CObject* o = Object_Get(index);
    o->o_parent = parent;
    o->o_spriteindex = sprite;
    o->o_solid = solid;
    return index;
}

// Call this before Prepare, which compiles the code added so far.
void ActionTest::AddCode(int32_t object, int32_t kind, int32_t number, const std::string& code)
{
    Object_Get(object)->CreateEvent(kind, number)->AddCodeAction(code);
}

void ActionTest::Prepare()
{
    // On a compile error ASSERT_TRUE leaves only this method: the lists are not built, and the
    // calling test runs on.
    ASSERT_TRUE(Object_CompileAll()) << Code_ErrorLast;
    EventState_Reset();
    Object_Lists_Build();
}

CInstance* ActionTest::Add(int32_t object, double x, double y) { return m_room.AddInstance(x, y, object); }

int ActionTest::AddSprite(int w, int h, int xorig, int yorig)
{
    auto s = std::make_unique<CSprite>();
    s->i_bitmap.emplace_back(w, h, TColor32{255, 255, 255, 255});
    s->i_tex.assign(1, -1);
    s->i_xorig = xorig;
    s->i_yorig = yorig;
    s->ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    // The count is taken before the sprite is appended, so the first sprite in an empty table is
    // named s0.
    return Sprite_Append(std::move(s), "s" + std::to_string(Sprite_Count()));
}

// An unknown name records a failure and returns a default value; a wrong argument count records
// one too, but the routine still runs.
RValue ActionTest::Act(const std::string& name, const std::vector<RValue>& args, CInstance* self, bool relative,
                       CInstance* other)
{
    RValue result;
    int32_t id = -1;
    if (!Function_Resolve(name, id)) {
        ADD_FAILURE() << "no built-in " << name;
        return result;
    }
    const RFunction& f = FunctionTable[static_cast<size_t>(id)];
    EXPECT_EQ(f.f_argnumb, static_cast<int32_t>(args.size())) << name;
    RValue block[kMaxCallArguments];
    for (size_t i = 0; i < args.size() && i < kMaxCallArguments; ++i)
        block[i] = args[i];
    // The relative flag reaches the routine through this global, so the earlier value is put back
    // after the call.
    const bool saved = Action_Relative;
    Action_Relative = relative;
    f.f_routine(self, other ? other : self, static_cast<int32_t>(args.size()), block, result);
    Action_Relative = saved;
    return result;
}

}  // namespace actiontest
