// Work that games do, beside an idiomatic Lua 5.4 program doing the same work: texts
// scanned, searched and rewritten, texts made from numbers, maps and lists filled and
// read, data structures made in numbers, instances made and destroyed (by a controller,
// and by the instances themselves in their events), `with` over many instances (five
// times a step, so that the work stands well above the step around it), other
// instances' variables read and written, scripts called from step events, a recursive
// script called from a step event, a recursive search with locals and a function call in
// it, scripts with locals called in a loop, a step event of two actions, plain steps of
// many instances, standing still or moving, and a room of 5,000 instances saved and
// loaded. Each side keeps its fastest run, over rounds through every work; the run
// ends with the ratio of each (ours / Lua).
//
// The language workloads run as one piece of code in a live room. A world workload is
// one step of a room with the work against one step of the same room without it, and
// the Lua program does the same: the difference is the cost of the work on each side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "builtins/variables/BuiltinVariables.h"
#include "runner/Game.h"
#include "runner/Runner.h"
#include "runner/SavedGame.h"
#include "runner/Startup.h"
#include "runner/StepEvents.h"
#include "runner/WorldHooks.h"
#include "script/BuiltinVariable.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/Interpreter.h"
#include "script/Script.h"
#include "world/Action.h"
#include "world/Event.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/World.h"

namespace {

using TClock = std::chrono::steady_clock;

std::map<std::string, double> g_ours, g_lua;

void Record(std::map<std::string, double>& into, const std::string& name, TClock::time_point start)
{
    const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
    auto it = into.find(name);
    if (it == into.end() || seconds < it->second)
        into[name] = seconds;
}

// ---- the rooms ----

// What a room holds: `counters` instances with a one-statement step event, an optional
// controller whose step event does `control`, and the counters' step event itself. A
// counter's step may add a relative `action_move_to` as a second action; `tallies`
// instances of one more object keep a total; the controller's create event may set up
// the counters (whose ids follow each other); `cells` instances replace themselves by a new one in every step. A room
// that is drawn runs the draw of every step, without a device (instances without a
// sprite or a draw event show nothing, on either side).
struct RRoomPlan {
    int counters = 1000;
    const char* counterStep = "n += 1";
    const char* control = nullptr;
    bool counterMoves = false;
    int tallies = 0;
    const char* controlCreate = nullptr;
    int cells = 0;
    bool drawn = false;
    const char* counterCreate = "n = 0; a = 0; b = 0; c = 0";
};

// A relative `action_move_to(1, 1)`, as the tool writes it.
std::unique_ptr<CAction> MoveToAction()
{
    auto action = std::make_unique<CAction>(kActionNormal);
    action->act_exetype = kActionExecuteFunction;
    action->act_functionname = "action_move_to";
    action->act_functionid = Action_ResolveFunction("action_move_to");
    action->act_useapplyto = true;
    action->act_userelative = true;
    action->act_relative = true;
    action->act_argumentcount = 2;
    action->act_argstring[0] = "1";
    action->act_argstring[1] = "1";
    return action;
}

void Game_Build(const RRoomPlan& plan)
{
    Runner_ResetAll();
    Startup_InitModules();
    BuiltinVariable_RegisterRunner();
    World_InstallHooks();
    Scripts.Append(std::make_unique<CScript>("return argument0 + argument1"), "add2");
    Scripts.Append(std::make_unique<CScript>("if argument0 > argument1 return argument0; return argument1"), "max2");
    Scripts.Append(std::make_unique<CScript>("if argument0 < argument1 return argument1; if argument0 > argument2 return argument2; return argument0"), "clamp3");
    Scripts.Append(std::make_unique<CScript>("if argument0 < 2 return argument0; return fib(argument0 - 1) + fib(argument0 - 2)"), "fib");
    // A search of three moves a turn, `argument0` turns deep, from position `argument1`.
    Scripts.Append(std::make_unique<CScript>("var best, i, v; if argument0 == 0 return (argument1 * 7) mod 11; best = -1; "
                                             "for (i = 0; i < 3; i += 1) { v = search(argument0 - 1, argument1 * 3 + i); "
                                             "best = max(best, v) } return best"),
                   "search");
    Scripts.Append(std::make_unique<CScript>("var dx, dy; dx = argument2 - argument0; dy = argument3 - argument1; "
                                             "return sqrt(dx * dx + dy * dy)"),
                   "dist");
    Scripts.Append(std::make_unique<CScript>("return argument0 * a + 1"), "score");
    auto counter = std::make_unique<CObject>();
    counter->CreateEvent(kEventCreate, 0)->AddCodeAction(plan.counterCreate);
    counter->CreateEvent(kEventStep, kStepNormal)->AddCodeAction(plan.counterStep);
    if (plan.counterMoves)
        counter->GetEventDirect(kEventStep, kStepNormal)->AddAction(MoveToAction());
    Objects.Append(std::move(counter), "counter");
    auto mortal = std::make_unique<CObject>();
    mortal->CreateEvent(kEventCreate, 0)->AddCodeAction("n = 0");
    mortal->CreateEvent(kEventStep, kStepNormal)->AddCodeAction("instance_destroy()");
    Objects.Append(std::move(mortal), "mortal");
    auto controller = std::make_unique<CObject>();
    if (plan.control)
        controller->CreateEvent(kEventStep, kStepNormal)->AddCodeAction(plan.control);
    if (plan.controlCreate)
        controller->CreateEvent(kEventCreate, 0)->AddCodeAction(plan.controlCreate);
    Objects.Append(std::move(controller), "controller");
    auto tally = std::make_unique<CObject>();
    tally->CreateEvent(kEventCreate, 0)->AddCodeAction("total = 0; b = 0");
    Objects.Append(std::move(tally), "tally");
    auto cell = std::make_unique<CObject>();
    cell->CreateEvent(kEventCreate, 0)->AddCodeAction("n = 0; a = x");
    cell->CreateEvent(kEventStep, kStepNormal)->AddCodeAction("instance_create(x, y, cell); instance_destroy()");
    cell->CreateEvent(kEventDestroy, 0)->AddCodeAction("b = n + 1");
    Objects.Append(std::move(cell), "cell");
    auto room = std::make_unique<CRoom>();
    for (int i = 0; i < plan.counters; ++i)
        room->AddInstance(i % 640, (i / 640) % 480, 0);
    for (int i = 0; i < plan.tallies; ++i)
        room->AddInstance(0, 0, 3);
    for (int i = 0; i < plan.cells; ++i)
        room->AddInstance(i % 640, (i / 640) % 480, 4);
    room->AddInstance(0, 0, 2);
    Rooms.Append(std::move(room), "room");
    RoomOrder = {0};
    if (!Script_CompileAll() || !Object_CompileAll())
        std::fprintf(stderr, "the bench's game does not compile: %s\n", Code_ErrorMessage.c_str());
    Run_AutomaticDraw = plan.drawn;
    Run_Running = true;
    Game_Start();
}

// ---- the workloads ----

struct RWork {
    const char* name;
    // A language workload: code run once per iteration in the room of `room`.
    const char* ours;
    const char* lua;
    // A world workload: one step of `room` against one step of `base`; the Lua program's
    // set-up makes its room, `luaStep` and `luaBase` step it with and without the work.
    RRoomPlan room;
    RRoomPlan base;
    const char* luaSetup;
    const char* luaStep;
    const char* luaBase;
    // A language workload's set-up, run once before its timed runs (for Lua: luaSetup).
    const char* oursSetup = nullptr;
    // The memory each instance of the room holds is measured on both sides.
    bool memory = false;
};

// The Lua room: instances as tables with the fields the step touches, stepped as the
// runner steps them (previous position, step event, motion, animation).
#define LUA_ROOM                                                                                         \
    "room = {}; ids = {}; nextid = 100000; "                                                             \
    "function make(x, y, step) nextid = nextid + 1; local i = {id = nextid, x = x, y = y, xprevious = x, " \
    "yprevious = y, hspeed = 0, vspeed = 0, image_index = 0, image_speed = 1, n = 0, a = 0, b = 0, c = 0, " \
    "step = step}; ids[nextid] = i; room[#room + 1] = i; return i end "                                  \
    "function counter_step(i) i.n = i.n + 1 end "                                                        \
    "function step_room() "                                                                              \
    "  for k = 1, #room do local i = room[k]; i.xprevious = i.x; i.yprevious = i.y end "                 \
    "  for k = 1, #room do local i = room[k]; i.step(i) end "                                            \
    "  local j = 0; for k = 1, #room do local i = room[k]; if not i.dead then j = j + 1; room[j] = i end end " \
    "  for k = #room, j + 1, -1 do room[k] = nil end "                                                   \
    "  for k = 1, #room do local i = room[k]; i.x = i.x + i.hspeed; i.y = i.y + i.vspeed end "           \
    "  for k = 1, #room do local i = room[k]; i.image_index = i.image_index + i.image_speed end "        \
    "end "                                                                                               \
    "function fill(count, step) for k = 0, count - 1 do make(k % 640, (k // 640) % 480, step) end end "    \
    "function destroy(i) i.dead = true; ids[i.id] = nil end "

// `count` instances without a sprite moving by x and y in their step, in a drawn room,
// against a drawn room without them.
#define MOVE_WORK(count)                                                                                 \
    {"move_" #count, nullptr, nullptr, {count, "x += 1; y += 1", nullptr, false, 0, nullptr, 0, true},    \
     {0, "n += 1", nullptr, false, 0, nullptr, 0, true},                                                 \
     LUA_ROOM "function move_step(i) i.x = i.x + 1; i.y = i.y + 1 end fill(" #count ", move_step)",     \
     "step_room()", "local x = 0", nullptr, true}

const RWork kWorks[] = {
    {"text_scan",
     "var s, len, i, n, k, t; s = string_repeat('The quick brown fox jumps over the lazy dog; ', 242); len = string_length(s); "
     "n = 0; for (i = 1; i <= len; i += 1) { if string_char_at(s, i) == 'o' n += 1 } "
     "k = 0; for (i = 0; i < 200; i += 1) { t = string_copy(s, i * 50 + 1, 200); k += string_pos('dog', t) } "
     "for (i = 0; i < 20; i += 1) t = string_replace_all(s, 'fox', 'cat'); "
     "for (i = 0; i < 200; i += 1) { t = string_delete(s, i * 50 + 1, 5); t = string_insert('abc', s, i * 50 + 1) }",
     "local s = string.rep('The quick brown fox jumps over the lazy dog; ', 242); local len = #s; "
     "local n = 0; for i = 1, len do if s:sub(i, i) == 'o' then n = n + 1 end end "
     "local k = 0; local t; for i = 0, 199 do t = s:sub(i * 50 + 1, i * 50 + 200); k = k + (t:find('dog', 1, true) or 0) end "
     "for i = 1, 20 do t = s:gsub('fox', 'cat') end "
     "for i = 0, 199 do t = s:sub(1, i * 50) .. s:sub(i * 50 + 6); t = s:sub(1, i * 50) .. 'abc' .. s:sub(i * 50 + 1) end",
     {}, {}, nullptr, nullptr, nullptr},
    {"number_texts",
     "var i, t; for (i = 0; i < 50000; i += 1) t = string(i) + ':' + string(i / 4)",
     "local t; local fmt = string.format; for i = 0, 49999 do t = tostring(i) .. ':' .. fmt('%.2f', i / 4) end",
     {}, {}, nullptr, nullptr, nullptr},
    {"ds_map_list",
     "var m, l, i, s; s = 0; m = ds_map_create(); "
     "for (i = 0; i < 2000; i += 1) ds_map_add(m, 'key' + string(i), i); "
     "for (i = 0; i < 2000; i += 1) s += ds_map_find_value(m, 'key' + string(i)); "
     "for (i = 0; i < 2000; i += 1) ds_map_replace(m, 'key' + string(i), i * 2); "
     "for (i = 0; i < 2000; i += 2) ds_map_delete(m, 'key' + string(i)); "
     "ds_map_destroy(m); l = ds_list_create(); "
     "for (i = 0; i < 5000; i += 1) ds_list_add(l, i); "
     "for (i = 0; i < 5000; i += 1) s += ds_list_find_value(l, i); "
     "for (i = 0; i < 100; i += 1) s += ds_list_find_index(l, i * 50); "
     "for (i = 0; i < 1000; i += 1) ds_list_delete(l, ds_list_size(l) - 1); "
     "ds_list_destroy(l)",
     "local s = 0; local m = {}; "
     "for i = 0, 1999 do m['key' .. i] = i end "
     "for i = 0, 1999 do s = s + m['key' .. i] end "
     "for i = 0, 1999 do m['key' .. i] = i * 2 end "
     "for i = 0, 1999, 2 do m['key' .. i] = nil end "
     "m = nil; local l = {}; "
     "for i = 0, 4999 do l[#l + 1] = i end "
     "for i = 0, 4999 do s = s + l[i + 1] end "
     "for i = 0, 99 do local v = i * 50; for k = 1, #l do if l[k] == v then s = s + k - 1; break end end end "
     "for i = 1, 1000 do table.remove(l) end",
     {}, {}, nullptr, nullptr, nullptr},
    {"ds_create",
     "var i; for (i = 0; i < 50000; i += 1) ds_list_create(); for (i = 0; i < 50000; i += 1) ds_list_destroy(i)",
     "local lists = {}; for i = 1, 50000 do lists[i] = {} end; for i = 1, 50000 do lists[i] = nil end",
     {}, {}, nullptr, nullptr, nullptr},
    // The same with 150,000 lists alive: a create costs what it costs in an empty table.
    {"ds_create_150k",
     "var i; for (i = 150000; i < 200000; i += 1) ds_list_create(); for (i = 150000; i < 200000; i += 1) ds_list_destroy(i)",
     "local lists = {}; for i = 1, 50000 do lists[i] = {} end; for i = 1, 50000 do lists[i] = nil end",
     {}, {}, "kept = {}; for i = 1, 150000 do kept[i] = {} end", nullptr, nullptr,
     "repeat 150000 ds_list_create()"},
    {"instance_churn", nullptr, nullptr,
     {200, "n += 1", "repeat 200 instance_create(10, 10, mortal)"},
     {200, "n += 1", "n = 0"},
     LUA_ROOM "fill(200, counter_step); "
              "function mortal_step(i) i.dead = true; ids[i.id] = nil end "
              "function churn_step(i) for k = 1, 200 do make(10, 10, mortal_step) end end "
              "function base_step(i) i.n = 0 end "
              "churner = make(0, 0, churn_step)",
     "churner.step = churn_step; step_room()",
     "churner.step = base_step; step_room()"},
    {"with_2000", nullptr, nullptr,
     {2000, "n += 1", "repeat 5 with (counter) x += 1"},
     {2000, "n += 1", "n = 0"},
     LUA_ROOM "fill(2000, counter_step); "
              "function with_step(c) for r = 1, 5 do for k = 1, #room do local i = room[k]; if i.step == counter_step then i.x = i.x + 1 end end end end "
              "function base_step(i) i.n = 0 end "
              "controller = make(0, 0, with_step)",
     "controller.step = with_step; step_room()",
     "controller.step = base_step; step_room()"},
    {"script_calls", nullptr, nullptr,
     {1000, "n += 1; a = add2(n, 1); b = max2(n, a); c = clamp3(n, 0, 100)"},
     {1000, "n += 1"},
     LUA_ROOM "function add2(x, y) return x + y end "
              "function max2(x, y) if x > y then return x end; return y end "
              "function clamp3(v, lo, hi) if v < lo then return lo end; if v > hi then return hi end; return v end "
              "function calls_step(i) i.n = i.n + 1; i.a = add2(i.n, 1); i.b = max2(i.n, i.a); i.c = clamp3(i.n, 0, 100) end "
              "fill(1000, calls_step)",
     "for k = 1, #room do room[k].step = calls_step end; step_room()",
     "for k = 1, #room do room[k].step = counter_step end; step_room()"},
    {"recursive_scripts", nullptr, nullptr,
     {1, "n += 1", "n = fib(18)"},
     {1, "n += 1", "n = 0"},
     LUA_ROOM "fill(1, counter_step); "
              "function fib(n) if n < 2 then return n end; return fib(n - 1) + fib(n - 2) end "
              "function fib_step(i) i.n = fib(18) end "
              "function base_step(i) i.n = 0 end "
              "controller = make(0, 0, fib_step)",
     "controller.step = fib_step; step_room()",
     "controller.step = base_step; step_room()"},
    // A search of small depth, with locals and a function call in it, run many times a step.
    {"recursive_search", nullptr, nullptr,
     {1, "n += 1", "n = 0; repeat 50 n += search(4, 1)"},
     {1, "n += 1", "n = 0"},
     LUA_ROOM "fill(1, counter_step); local max = math.max "
              "function search(d, at) if d == 0 then return (at * 7) % 11 end; local best = -1; "
              "  for i = 0, 2 do local v = search(d - 1, at * 3 + i); best = max(best, v) end; return best end "
              "function search_step(i) local n = 0; for r = 1, 50 do n = n + search(4, 1) end; i.n = n end "
              "function base_step(i) i.n = 0 end "
              "controller = make(0, 0, search_step)",
     "controller.step = search_step; step_room()",
     "controller.step = base_step; step_room()"},
    // Scripts with locals, a function call and a variable of the caller, called in a loop.
    {"loop_calls", nullptr, nullptr,
     {1, "n += 1", "var i, s; s = 0; for (i = 0; i < 2000; i += 1) s += dist(x, y, i, 3) + score(i); n = s", false, 0,
      "a = 2"},
     {1, "n += 1", "n = 0", false, 0, "a = 2"},
     LUA_ROOM "fill(1, counter_step); local sqrt = math.sqrt "
              "function dist(x1, y1, x2, y2) local dx = x2 - x1; local dy = y2 - y1; return sqrt(dx * dx + dy * dy) end "
              "function score(i, v) return v * i.a + 1 end "
              "function loop_step(i) local s = 0; for k = 0, 1999 do s = s + dist(i.x, i.y, k, 3) + score(i, k) end; i.n = s end "
              "function base_step(i) i.n = 0 end "
              "controller = make(0, 0, loop_step); controller.a = 2",
     "controller.step = loop_step; step_room()",
     "controller.step = base_step; step_room()"},
    {"cells_2000", nullptr, nullptr,
     {0, "n += 1", nullptr, false, 0, nullptr, 2000},
     {0, "n += 1"},
     LUA_ROOM "function cell_create(i) i.n = 0; i.a = i.x end "
              "function cell_destroy(i) i.b = i.n + 1 end "
              "function cell_step(i) local c = make(i.x, i.y, cell_step); cell_create(c); cell_destroy(i); destroy(i) end "
              "for k = 0, 1999 do cell_create(make(k % 640, (k // 640) % 480, cell_step)) end",
     "step_room()",
     "local x = 0"},
    {"other_vars_2000", nullptr, nullptr,
     {2000, "tgt.n += 1; tally.total += n; with (tgt) a += 1; with (tally) b += 1", nullptr, false, 1,
      "global.k = instance_number(counter); global.f = instance_find(counter, 0); "
      "with (counter) { tgt = id + 7; if (tgt >= global.f + global.k) tgt -= global.k }"},
     {2000, "n += 1", nullptr, false, 1},
     LUA_ROOM "fill(2000, counter_step); "
              "tally = make(0, 0, function(i) end); tally.total = 0; tallies = {tally}; "
              "for k = 1, 2000 do room[k].tgt = room[(k + 6) % 2000 + 1] end "
              "function other_step(i) local t = i.tgt; t.n = t.n + 1; "
              "  tally.total = tally.total + i.n; "
              "  t.a = t.a + 1; "
              "  for _, o in ipairs(tallies) do o.b = o.b + 1 end end",
     "for k = 1, 2000 do room[k].step = other_step end; step_room()",
     "for k = 1, 2000 do room[k].step = counter_step end; step_room()"},
    {"two_actions_2000", nullptr, nullptr,
     {2000, "n += 1", nullptr, true},
     {0, "n += 1"},
     LUA_ROOM "function move_to(i, x, y, relative) if relative then x = x + i.x; y = y + i.y end; i.x = x; i.y = y end "
              "function two_step(i) i.n = i.n + 1; move_to(i, 1, 1, true) end "
              "fill(2000, two_step)",
     "step_room()",
     "local x = 0"},
    MOVE_WORK(1000),
    MOVE_WORK(10000),
    MOVE_WORK(50000),
    MOVE_WORK(200000),
    {"step_1000", nullptr, nullptr,
     {1000, "n += 1"},
     {0, "n += 1"},
     LUA_ROOM "fill(1000, counter_step)",
     "step_room()",
     "local x = 0"},
};

// ---- our side ----

void Bench_OursCode(benchmark::State& state, const RWork* w)
{
    Game_Build(RRoomPlan{1, "n += 1", nullptr});
    CInstance* self = Run_CurrentRoom->GetInstance(0);
    if (w->oursSetup) {
        CCode setup(w->oursSetup, false);
        RValue ignored;
        if (!setup.Compile() || !Code_Run(self, self, setup, ignored)) {
            state.SkipWithError(Code_ErrorMessage.c_str());
            return;
        }
    }
    CCode code(w->ours, false);
    if (!code.Compile()) {
        state.SkipWithError(Code_ErrorMessage.c_str());
        return;
    }
    for (auto _ : state) {
        auto start = TClock::now();
        RValue result;
        if (!Code_Run(self, self, code, result)) {
            state.SkipWithError(Code_ErrorMessage.c_str());
            break;
        }
        Record(g_ours, w->name, start);
    }
    Game_Finish();
    Runner_ResetAll();
}

void Bench_OursRoom(benchmark::State& state, const RWork* w, bool withWork)
{
    Game_Build(withWork ? w->room : w->base);
    const std::string name = std::string(w->name) + (withWork ? "" : "/base");
    for (auto _ : state) {
        auto start = TClock::now();
        Game_Step();
        Record(g_ours, name, start);
    }
    Game_Finish();
    Runner_ResetAll();
}

// ---- Lua's side ----

lua_State* Lua_Open(const char* setup, benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (setup && luaL_dostring(L, setup) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return nullptr;
    }
    return L;
}

void Lua_Time(benchmark::State& state, lua_State* L, const char* program, const std::string& name)
{
    if (luaL_loadstring(L, program) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        return;
    }
    int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        auto start = TClock::now();
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        Record(g_lua, name, start);
    }
}

void Bench_LuaCode(benchmark::State& state, const RWork* w)
{
    if (lua_State* L = Lua_Open(w->luaSetup, state)) {
        Lua_Time(state, L, w->lua, w->name);
        lua_close(L);
    }
}

// A world workload's two Lua steps run in one state, made once: each state seeds its own
// hashing of texts, so the instances' tables of two states lay their fields out apart and
// a step of one costs more or less than the same step of the other by more than the work
// itself. In one state the two steps differ only by the work.
std::map<const RWork*, lua_State*> g_luaRooms;

void Bench_LuaRoom(benchmark::State& state, const RWork* w, bool withWork)
{
    lua_State*& L = g_luaRooms[w];
    if (!L)
        L = Lua_Open(w->luaSetup, state);
    if (L)
        Lua_Time(state, L, withWork ? w->luaStep : w->luaBase, std::string(w->name) + (withWork ? "" : "/base"));
}

// The bytes each instance of the room holds: the heap in use with the room's instances
// less the heap in use with the base room's, over the instances.
double Ours_BytesPerInstance(const RWork& w)
{
    Game_Build(w.base);
    const double without = static_cast<double>(mallinfo2().uordblks);
    Game_Finish();
    Game_Build(w.room);
    const double with = static_cast<double>(mallinfo2().uordblks);
    Game_Finish();
    Runner_ResetAll();
    return (with - without) / w.room.counters;
}

// The same for Lua: the state's memory with its room, less that once the room is let go.
double Lua_BytesPerInstance(const RWork& w)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    double bytes = -1;
    if (luaL_dostring(L, w.luaSetup) == LUA_OK) {
        lua_gc(L, LUA_GCCOLLECT);
        const double with = lua_gc(L, LUA_GCCOUNT) * 1024.0 + lua_gc(L, LUA_GCCOUNTB);
        if (luaL_dostring(L, "room = {}; ids = {}") == LUA_OK) {
            lua_gc(L, LUA_GCCOLLECT);
            bytes = (with - (lua_gc(L, LUA_GCCOUNT) * 1024.0 + lua_gc(L, LUA_GCCOUNTB))) / w.room.counters;
        }
    }
    lua_close(L);
    return bytes;
}

// ---- saving and loading a large room ----

// A room of 5,000 instances with ten variables each, saved to a file and loaded back from
// it 20 times; the Lua program writes the same fields of as many tables to a file and reads
// them back into new tables, as a load makes new instances.
constexpr int kSavedInstances = 5000;
constexpr int kSaveRounds = 20;
constexpr const char* kSaveLoadName = "save_load_5000";

// The fields an instance's record holds, by kind, as the Lua side names them.
const char* const kSavedIntegers[] = {"id", "sprite_index", "image_blend", "mask_index", "bbox_left", "bbox_right",
                                      "bbox_top", "bbox_bottom", "visible", "solid", "persistent", "object_index",
                                      "alarm0", "alarm1", "alarm2", "alarm3", "alarm4", "alarm5", "alarm6", "alarm7",
                                      "alarm8", "alarm9", "alarm10", "alarm11", "marked", "deactivated", "path_index",
                                      "path_end", "timeline_index", "timeline_running", "timeline_loop"};
const char* const kSavedReals[] = {"image_index", "image_speed", "image_xscale", "image_yscale", "image_angle",
                                   "image_alpha", "depth", "x", "y", "xstart", "ystart", "xprevious", "yprevious",
                                   "direction", "speed", "friction", "gravity_direction", "gravity", "hspeed",
                                   "vspeed", "path_position", "path_positionprevious", "path_speed", "path_scale",
                                   "path_orientation", "path_xstart", "path_ystart", "timeline_position",
                                   "timeline_speed", "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9"};

// In memory where the system has a folder for it: a save makes its file safe on the disk
// before it takes the old one's place, which Lua's writes do not, and the disk's time is
// no part of either side's work.
std::string SaveFile(const char* side)
{
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path folder = std::filesystem::is_directory(shm, error) ? shm
                                                                                   : std::filesystem::temp_directory_path();
    return (folder / (std::string("bv_bench_save_") + side + ".sav")).string();
}

// The Lua program: `make_room()` fills `room`; `save_load()` writes it to `path` and
// reads it back 20 times, each time into a new room.
std::string Lua_SaveLoadProgram(const std::string& path)
{
    std::string format = "<", fields, locals, build;
    for (const char* name : kSavedIntegers) {
        format += "i4";
        fields += std::string(fields.empty() ? "" : ", ") + "i." + name;
        locals += std::string(locals.empty() ? "" : ", ") + name;
        build += std::string(build.empty() ? "" : ", ") + name + " = " + name;
    }
    for (const char* name : kSavedReals) {
        format += "d";
        fields += std::string(", i.") + name;
        locals += std::string(", ") + name;
        build += std::string(", ") + name + " = " + name;
    }
    std::string p = "local pack, unpack = string.pack, string.unpack; local FMT = '" + format + "'; path = '" +
                    path + "'; room = {} ";
    p += "function make_room() for k = 1, " + std::to_string(kSavedInstances) +
         " do local i = {} ";
    for (const char* name : kSavedIntegers)
        p += std::string("i.") + name + " = 0; ";
    for (const char* name : kSavedReals)
        p += std::string("i.") + name + " = 0; ";
    p += "i.id = 100000 + k; i.x = k % 640; i.y = (k // 640) % 480; i.image_xscale = 1; i.image_yscale = 1; "
         "i.image_alpha = 1; i.image_speed = 1; i.visible = 1; i.path_scale = 1; i.timeline_speed = 1; "
         "i.v0 = 0; i.v1 = 1; i.v2 = 2; i.v3 = 3; i.v4 = 4; i.v5 = 5; i.v6 = 6; i.v7 = 7; i.v8 = 8; i.v9 = 9; "
         "room[k] = i end end ";
    p += "function save() local out = {pack('<i4', #room)} for k = 1, #room do local i = room[k]; out[k + 1] = "
         "pack(FMT, " + fields + ") end local f = assert(io.open(path, 'wb')); f:write(table.concat(out)); "
         "f:close() end ";
    p += "function load() local f = assert(io.open(path, 'rb')); local d = f:read('a'); f:close(); "
         "local n, pos = unpack('<i4', d); local r = {} for k = 1, n do local " + locals +
         "; " + locals + ", pos = unpack(FMT, d, pos); r[k] = {" + build + "} end room = r end ";
    p += "function save_load() for t = 1, " + std::to_string(kSaveRounds) + " do save(); load() end end ";
    return p;
}

void Bench_OursSaveLoad(benchmark::State& state)
{
    RRoomPlan plan;
    plan.counters = kSavedInstances;
    plan.counterCreate = "n = 0; a = 1; b = 2; c = 3; d = 4; e = 5; f = 6; g = 7; h = 8; k = 9";
    Game_Build(plan);
    const std::string path = SaveFile("ours");
    for (auto _ : state) {
        auto start = TClock::now();
        for (int t = 0; t < kSaveRounds; ++t) {
            if (!Game_Save(path) || !Game_Load(path)) {
                state.SkipWithError("the room did not save and load");
                break;
            }
        }
        Record(g_ours, kSaveLoadName, start);
    }
    std::filesystem::remove(path);
    Game_Finish();
    Runner_ResetAll();
}

void Bench_LuaSaveLoad(benchmark::State& state)
{
    const std::string path = SaveFile("lua");
    if (lua_State* L = Lua_Open((Lua_SaveLoadProgram(path) + "make_room()").c_str(), state)) {
        Lua_Time(state, L, "save_load()", kSaveLoadName);
        lua_close(L);
    }
    std::filesystem::remove(path);
}

double Difference(const std::map<std::string, double>& side, const RWork& w)
{
    auto with = side.find(w.name), without = side.find(std::string(w.name) + "/base");
    if (with == side.end())
        return -1;
    if (w.ours)
        return with->second;
    return without == side.end() ? -1 : with->second - without->second;
}

}  // namespace

// Each side keeps its fastest run of each work over all rounds. The machine's load comes
// and goes over seconds: had each work one long run, a run with the work and the run
// without it could meet different loads, and their difference would be more the load's
// than the work's. Short runs in rounds through every work give each a quiet moment.
constexpr int kRounds = 5;
constexpr double kRoundSeconds = 0.1;

int main(int argc, char** argv)
{
    for (int round = 0; round < kRounds; ++round) {
        for (const RWork& w : kWorks) {
            const std::string name = w.name;
            if (w.ours) {
                benchmark::RegisterBenchmark(("ours/" + name).c_str(), Bench_OursCode, &w)
                    ->Unit(benchmark::kMicrosecond)
                    ->MinTime(kRoundSeconds);
                benchmark::RegisterBenchmark(("lua/" + name).c_str(), Bench_LuaCode, &w)
                    ->Unit(benchmark::kMicrosecond)
                    ->MinTime(kRoundSeconds);
                continue;
            }
            for (bool withWork : {true, false}) {
                const std::string suffix = withWork ? "" : "/base";
                benchmark::RegisterBenchmark(("ours/" + name + suffix).c_str(), Bench_OursRoom, &w, withWork)
                    ->Unit(benchmark::kMicrosecond)
                    ->MinTime(kRoundSeconds);
                benchmark::RegisterBenchmark(("lua/" + name + suffix).c_str(), Bench_LuaRoom, &w, withWork)
                    ->Unit(benchmark::kMicrosecond)
                    ->MinTime(kRoundSeconds);
            }
        }
        benchmark::RegisterBenchmark((std::string("ours/") + kSaveLoadName).c_str(), Bench_OursSaveLoad)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(kRoundSeconds);
        benchmark::RegisterBenchmark((std::string("lua/") + kSaveLoadName).c_str(), Bench_LuaSaveLoad)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(kRoundSeconds);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [work, L] : g_luaRooms)
        if (L)
            lua_close(L);

    std::printf("\n%-16s %12s %12s %8s\n", "work", "ours (us)", "lua (us)", "ratio");
    for (const RWork& w : kWorks) {
        const double ours = Difference(g_ours, w), lua = Difference(g_lua, w);
        if (ours < 0 || lua <= 0)
            continue;
        std::printf("%-16s %12.1f %12.1f %8.2f\n", w.name, ours * 1e6, lua * 1e6, ours / lua);
    }
    if (g_ours.count(kSaveLoadName) && g_lua.count(kSaveLoadName)) {
        const double ours = g_ours[kSaveLoadName], lua = g_lua[kSaveLoadName];
        std::printf("%-16s %12.1f %12.1f %8.2f\n", kSaveLoadName, ours * 1e6, lua * 1e6, ours / lua);
    }

    // The cost of each instance and step of the rooms of many instances, and what each
    // instance holds.
    std::printf("\n%-16s %10s %14s %14s %8s %14s %14s %8s\n", "work", "instances", "ours (ns/inst)",
                "lua (ns/inst)", "ratio", "ours (B/inst)", "lua (B/inst)", "ratio");
    for (const RWork& w : kWorks) {
        const double ours = Difference(g_ours, w), lua = Difference(g_lua, w);
        if (!w.memory || ours < 0 || lua <= 0)
            continue;
        const double n = w.room.counters;
        const double oursBytes = Ours_BytesPerInstance(w), luaBytes = Lua_BytesPerInstance(w);
        std::printf("%-16s %10d %14.1f %14.1f %8.2f %14.0f %14.0f %8.2f\n", w.name, w.room.counters,
                    ours * 1e9 / n, lua * 1e9 / n, ours / lua, oursBytes, luaBytes,
                    luaBytes > 0 ? oursBytes / luaBytes : 0.0);
    }
    return 0;
}
