/*
 * Plays a whole game inside the test process by driving the runner's global entry points, with the
 * clock, the frame hook and a few script functions replaced by ones that work on one global state.
 * A load resets every subsystem, puts those replacements in, hands the bytes to the runner and
 * prepares the code. Starting and stepping then both go through Game_Run, and the readers look at
 * the runner's globals or at the recorded state. That state belongs to the process, so creating,
 * loading or destroying a second harness wipes what the first one had.
 */
#include "tests/support/GameHarness.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "builtins/data_structures/DataStructures.h"
#include "graphics/Background.h"
#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "graphics/Sprite.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "runner/Game.h"
#include "runner/GameData.h"
#include "runner/Preparation.h"
#include "runner/RoomChange.h"
#include "runner/Runner.h"
#include "runner/Startup.h"
#include "runner/WorldHooks.h"
#include "script/BuiltinVariable.h"
#include "script/Constant.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Language.h"
#include "script/Script.h"
#include "script/ScriptReset.h"
#include "script/Variable.h"
#include "script/VariableName.h"
#include "tests/support/Harness.h"
#include "world/EventDispatch.h"
#include "world/InputEvents.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Timer.h"
#include "world/Trigger.h"
#include "world/World.h"

namespace bvtest {

namespace {

// What the harness keeps while a game plays; the game's state is global, so is this.
// A reset assigns a fresh one.
struct RHarnessState {
    FakeClock clock;
    std::vector<std::string> trace;
    int framesPresented = 0;
    std::vector<platform::Image> frames;
    bool readFrames = false;
    // Null unless StartGraphics made one; KeepFrames tests it to tell a run with graphics from one
    // without.
    std::unique_ptr<platform::Window> window;
};
RHarnessState g_harness;

int64_t Fake_Now() { return g_harness.clock.now; }
void Fake_Sleep(int64_t us)
{
    // A sleep of zero or less neither moves the clock nor counts as slept.
    if (us > 0) {
        g_harness.clock.now += us;
        g_harness.clock.slept += us;
    }
}
void Fake_Pump()
{
    // Each turn has to advance the time, or a loop that spins until a given moment would never
    // leave: at the default step of 1, a gap of 500 microseconds takes 500 turns.
    g_harness.clock.now += g_harness.clock.pumpStep;
    ++g_harness.clock.pumps;
}

void OnFramePresent()
{
    // Counted before the check below, so frames are counted without graphics too.
    ++g_harness.framesPresented;
    if (!g_harness.readFrames)
        return;
    platform::Image picture;
    // A failed read keeps no picture, so Frames() can be shorter than FramesPresented().
    if (GR_D3D_Read_Screen(picture))
        g_harness.frames.push_back(std::move(picture));
}

std::string TraceText(const RValue& v)
{
    if (v.kind == kValueString)
        return v.str;
    double whole;
    // Whole numbers print in full: 1234567 gives "1234567", where %g would give "1.23457e+06", and
    // 2.5 goes on to %g. The bound keeps the cast in range and sends infinities to %g; NaN fails
    // the first test.
    if (std::modf(v.val, &whole) == 0.0 && std::fabs(v.val) < 1e15)
        return std::to_string(static_cast<long long>(whole));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v.val);
    return buffer;
}

void Harness_Trace(CInstance*, CInstance*, int32_t argc, RValue* args, RValue&)
{
    std::string line;
    // The blank goes before every argument but the first; a call without arguments traces an empty
    // line.
    for (int32_t i = 0; i < argc; ++i)
        line += (i ? " " : "") + TraceText(args[i]);
    g_harness.trace.push_back(line);
}

void Harness_Now(CInstance*, CInstance*, int32_t, RValue*, RValue& result)
{
    Value_SetReal(result, static_cast<double>(Timer_Microseconds()));
}

void Harness_Spend(CInstance*, CInstance*, int32_t, RValue* args, RValue&)
{
    // Rounded to whole microseconds, so 2.5 spends 3 and 0.4 spends nothing. The time is not added
    // to slept.
    if (args[0].val > 0)
        g_harness.clock.now += static_cast<int64_t>(std::llround(args[0].val));
}

void Harness_Alarm(CInstance* self, CInstance*, int32_t, RValue* args, RValue&)
{
    if (self)
        self->SetAlarm(static_cast<int>(std::lround(args[0].val)), static_cast<int32_t>(std::lround(args[1].val)));
}

void Harness_X(CInstance* self, CInstance*, int32_t, RValue*, RValue& result)
{
    if (self)
        Value_SetReal(result, self->i_x);
}

// Marks self for removal, as destroying an instance does, without its destroy event.
void Harness_Remove(CInstance* self, CInstance*, int32_t, RValue*, RValue&)
{
    if (self)
        self->i_marked = true;
}

void Harness_Pending(CInstance*, CInstance*, int32_t, RValue* args, RValue&)
{
    Run_PendingCode = static_cast<int32_t>(std::lround(args[0].val));
}

struct RHarnessFunction {
    const char* name;
    TRoutine routine;
    int32_t argc;
};
// The routines with a fixed count index args without looking at argc, so the count here must cover
// what they read.
constexpr RHarnessFunction kHarnessFunctions[] = {
    {"harness_trace", Harness_Trace, kAnyArgumentCount},
    {"harness_now", Harness_Now, 0},
    {"harness_spend", Harness_Spend, 1},
    {"harness_alarm", Harness_Alarm, 2},
    {"harness_x", Harness_X, 0},
    {"harness_remove", Harness_Remove, 0},
    {"harness_pending", Harness_Pending, 1},
};

bool StartGraphics()
{
    g_harness.window = platform::Window::Create("harness", true);
    if (!g_harness.window)
        return false;
    // The runner's own graphics start-up, on this window instead of the main form.
    Window_SetForm(g_harness.window.get());
    if (!Init_Graphics())
        return false;
    g_harness.readFrames = true;
    return true;
}

}  // namespace

GameHarness::GameHarness(HarnessOptions options) : m_options(options) { Reset(); }

GameHarness::~GameHarness() { Reset(); }

// The clock and the frame hook go in after the runner's modules are set up, so they replace
// whatever that set-up put there.
void GameHarness::InitModules()
{
    Startup_InitModules();
    for (const RHarnessFunction& f : kHarnessFunctions)
        Function_Register(f.name, f.routine, f.argc);
    ErrorReport_SetHeadlessIgnore(m_options.ignoreErrors);
    RTimerClock clock;
    clock.Now = Fake_Now;
    clock.Sleep = Fake_Sleep;
    clock.Pump = Fake_Pump;
    Timer_SetClock(clock);
    Game_SetFramePresentHook(OnFramePresent);
}

bool GameHarness::Load() { return LoadBytes(GameWriter_Pack(FakeRunnerBytes(), m_game)); }

bool GameHarness::LoadBytes(const std::vector<uint8_t>& bytes)
{
    Reset();
    // Lets the same harness play again: the next Start or Step begins the newly loaded game.
    m_started = false;
    InitModules();
    // The capture must end on every path, which is why failures below pass through ok instead of
    // returning early.
    testing::internal::CaptureStderr();
    bool ok = Runner_LoadGameBytes(bytes) && Runner_PrepareCode();
    if (ok && m_options.graphics)
        ok = StartGraphics();
    // Comes after StartGraphics because it takes the window, which is null when the game runs
    // without graphics.
    if (ok)
        IO_Init(g_harness.window.get());
    m_loadMessages = testing::internal::GetCapturedStderr();
    return ok;
}

void GameHarness::Start()
{
    // A second call does nothing, even after the game has ended; only another load allows a new
    // start.
    if (m_started)
        return;
    m_started = true;
    Game_Run(0);
}

void GameHarness::Step(int n)
{
    // The game may end while it starts, and then no step runs. Step(0) on a fresh game only starts
    // it.
    if (!m_started) {
        Start();
        if (!Run_Running)
            return;
    }
    if (Run_Running && n > 0)
        Game_Run(n);
}

bool GameHarness::Running() const { return Run_Running; }

FakeClock& GameHarness::Clock() { return g_harness.clock; }

bool GameHarness::InjectKey(int32_t vk, bool down, bool repeat) { return platform::Input_InjectKey(vk, down, repeat); }
bool GameHarness::InjectText(const std::string& utf8) { return platform::Input_InjectText(utf8); }
bool GameHarness::InjectMouseMove(int x, int y) { return platform::Input_InjectMouseMove(x, y); }
bool GameHarness::InjectMouseButton(int button, bool down) { return platform::Input_InjectMouseButton(button, down); }
bool GameHarness::InjectWheel(int clicks) { return platform::Input_InjectWheel(clicks); }
bool GameHarness::InjectClose() { return platform::Input_InjectClose(); }

std::vector<CInstance*> GameHarness::Instances() const
{
    std::vector<CInstance*> list;
    if (Run_CurrentRoom)
        for (int i = 0; i < Run_CurrentRoom->r_numb(); ++i)
            list.push_back(Run_CurrentRoom->GetInstance(i));
    return list;
}

std::vector<CInstance*> GameHarness::InstancesOf(int32_t object) const
{
    std::vector<CInstance*> list;
    // The index is compared exactly, so instances of child objects are not included.
    for (CInstance* instance : Instances())
        if (instance->i_objectindex == object)
            list.push_back(instance);
    return list;
}

CInstance* GameHarness::InstanceById(int32_t id) const
{
    for (CInstance* instance : Instances())
        if (instance->i_id == id)
            return instance;
    return nullptr;
}

RValue GameHarness::Global(const std::string& name) const
{
    RValue value;
    // A global that was never set reads as a fresh value: tests ask for those too.
    (void)GlobalVariable_Get(UserVariable_FindOrAdd(name), 0, value);
    return value;
}

RValue GameHarness::Variable(const CInstance* instance, const std::string& name) const
{
    RValue value;
    if (instance)
        instance->i_vars.GetVar(UserVariable_FindOrAdd(name), 0, value);
    return value;
}

double GameHarness::Real(const CInstance* instance, const std::string& name) const
{
    RValue value;
    // NaN equals nothing, so a test comparing a missing variable with 0 fails instead of passing
    // by chance.
    if (!instance || !instance->i_vars.GetVar(UserVariable_FindOrAdd(name), 0, value) || value.kind != kValueReal)
        return std::numeric_limits<double>::quiet_NaN();
    return value.val;
}

const std::vector<std::string>& GameHarness::Trace() const { return g_harness.trace; }
void GameHarness::ClearTrace() { g_harness.trace.clear(); }
std::vector<std::string> GameHarness::Errors() const { return ErrorForm_Memo; }
std::string GameHarness::LastError() const { return Code_ErrorLast; }
int GameHarness::FramesPresented() const { return g_harness.framesPresented; }
const std::vector<platform::Image>& GameHarness::Frames() const { return g_harness.frames; }
// Without a window there is no screen to read, so asking to keep frames then has no effect.
void GameHarness::KeepFrames(bool keep) { g_harness.readFrames = keep && g_harness.window; }

void GameHarness::Reset()
{
    Runner_ResetAll();
    // The device and the game window let go of the harness's window before it goes.
    if (g_harness.window) {
        GR_D3D_ResetState();
        Window_Reset();
    }
    // Assigned in place, so references from Clock(), Trace() and Frames() stay valid but start
    // over: time 0, empty lists. The old window is destroyed here.
    g_harness = RHarnessState();
}

}  // namespace bvtest
