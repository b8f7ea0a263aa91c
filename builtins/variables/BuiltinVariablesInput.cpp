// The input state, the caption's score, lives and health and the cursor sprite as
// built-in variables.
#include <string>

#include "builtins/variables/BuiltinVariableKit.h"
#include "core/Utf16.h"
#include "graphics/GameWindow.h"
#include "world/InputEvents.h"

namespace {

// Both coordinates are asked of the window at the moment of the read, and the table gives them no
// setter.
bool Get_MouseX(CInstance*, int32_t, RValue& v) { return Var_Real(v, Window_GetRoomMouseX()); }
bool Get_MouseY(CInstance*, int32_t, RValue& v) { return Var_Real(v, Window_GetRoomMouseY()); }

// The input function is a template argument, so each use yields an ordinary function with the
// getter's signature that the table can point to.
template <int32_t (*G)()> bool Get_Input(CInstance*, int32_t, RValue& v) { return Var_Real(v, G()); }
template <void (*S)(int32_t)> bool Set_Input(CInstance*, int32_t, const RValue& v)
{
    // The number is rounded before it is handed on, halves to even, so 2.5 arrives as 2.
    S(Var_ToInt(v));
    return true;
}

// The first character of the text, whole even when it takes several bytes; an empty
// text changes nothing.
bool Set_KeyboardLastChar(CInstance*, int32_t, const RValue& v)
{
    if (v.str.empty())
        return true;
    // Decoding starts at the beginning of the text, and what follows the first character is
    // ignored: "éa" passes on U+00E9.
    char32_t cp = 0;
    Utf8_DecodeChar(v.str, 0, cp);
    IO_SetKeyboardLastChar(static_cast<uint32_t>(cp));
    return true;
}
// Reading gives a text, while the setter above hands over a code point.
bool Get_KeyboardLastChar(CInstance*, int32_t, RValue& v) { return Var_Text(v, IO_GetKeyboardLastCharText()); }
bool Get_KeyboardString(CInstance*, int32_t, RValue& v) { return Var_Text(v, IO_GetKeyboardString()); }
// The whole string is replaced, and an empty text is passed on too, unlike with keyboard_lastchar.
bool Set_KeyboardString(CInstance*, int32_t, const RValue& v)
{
    IO_SetKeyboardString(v.str);
    return true;
}

// Once assigned, even to its current value, the caption shows the score also at 0.
bool Set_ShowScore(CInstance*, int32_t, const RValue& v)
{
    // This second flag is why show_score has its own setter while show_lives and show_health use
    // the shared one. Assigning 0 stores false but still marks the variable as assigned.
    Game_ShowScore = Var_ToBool(v);
    Game_ShowScoreAssigned = true;
    return true;
}

// Registered in this order, so moving an entry changes ids. The entries on g_runState read and
// write the run state directly; the mouse and keyboard ones go through functions.
constexpr RBuiltinVariableDef kInputVariables[] = {
    {"mouse_x", Get_MouseX, nullptr},
    {"mouse_y", Get_MouseY, nullptr},
    {"mouse_button", Get_Input<IO_GetMouseButton>, Set_Input<IO_SetMouseButton>},
    {"mouse_lastbutton", Get_Input<IO_GetMouseLastButton>, Set_Input<IO_SetMouseLastButton>},
    {"keyboard_key", Get_Input<IO_GetKeyboardKey>, Set_Input<IO_SetKeyboardKey>},
    {"keyboard_lastkey", Get_Input<IO_GetKeyboardLastKey>, Set_Input<IO_SetKeyboardLastKey>},
    {"keyboard_lastchar", Get_KeyboardLastChar, Set_KeyboardLastChar},
    {"keyboard_string", Get_KeyboardString, Set_KeyboardString},
    {"cursor_sprite", Get_GameInt<g_runState, &RRunState::Game_CursorSprite>, Set_GameInt<g_runState, &RRunState::Game_CursorSprite>},
    {"show_score", Get_GameBool<g_runState, &RRunState::Game_ShowScore>, Set_ShowScore},
    {"show_lives", Get_GameBool<g_runState, &RRunState::Game_ShowLives>, Set_GameBool<g_runState, &RRunState::Game_ShowLives>},
    {"show_health", Get_GameBool<g_runState, &RRunState::Game_ShowHealth>, Set_GameBool<g_runState, &RRunState::Game_ShowHealth>},
    {"caption_score", Get_GameText<g_runState, &RRunState::Game_CaptionScore>, Set_GameText<g_runState, &RRunState::Game_CaptionScore>},
    {"caption_lives", Get_GameText<g_runState, &RRunState::Game_CaptionLives>, Set_GameText<g_runState, &RRunState::Game_CaptionLives>},
    {"caption_health", Get_GameText<g_runState, &RRunState::Game_CaptionHealth>, Set_GameText<g_runState, &RRunState::Game_CaptionHealth>},
};

}  // namespace

// Runs as the third global group, after the room layers and before the system variables.
void BuiltinVariable_RegisterInputGlobals() { BuiltinVariable_RegisterGroup(kInputVariables); }
