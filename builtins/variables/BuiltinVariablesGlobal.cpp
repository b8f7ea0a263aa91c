// The global built-in variables of the run: the argument block, the room and its
// instances, score, lives and health, the game's identity and folders. Entries of the
// live room read 0 (-4 for an instance id) and ignore writes while no room is live.
#include <algorithm>
#include <array>
#include <utility>

#include "builtins/variables/BuiltinVariableKit.h"
#include "builtins/variables/BuiltinVariables.h"
#include "core/Ids.h"
#include "core/Settings.h"
#include "core/TempFolder.h"
#include "graphics/Transition.h"
#include "platform/Files.h"
#include "script/ErrorReport.h"
#include "script/Script.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

// This bounds argument[i] and sizes both the name list and the generated entries. Code_Arguments
// must hold at least this many values, because the accessors below index it up to 15 without a
// further check.
constexpr int32_t kArgumentSlots = 16;

// The numbered argument variables make no count check.
template <int N> bool Get_ArgumentN(CInstance*, int32_t, RValue& v)
{
    // std::as_const makes the element const for the read, so the copy takes its source through
    // const access, while the setter needs the writable element.
    Value_Copy(v, std::as_const(Code_Arguments)[N]);
    return true;
}
// Assigning a slot beyond the supplied arguments is accepted: with two arguments, argument5 = 7
// fills slot 5 and leaves Code_ArgumentCount at 2.
template <int N> bool Set_ArgumentN(CInstance*, int32_t, const RValue& v)
{
    Value_Copy(Code_Arguments[N], v);
    return true;
}

// argument[i] beyond the supplied arguments is an error when the game checks counts;
// the element is still copied, and the interpreter handles the failed read.
bool Get_Argument(CInstance*, int32_t index, RValue& v)
{
    // The index is folded into 0..15 before the count check, so the check sees the folded one.
    // With two arguments supplied, argument[5] stays 5 and is reported, while argument[20] becomes
    // 0 and passes as the first argument.
    int32_t i = Var_Element(index, kArgumentSlots);
    bool ok = true;
    if (Game_Settings.CheckArgumentCount && i >= Code_ArgumentCount) {
        Code_ReportError("Illegal array index in script \"" + Code_ScriptName + "\".\rtrying to access argument[" +
                             std::to_string(i) + "], but only " + std::to_string(Code_ArgumentCount) +
                             " arguments have been supplied.",
                         false);
        ok = false;
    }
    Value_Copy(v, std::as_const(Code_Arguments)[static_cast<size_t>(i)]);
    return ok;
}
// Writing makes no count check and does not raise the count. An index outside 0..15 lands on slot
// 0, so argument[-1] = 5 overwrites argument0.
bool Set_Argument(CInstance*, int32_t index, const RValue& v)
{
    Value_Copy(Code_Arguments[static_cast<size_t>(Var_Element(index, kArgumentSlots))], v);
    return true;
}

bool Get_ArgumentRelative(CInstance*, int32_t, RValue& v) { return Var_Bool(v, Action_Relative); }
bool Get_ArgumentCount(CInstance*, int32_t, RValue& v) { return Var_Real(v, Code_ArgumentCount); }

bool Get_RoomFirst(CInstance*, int32_t, RValue& v) { return Var_Real(v, RoomOrder_First()); }
bool Get_RoomLast(CInstance*, int32_t, RValue& v) { return Var_Real(v, RoomOrder_Last()); }

// transition_kind is a plain field of the run state, but the steps are reached through this pair
// of functions. Reads and writes must both keep to them.
bool Get_TransitionSteps(CInstance*, int32_t, RValue& v) { return Var_Real(v, Transition_GetSteps()); }
bool Set_TransitionSteps(CInstance*, int32_t, const RValue& v)
{
    Transition_SetSteps(Var_ToInt(v));
    return true;
}

// Falling from above 0 to 0 or below runs the no-more-lives event before the
// assignment returns; staying at or below 0 runs nothing.
bool Set_Lives(CInstance*, int32_t, const RValue& v)
{
    // The new value is stored before the event runs, so event code already reads the lowered
    // lives. Going from 1 to -2 runs it, 0 to -1 does not, and 1 to 0.5 does, because 0.5 rounds
    // to 0. An event that assigns lives enters this setter again, and its value stays, since
    // nothing is written after the event.
    int32_t old = std::exchange(Game_Lives, Var_ToInt(v));
    if (old > 0 && Game_Lives <= 0)
        Event_PerformAll(kEventOther, kOtherNoMoreLives);
    return true;
}
bool Get_Health(CInstance*, int32_t, RValue& v) { return Var_Real(v, Game_Health); }
// Health keeps its fraction, unlike lives: going from 1 to 0.4 leaves 0.4 and runs nothing.
bool Set_Health(CInstance*, int32_t, const RValue& v)
{
    double old = std::exchange(Game_Health, v.val);
    // Written as "not above 0" so that a NaN also counts as having run out. With an old value of
    // NaN or 0 the first test fails and no event runs.
    if (old > 0 && !(Game_Health > 0))
        Event_PerformAll(kEventOther, kOtherNoMoreHealth);
    return true;
}

bool Get_WorkingDirectory(CInstance*, int32_t, RValue& v) { return Var_Text(v, platform::Directory_Current()); }
bool Get_TempDirectory(CInstance*, int32_t, RValue& v) { return Var_Text(v, Temp_GetDirectory()); }
// The program's folder without its trailing separator.
bool Get_ProgramDirectory(CInstance*, int32_t, RValue& v)
{
    // Both separators are searched, so a path that mixes them is cut at the last one:
    // "/opt/game/run" gives "/opt/game". A path without a separator, or with just the leading one,
    // gives an empty text.
    std::string path = platform::Program_Path();
    size_t cut = path.find_last_of("/\\");
    return Var_Text(v, cut == std::string::npos ? std::string() : path.substr(0, cut));
}

bool Get_InstanceCount(CInstance*, int32_t, RValue& v) { return Var_Real(v, Run_CurrentRoom ? Run_CurrentRoom->r_numb() : 0); }
// The index goes to the room as it is, not through Var_Element, so an outside index is not turned
// into the first instance here. A null result reads as -4.
bool Get_InstanceId(CInstance*, int32_t index, RValue& v)
{
    const CInstance* inst = Run_CurrentRoom ? Run_CurrentRoom->GetInstance(index) : nullptr;
    return Var_Real(v, inst ? inst->i_id : kOwnerNoone);
}

bool Get_RoomCaption(CInstance*, int32_t, RValue& v) { return Var_Text(v, Run_CurrentRoom ? Run_CurrentRoom->r_caption : ""); }
bool Set_RoomCaption(CInstance*, int32_t, const RValue& v)
{
    // The text part of the value is taken whatever its kind; a number is not converted to text
    // here.
    if (Run_CurrentRoom)
        Run_CurrentRoom->r_caption = v.str;
    return true;
}

// A speed that rounds to 0 or less is refused, and so is the assignment.
bool Set_RoomSpeed(CInstance*, int32_t, const RValue& v)
{
    // Rounding comes first and in 64 bits: 0.5 becomes 0 and is refused, 0.6 becomes 1, and
    // 3000000000 is stored as 2147483647. The test stands before the look at the room, so a bad
    // speed is an error even while no room is live.
    int64_t n = Real_Round(v.val);
    if (n <= 0) {
        Code_ReportError("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    // Kept within 32 bits without wrapping, so a huge speed never turns into 0.
    if (Run_CurrentRoom)
        Run_CurrentRoom->r_speed = static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
    return true;
}

// The position in this list is the slot number, since Arguments_Numbered pairs name N with the
// accessors of slot N. A swapped pair of names would silently exchange two arguments.
constexpr const char* kArgumentNames[kArgumentSlots] = {
    "argument0", "argument1", "argument2",  "argument3",  "argument4",  "argument5",  "argument6",  "argument7",
    "argument8", "argument9", "argument10", "argument11", "argument12", "argument13", "argument14", "argument15",
};
// Builds the entries at compile time, one per number in the sequence: N = 3 gives "argument3" with
// Get_ArgumentN<3> and Set_ArgumentN<3>. The outer two braces belong to std::array and its inner
// array, the third to the entry.
template <size_t... N> constexpr auto Arguments_Numbered(std::index_sequence<N...>)
{
    return std::array<RBuiltinVariableDef, sizeof...(N)>{{{kArgumentNames[N], Get_ArgumentN<N>, Set_ArgumentN<N>}...}};
}

using R = CRoom;

// A group of its own, because it is registered ahead of the numbered arguments.
constexpr RBuiltinVariableDef kArgumentRelative[] = {
    {"argument_relative", Get_ArgumentRelative, nullptr},
};
constexpr auto kArgumentsNumbered = Arguments_Numbered(std::make_index_sequence<kArgumentSlots>{});

// The order here is the order of registration, so an entry put in the middle shifts those after
// it. `room` reads the index kept in the run state and so needs no live room, while room_width and
// its neighbours read the live room itself.
constexpr RBuiltinVariableDef kRunVariables[] = {
    {"argument", Get_Argument, Set_Argument},
    {"argument_count", Get_ArgumentCount, nullptr},
    {"room", Get_GameInt<g_runState, &RRunState::Run_CurrentRoomIndex>, BuiltinVariable_SetRoom},
    {"room_first", Get_RoomFirst, nullptr},
    {"room_last", Get_RoomLast, nullptr},
    {"transition_kind", Get_GameInt<g_runState, &RRunState::Run_TransitionKind>, Set_GameInt<g_runState, &RRunState::Run_TransitionKind>},
    {"transition_steps", Get_TransitionSteps, Set_TransitionSteps},
    {"score", Get_GameInt<g_runState, &RRunState::Game_Score>, Set_GameInt<g_runState, &RRunState::Game_Score>},
    {"lives", Get_GameInt<g_runState, &RRunState::Game_Lives>, Set_Lives},
    {"health", Get_Health, Set_Health},
    {"game_id", Get_GameInt<g_runState, &RRunState::Run_GameId>, nullptr},
    {"working_directory", Get_WorkingDirectory, nullptr},
    {"temp_directory", Get_TempDirectory, nullptr},
    {"program_directory", Get_ProgramDirectory, nullptr},
    {"instance_count", Get_InstanceCount, nullptr},
    {"instance_id", Get_InstanceId, nullptr},
    {"room_width", Get_RoomInt<&R::r_width>, nullptr},
    {"room_height", Get_RoomInt<&R::r_height>, nullptr},
    {"room_caption", Get_RoomCaption, Set_RoomCaption},
    {"room_speed", Get_RoomInt<&R::r_speed>, Set_RoomSpeed},
    {"room_persistent", Get_RoomBool<&R::r_persistent>, Set_RoomBool<&R::r_persistent>},
};

}  // namespace

// The order of the three calls decides the ids. After the instance variables at 0..50,
// argument_relative follows at 51, argument0 to argument15 at 52..67, and "argument" at 68.
void BuiltinVariable_RegisterRunGlobals()
{
    BuiltinVariable_RegisterGroup(kArgumentRelative);
    BuiltinVariable_RegisterGroup(kArgumentsNumbered);
    BuiltinVariable_RegisterGroup(kRunVariables);
}

// Expects the instance variables to be in the table already, and the order of the four groups is
// part of the ids too.
void BuiltinVariable_RegisterGlobals()
{
    BuiltinVariable_RegisterRunGlobals();
    BuiltinVariable_RegisterRoomLayers();
    BuiltinVariable_RegisterInputGlobals();
    BuiltinVariable_RegisterSystemGlobals();
}

void BuiltinVariable_RegisterRunner()
{
    // Emptying comes first: entries left from an earlier registration would push the instance
    // variables off ids 0..50.
    BuiltinVariable_ResetTable();
    BuiltinVariable_RegisterInstanceVars();
    BuiltinVariable_RegisterGlobals();
}
