// The interpreter against Lua 5.4 on the same small programs: the same algorithm and the
// same operation count on both sides, set-up outside the timed part. Prints each
// program's time ratio (ours / Lua) and their geometric mean.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "core/Settings.h"
#include "core/VariableList.h"
#include "script/BuiltinVariable.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/CodeWorld.h"
#include "script/Constant.h"
#include "script/ConstantTable.h"
#include "script/Function.h"
#include "script/Interpreter.h"
#include "script/Script.h"
#include "script/ScriptReset.h"

namespace {

// A stand-in world: one object, a room of instances that hold only their variables.
struct RBenchInstance {
    // World_Install numbers these from 100001 upwards; the interpreter gets the value through the
    // InstanceId callback instead of reading it from the pointer it holds.
    int32_t id;
    CVariableList vars;
};
// Holds the instances by unique_ptr so that each one keeps its address while the vector grows; the
// raw pointers handed out as CInstance* stay good as long as no element is removed.
std::vector<std::unique_ptr<RBenchInstance>> g_room;
// No CInstance lies behind the returned pointer. It is only a handle to pass around and turn back
// with AsBench, so anything that reads CInstance members through it would read the wrong memory.
CInstance* AsInstance(RBenchInstance* b) { return reinterpret_cast<CInstance*>(b); }
RBenchInstance* AsBench(const CInstance* i) { return reinterpret_cast<RBenchInstance*>(const_cast<CInstance*>(i)); }

// Connects the interpreter to g_room through callbacks, then fills the room. The callbacks look at
// g_room when they are called, not when they are installed, so the room may still be empty at the
// time of CodeWorld_Install.
void World_Install()
{
    RCodeWorld w;
    w.RoomLive = [] { return true; };
    w.InstanceCount = [] { return static_cast<int32_t>(g_room.size()); };
    w.InstanceAt = [](int32_t k) { return AsInstance(g_room[static_cast<size_t>(k)].get()); };
    // Only object 0 has instances, which is the index the object finder in Language_Setup gives
    // for "obj". The two must agree, or "with (obj)" would find nothing to loop over.
    w.ObjectInstanceCount = [](int32_t o) { return o == 0 ? static_cast<int32_t>(g_room.size()) : 0; };
    // The object index is ignored here because ObjectInstanceCount already reports 0 for every
    // object but 0. Neither index is range-checked, so k must stay below the count.
    w.ObjectInstanceAt = [](int32_t, int32_t k) { return AsInstance(g_room[static_cast<size_t>(k)].get()); };
    w.InstanceId = [](const CInstance* i) { return AsBench(i)->id; };
    w.InstanceGone = [](const CInstance*) { return false; };
    w.InstanceVariables = [](CInstance* i) { return &AsBench(i)->vars; };
    CodeWorld_Install(w);
    // Ids run from 100001 to 101000. The count matches the 1000 tables that Bench_Lua puts in its
    // room, so with_1000 visits as many instances on both sides.
    for (int32_t k = 0; k < 1000; ++k)
        g_room.push_back(std::make_unique<RBenchInstance>(RBenchInstance{100001 + k, {}}));
}

// The three math functions read a[0] as a number without checking its kind or presence; they are
// registered with an argument count of 1.
void Math_Sqrt(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Value_SetReal(r, std::sqrt(a[0].val)); }
void Math_Sin(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Value_SetReal(r, std::sin(a[0].val)); }
void Math_Abs(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Value_SetReal(r, std::fabs(a[0].val)); }

// The index is a template parameter because registration takes a plain function pointer with no
// room for extra data, so each index needs its own instantiation. The value is read from
// Code_Arguments at the time of the call.
template <int N> bool Get_Arg(CInstance*, int32_t, RValue& v)
{
    v = Code_Arguments[N];
    return true;
}

// Builds the language state that the programs run in, starting from a reset. Constants, argument
// variables, native functions, script texts and finders are all put in place before
// Script_CompileAll, since the script texts use names such as argument0 and fib.
void Language_Setup()
{
    Script_ResetAll();
    Game_Settings = RGameSettings{};
    Constant_AddBuiltins();
    Constant_SetResourceFinder(EResourceKind::Object, [](std::string_view n) { return n == "obj" ? 0 : -1; });
    BuiltinVariable_Register("argument0", Get_Arg<0>, nullptr, true);
    BuiltinVariable_Register("argument1", Get_Arg<1>, nullptr, true);
    for (int k = 2; k < 16; ++k)
        BuiltinVariable_Register("argument" + std::to_string(k), Get_Arg<2>, nullptr, true);
    BuiltinVariable_Register("argument", nullptr, nullptr, true);
    Function_Register("sqrt", Math_Sqrt, 1);
    Function_Register("sin", Math_Sin, 1);
    Function_Register("abs", Math_Abs, 1);
    Scripts.Append(std::make_unique<CScript>("if argument0 < 2 return argument0; return fib(argument0 - 1) + fib(argument0 - 2)"), "fib");
    Scripts.Append(std::make_unique<CScript>("return argument0 + argument1"), "add2");
    Script_InstallFinder();
    Constant_SetResourceFinder(EResourceKind::Script, [](std::string_view n) { return Script_Find(n); });
    // A failure here is only printed; set-up carries on and the benchmarks still run.
    if (!Script_CompileAll())
        std::fprintf(stderr, "the bench's scripts do not compile: %s\n", Code_ErrorMessage.c_str());
    World_Install();
}

// One program in both languages. The name also serves as the key in g_ours and g_lua, so it has to
// be unique, or two programs would share one time.
struct RProgram {
    const char* name;
    const char* ours;
    const char* lua;
};

// Every program does its work once per call; both sides count the same operations.
const RProgram kPrograms[] = {
    {"arith_locals", "var i, s; s = 0; i = 0; while i < 100000 { s = s + i * 2 - 1; i += 1 }",
     "local s = 0; local i = 0; while i < 100000 do s = s + i * 2 - 1; i = i + 1 end"},
    {"for_if_else", "var i, a, b; a = 0; b = 0; for (i = 0; i < 100000; i += 1) { if i mod 3 == 0 a += 1 else b += 1 }",
     "local a, b = 0, 0; local i = 0; while i < 100000 do if i % 3 == 0 then a = a + 1 else b = b + 1 end; i = i + 1 end"},
    {"instance_vars", "var i; v = 0; w = 1; for (i = 0; i < 100000; i += 1) { v = v + w }",
     "local self = {v = 0, w = 1}; local i = 0; while i < 100000 do self.v = self.v + self.w; i = i + 1 end"},
    {"with_1000", "repeat 100 { with (obj) { hp += 1 } }",
     "for r = 1, 100 do for k = 1, #room do local inst = room[k]; inst.hp = inst.hp + 1 end end"},
    {"array_1d", "var i, s; s = 0; for (i = 0; i < 10000; i += 1) a[i] = i; for (i = 0; i < 10000; i += 1) s += a[i]",
     "local a = {}; local s = 0; local i = 0; while i < 10000 do a[i] = i; i = i + 1 end; i = 0; while i < 10000 do s = s + a[i]; i = i + 1 end"},
    {"array_2d", "var i, j, s; s = 0; for (i = 0; i < 100; i += 1) for (j = 0; j < 100; j += 1) g[i, j] = i + j; for (i = 0; i < 100; i += 1) for (j = 0; j < 100; j += 1) s += g[i, j]",
     "local g = {}; local s = 0; local i = 0; while i < 100 do g[i] = {}; local j = 0; while j < 100 do g[i][j] = i + j; j = j + 1 end; i = i + 1 end; i = 0; while i < 100 do local j = 0; while j < 100 do s = s + g[i][j]; j = j + 1 end; i = i + 1 end"},
    {"fib_script", "r = fib(18)",
     "local function fib(n) if n < 2 then return n end; return fib(n - 1) + fib(n - 2) end; r = fib(18)"},
    {"script_calls", "var i, s; s = 0; for (i = 0; i < 20000; i += 1) s = add2(s, i)",
     "local function add2(a, b) return a + b end; local s = 0; local i = 0; while i < 20000 do s = add2(s, i); i = i + 1 end"},
    {"math_calls", "var i, s; s = 0; for (i = 0; i < 20000; i += 1) s += sqrt(i) + sin(i) + abs(-i)",
     "local s = 0; local i = 0; local sqrt, sin, abs = math.sqrt, math.sin, math.abs; while i < 20000 do s = s + sqrt(i) + sin(i) + abs(-i); i = i + 1 end"},
    {"strings", "var i, s, n, t; n = 0; for (i = 0; i < 20000; i += 1) { s = 'ab' + 'cd'; if s == 'abcd' n += 1; t = s + 'x'; if t < s n -= 1 }",
     "local n = 0; local i = 0; local ab = 'ab'; while i < 20000 do local s = ab .. 'cd'; if s == 'abcd' then n = n + 1 end; local t = s .. 'x'; if t < s then n = n - 1 end; i = i + 1 end"},
    {"text_build", "var i, s, n; n = 0; s = ''; for (i = 0; i < 5000; i += 1) { s += 'xy'; if s != '' n += 1 }",
     "local s = ''; local n = 0; local i = 0; while i < 5000 do s = s .. 'xy'; if s ~= '' then n = n + 1 end; i = i + 1 end"},
    {"switch_vs_if", "var i, k, s; s = 0; for (i = 0; i < 50000; i += 1) { k = i mod 5; switch (k) { case 0: s += 1; break; case 1: s += 2; break; case 2: s += 3; break; case 3: s += 4; break; default: s += 5 } }",
     "local s = 0; local i = 0; while i < 50000 do local k = i % 5; if k == 0 then s = s + 1 elseif k == 1 then s = s + 2 elseif k == 2 then s = s + 3 elseif k == 3 then s = s + 4 else s = s + 5 end; i = i + 1 end"},
    {"globals", "var i; global.g = 0; for (i = 0; i < 100000; i += 1) global.g += 1",
     "g = 0; local i = 0; while i < 100000 do g = g + 1; i = i + 1 end"},
};

// Fastest run of each program in seconds, one map per side. They are global because the library
// may call a benchmark function several times, and main reads them after the last call.
std::map<std::string, double> g_ours, g_lua;

// Keeps the minimum, which is less disturbed by other load on the machine than a mean. Runs of
// 3.0, 2.5 and 2.8 ms leave 2.5 ms.
void Record(std::map<std::string, double>& into, const std::string& name, double seconds)
{
    auto it = into.find(name);
    if (it == into.end() || seconds < it->second)
        into[name] = seconds;
}

// Compiles the program once, then times only Code_Run. A compile or run error marks the benchmark
// as skipped with the interpreter's message, and a program that never finished a run gets no entry
// in g_ours.
void Bench_Ours(benchmark::State& state, const RProgram* p)
{
    CCode code(p->ours, false);
    if (!code.Compile()) {
        state.SkipWithError(Code_ErrorMessage.c_str());
        return;
    }
    RBenchInstance* self = g_room.front().get();
    // Gives hp a starting value in all 1000 instances, since with_1000 adds to it. It is not reset
    // between iterations: each run adds 100 to every hp, just as the Lua tables keep growing.
    CCode setup("with (obj) hp = 0", false);
    RValue ignored;
    if (!setup.Compile() || !Code_Run(AsInstance(self), AsInstance(self), setup, ignored)) {
        state.SkipWithError(Code_ErrorMessage.c_str());
        return;
    }
    for (auto _ : state) {
        // The program is timed by hand as well as by the library, because Record needs the time of
        // each single run.
        auto start = std::chrono::steady_clock::now();
        RValue result;
        if (!Code_Run(AsInstance(self), AsInstance(self), code, result)) {
            state.SkipWithError(Code_ErrorMessage.c_str());
            return;
        }
        Record(g_ours, p->name, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The Lua counterpart of Bench_Ours. Each call gets a fresh state, so globals such as g or r do
// not carry over from one program to another.
void Bench_Lua(benchmark::State& state, const RProgram* p)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // The room is a global because the program is loaded as a separate chunk and could not see a
    // local of this one.
    luaL_dostring(L, "room = {}; for k = 1, 1000 do room[k] = {hp = 0} end");
    if (luaL_loadstring(L, p->lua) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    // lua_pcall takes the function off the stack, so the compiled chunk is kept in the registry
    // and pushed again for every run. This avoids compiling inside the timed part.
    int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
            // The message belongs to the Lua state, so it is handed over before lua_close. Leaving
            // with break rather than return makes sure the state is still closed.
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        Record(g_lua, p->name, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    lua_close(L);
}

}  // namespace

// Sets up the language first, as Bench_Ours takes the front of g_room, then registers and runs the
// benchmarks and prints the table from the recorded times.
int main(int argc, char** argv)
{
    Language_Setup();
    for (const RProgram& p : kPrograms) {
        // The address of p stays valid after the loop because it refers to an element of the
        // static kPrograms array, not to a copy.
        benchmark::RegisterBenchmark((std::string("ours/") + p.name).c_str(), Bench_Ours, &p)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("lua/") + p.name).c_str(), Bench_Lua, &p)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double logSum = 0;
    int count = 0;
    std::printf("\n%-14s %12s %12s %8s\n", "program", "ours (us)", "lua (us)", "ratio");
    for (const RProgram& p : kPrograms) {
        // A program lacks a time on one side when it failed or when a command-line filter left it
        // out; without both times there is no ratio.
        if (!g_ours.count(p.name) || !g_lua.count(p.name))
            continue;
        double ours = g_ours[p.name], lua = g_lua[p.name];
        // Above 1 means the interpreter is slower than Lua: 300 us against 200 us gives 1.50.
        double ratio = ours / lua;
        std::printf("%-14s %12.1f %12.1f %8.2f\n", p.name, ours * 1e6, lua * 1e6, ratio);
        // Summing logarithms gives the geometric mean, in which opposite ratios cancel: 2.0 and
        // 0.5 add up to 0 and yield 1.00, where a plain average would say 1.25.
        logSum += std::log(ratio);
        ++count;
    }
    // With no complete pair there is nothing to average, and the division would be by zero.
    if (count)
        std::printf("%-14s %12s %12s %8.2f\n", "geomean", "", "", std::exp(logSum / count));
    return 0;
}
