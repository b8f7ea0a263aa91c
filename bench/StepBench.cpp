// The cost of one step of the game loop against the number of instances that have a
// step event (one small code action each), to show how it grows with the count. The
// room is not drawn: this measures the step's own work, not the graphics.
#include <benchmark/benchmark.h>

#include <memory>

#include "builtins/BuiltinVariables.h"
#include "runner/Game.h"
#include "runner/RoomChange.h"
#include "runner/Runner.h"
#include "runner/Startup.h"
#include "runner/StepEvents.h"
#include "runner/WorldHooks.h"
#include "script/BuiltinVariable.h"
#include "script/ScriptReset.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/World.h"

namespace {

// One object with a step event, and one room holding `count` instances of it.
void Game_Build(int count)
{
    Runner_ResetAll();
    Startup_InitModules();
    BuiltinVariable_RegisterRunner();
    World_InstallHooks();
    auto object = std::make_unique<CObject>();
    object->CreateEvent(kEventCreate, 0)->AddCodeAction("n = 0");
    object->CreateEvent(kEventStep, kStepNormal)->AddCodeAction("n += 1");
    Objects.Append(std::move(object), "counter");
    auto room = std::make_unique<CRoom>();
    for (int i = 0; i < count; ++i)
        room->AddInstance(i % 640, (i / 640) % 480, 0);
    Rooms.Append(std::move(room), "room");
    RoomOrder = {0};
    Object_CompileAll();
    Run_AutomaticDraw = false;
    Run_Running = true;
    Game_Start();
}

void Bench_Step(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Game_Build(count);
    for (auto _ : state)
        Game_Step();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["instances"] = count;
    Game_Finish();
    Runner_ResetAll();
}

}  // namespace

BENCHMARK(Bench_Step)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
