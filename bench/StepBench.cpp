// The cost of one step of the game loop against the number of instances that have a
// step event (one small code action each), to show how it grows with the count. The
// room is not drawn: this measures the step's own work, not the graphics. Beside it, a
// bare C++ loop over the same number of plain records does the field updates the step
// does for such an instance and one call per instance; the run ends with the cost per
// instance of both and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "builtins/variables/BuiltinVariables.h"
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
    if (!Object_CompileAll())
        std::fprintf(stderr, "the bench's object does not compile\n");
    Run_AutomaticDraw = false;
    Run_Running = true;
    Game_Start();
}

// The fastest step seen, per instance count.
std::map<int, double> g_step, g_bare;

void Record(std::map<int, double>& into, int count, std::chrono::steady_clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto it = into.find(count);
    if (it == into.end() || seconds < it->second)
        into[count] = seconds;
}

void Bench_Step(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Game_Build(count);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Game_Step();
        Record(g_step, count, start);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["instances"] = count;
    Game_Finish();
    Runner_ResetAll();
}

// What the step does for one such instance, written out plainly: the previous position
// kept, the step event's one statement as a call, the move by the speed, the animation.
struct RBareInstance {
    double x, y, xprevious, yprevious, hspeed, vspeed, imageindex, imagespeed, n;
};

__attribute__((noinline)) void Bare_StepEvent(RBareInstance& i) { i.n += 1; }

void Bench_Bare(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<RBareInstance> room(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        room[static_cast<size_t>(k)] = {double(k % 640), double((k / 640) % 480), 0, 0, 0, 0, 0, 1, 0};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (RBareInstance& i : room) {
            i.xprevious = i.x;
            i.yprevious = i.y;
        }
        for (RBareInstance& i : room)
            Bare_StepEvent(i);
        for (RBareInstance& i : room) {
            i.x += i.hspeed;
            i.y += i.vspeed;
        }
        for (RBareInstance& i : room)
            i.imageindex += i.imagespeed;
        benchmark::DoNotOptimize(room.data());
        benchmark::ClobberMemory();
        Record(g_bare, count, start);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(Bench_Step)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bench_Bare)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-10s %14s %14s %8s\n", "instances", "step (ns/inst)", "bare (ns/inst)", "ratio");
    for (const auto& [count, step] : g_step) {
        if (!g_bare.count(count))
            continue;
        const double a = step * 1e9 / count, b = g_bare[count] * 1e9 / count;
        std::printf("%-10d %14.1f %14.2f %8.1f\n", count, a, b, a / b);
    }
    return 0;
}
