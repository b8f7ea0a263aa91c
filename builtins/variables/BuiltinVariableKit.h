#pragma once
// What the getters and setters of the runner's built-in variables share: the value
// conversions, the table record each group is written as, and the registration of a
// group in table order. Private to the BuiltinVariables*.cpp files.
#include <cstdint>
#include <span>
#include <string>

#include "core/Numeric.h"
#include "core/Value.h"
#include "script/BuiltinVariable.h"
#include "world/Room.h"
#include "world/RunState.h"

// One entry as the groups list it; an entry without a setter is read-only.
struct RBuiltinVariableDef {
    const char* name;
    TVarGetter getter;
    TVarSetter setter;
};

inline void BuiltinVariable_RegisterGroup(std::span<const RBuiltinVariableDef> group)
{
    for (const RBuiltinVariableDef& def : group)
        BuiltinVariable_Register(def.name, def.getter, def.setter, def.setter != nullptr);
}

// Integers are the real part rounded, halves to even, kept as 32 bits; the kind of the
// value is never looked at.
inline int32_t Var_ToInt(const RValue& value) { return Real_RoundToInt32(value.val); }
// Booleans are true when the rounded number is greater than 0.5, so 0.5 is false.
[[nodiscard]] inline bool Var_ToBool(const RValue& value) { return Real_Round(value.val) > 0; }

[[nodiscard]] inline bool Var_Real(RValue& out, double number)
{
    Value_SetReal(out, number);
    return true;
}
[[nodiscard]] inline bool Var_Bool(RValue& out, bool flag) { return Var_Real(out, flag ? 1 : 0); }
[[nodiscard]] inline bool Var_Text(RValue& out, const std::string& text)
{
    Value_SetString(out, text);
    return true;
}

// The element an array index names among `count`; anything outside means the first.
inline int Var_Element(int32_t index, int count) { return index >= 0 && index < count ? index : 0; }

// Plain fields of the live room; 0 and no change while no room is live.
template <int32_t CRoom::*F> inline bool Get_RoomInt(CInstance*, int32_t, RValue& v)
{
    return Var_Real(v, Run_CurrentRoom ? Run_CurrentRoom->*F : 0);
}
template <int32_t CRoom::*F> inline bool Set_RoomInt(CInstance*, int32_t, const RValue& v)
{
    if (Run_CurrentRoom)
        Run_CurrentRoom->*F = Var_ToInt(v);
    return true;
}
template <bool CRoom::*F> inline bool Get_RoomBool(CInstance*, int32_t, RValue& v)
{
    return Var_Bool(v, Run_CurrentRoom && Run_CurrentRoom->*F);
}
template <bool CRoom::*F> inline bool Set_RoomBool(CInstance*, int32_t, const RValue& v)
{
    if (Run_CurrentRoom)
        Run_CurrentRoom->*F = Var_ToBool(v);
    return true;
}

// Variables of the run state that other areas own: a member F of a subsystem's state
// object S (a member's address cannot itself be a template argument everywhere), or a
// plain variable by its address.
template <auto& S, auto F> bool Get_GameInt(CInstance*, int32_t, RValue& v) { return Var_Real(v, S.*F); }
template <auto& S, auto F> bool Set_GameInt(CInstance*, int32_t, const RValue& v)
{
    S.*F = Var_ToInt(v);
    return true;
}
template <auto& S, auto F> bool Get_GameBool(CInstance*, int32_t, RValue& v) { return Var_Bool(v, S.*F); }
template <auto& S, auto F> bool Set_GameBool(CInstance*, int32_t, const RValue& v)
{
    S.*F = Var_ToBool(v);
    return true;
}
template <bool* F> bool Get_GameBool(CInstance*, int32_t, RValue& v) { return Var_Bool(v, *F); }
template <auto& S, auto F> bool Get_GameText(CInstance*, int32_t, RValue& v) { return Var_Text(v, S.*F); }
template <auto& S, auto F> bool Set_GameText(CInstance*, int32_t, const RValue& v)
{
    S.*F = v.str;
    return true;
}

// The setter of `room`: a request of the run commands, whose names meet the language's
// owner codes, so it lives apart from the files that include the language.
[[nodiscard]] bool BuiltinVariable_SetRoom(CInstance* instance, int32_t index, const RValue& value);

// The groups of global entries, in the order they are registered.
void BuiltinVariable_RegisterRunGlobals();     // arguments, rooms, score, files
void BuiltinVariable_RegisterRoomLayers();     // backgrounds and views of the live room
void BuiltinVariable_RegisterInputGlobals();   // input, caption, cursor
void BuiltinVariable_RegisterSystemGlobals();  // time, events, system
