// The input state, the caption's score, lives and health and the cursor sprite as
// built-in variables.
#include <string>

#include "graphics/GameWindow.h"
#include "runtime/Input.h"
#include "script/BuiltinVariableKit.h"

namespace {

bool Get_MouseX(CInstance*, int32_t, RValue& v) { return Var_Real(v, Window_GetRoomMouseX()); }
bool Get_MouseY(CInstance*, int32_t, RValue& v) { return Var_Real(v, Window_GetRoomMouseY()); }

template <int32_t (*G)()> bool Get_Input(CInstance*, int32_t, RValue& v) { return Var_Real(v, G()); }
template <void (*S)(int32_t)> bool Set_Input(CInstance*, int32_t, const RValue& v)
{
    S(Var_ToInt(v));
    return true;
}

// Not kept by the input state yet: nothing is held, typed or pressed, and a write
// changes nothing.
bool Get_NoInput(CInstance*, int32_t, RValue& v) { return Var_Real(v, 0); }
bool Get_NoText(CInstance*, int32_t, RValue& v) { return Var_Text(v, ""); }
bool Set_NoInput(CInstance*, int32_t, const RValue&) { return true; }

// Once assigned, even to its current value, the caption shows the score also at 0.
bool Set_ShowScore(CInstance*, int32_t, const RValue& v)
{
    Game_ShowScore = Var_ToBool(v);
    Game_ShowScoreAssigned = true;
    return true;
}

constexpr RBuiltinVariableDef kInputVariables[] = {
    {"mouse_x", Get_MouseX, nullptr},
    {"mouse_y", Get_MouseY, nullptr},
    {"mouse_button", Get_NoInput, Set_NoInput},
    {"mouse_lastbutton", Get_NoInput, Set_NoInput},
    {"keyboard_key", Get_NoInput, Set_NoInput},
    {"keyboard_lastkey", Get_Input<IO_GetKeyboardLastKey>, Set_Input<IO_SetKeyboardLastKey>},
    {"keyboard_lastchar", Get_NoText, Set_NoInput},
    {"keyboard_string", Get_NoText, Set_NoInput},
    {"cursor_sprite", Get_GameInt<&Game_CursorSprite>, Set_GameInt<&Game_CursorSprite>},
    {"show_score", Get_GameBool<&Game_ShowScore>, Set_ShowScore},
    {"show_lives", Get_GameBool<&Game_ShowLives>, Set_GameBool<&Game_ShowLives>},
    {"show_health", Get_GameBool<&Game_ShowHealth>, Set_GameBool<&Game_ShowHealth>},
    {"caption_score", Get_GameText<&Game_CaptionScore>, Set_GameText<&Game_CaptionScore>},
    {"caption_lives", Get_GameText<&Game_CaptionLives>, Set_GameText<&Game_CaptionLives>},
    {"caption_health", Get_GameText<&Game_CaptionHealth>, Set_GameText<&Game_CaptionHealth>},
};

}  // namespace

void BuiltinVariable_RegisterInputGlobals() { BuiltinVariable_RegisterGroup(kInputVariables); }
