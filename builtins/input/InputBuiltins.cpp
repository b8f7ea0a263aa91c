#include "builtins/input/InputBuiltins.h"

#include "builtins/BuiltinKit.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "platform/Input.h"
#include "platform/QuitRequest.h"
#include "platform/Window.h"
#include "world/InputEvents.h"
#include "world/InputState.h"
#include "world/RunState.h"
#include "world/Timer.h"

namespace {

constexpr int64_t kWaitPollMicroseconds = 50000;


// The window messages are taken in now, so that input typed during a long stretch of
// game code is recorded.
void HandleMessages() { platform::Events_Pump(); }

// A wait for input gives up when the game is asked to end meanwhile (the system asking
// the program to end, a fatal error), or the program could never be ended.
bool WaitGivenUp()
{
    return platform::Quit_Requested() || Run_PendingCode == kPendingEndGame || Run_PendingCode == kPendingAbort;
}

// ---- keyboard ----

// 0: no key in that state, 1: any key, 2..255: that key, anything else: never.
bool KeyState(bool (*check)(int32_t), int32_t key)
{
    if (key == 0 || key == 1) {
        bool any = false;
        for (int32_t k = 0; k < kInputKeys && !any; ++k)
            any = check(k);
        return key == 1 ? any : !any;
    }
    return key >= 2 && key < kInputKeys && check(key);
}

BUILTIN_ROUTINE(F_KeyboardGetNumlock) { Ret_Bool(r, platform::Keyboard_GetNumLock()); }
BUILTIN_ROUTINE(F_KeyboardSetNumlock) { platform::Keyboard_SetNumLock(Arg_Flag(a[0])); }
BUILTIN_ROUTINE(F_KeyboardKeyPress) { (void)platform::Input_InjectKey(Arg_Int(a[0]), true); }
BUILTIN_ROUTINE(F_KeyboardKeyRelease) { (void)platform::Input_InjectKey(Arg_Int(a[0]), false); }
BUILTIN_ROUTINE(F_KeyboardSetMap) { IO_SetKeyMap(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(F_KeyboardGetMap) { Value_SetReal(r, IO_GetKeyMap(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_KeyboardUnsetMap) { IO_ResetKeyMap(); }
BUILTIN_ROUTINE(F_KeyboardCheck) { Ret_Bool(r, KeyState(IO_CheckKey, Arg_Int(a[0]))); }

BUILTIN_ROUTINE(F_KeyboardCheckPressed)
{
    Ret_Bool(r, KeyState(IO_CheckKeyPressed, Arg_Int(a[0])));
}

BUILTIN_ROUTINE(F_KeyboardCheckReleased)
{
    Ret_Bool(r, KeyState(IO_CheckKeyReleased, Arg_Int(a[0])));
}

BUILTIN_ROUTINE(F_KeyboardCheckDirect)
{
    Ret_Bool(r, platform::Keyboard_CheckDirect(Arg_Int(a[0])));
}

BUILTIN_ROUTINE(F_KeyboardClear)
{
    HandleMessages();
    IO_ClearKey(Arg_Int(a[0]));
}

BUILTIN_ROUTINE(F_IoClear)
{
    HandleMessages();
    IO_Clear();
}

BUILTIN_ROUTINE(F_IoHandle) { HandleMessages(); }

// A key already pressed does not count: only one recorded after the call.
BUILTIN_ROUTINE(F_KeyboardWait)
{
    IO_SetKeyboardLastKey(0);
    for (;;) {
        HandleMessages();
        if (IO_GetKeyboardLastKey() != 0 || WaitGivenUp())
            return;
        Timer_WaitMicroseconds(kWaitPollMicroseconds);
    }
}

// ---- mouse ----

// -1: any of the three buttons in that state, 0: none, 1..3: that button, else never.
bool ButtonState(bool (*check)(int32_t), int32_t button)
{
    if (button == -1 || button == 0) {
        const bool any = check(1) || check(2) || check(3);
        return button == -1 ? any : !any;
    }
    return check(button);
}

BUILTIN_ROUTINE(F_MouseCheckButton)
{
    Ret_Bool(r, ButtonState(IO_CheckMouseButton, Arg_Int(a[0])));
}

BUILTIN_ROUTINE(F_MouseCheckButtonPressed)
{
    Ret_Bool(r, ButtonState(IO_CheckMouseButtonPressed, Arg_Int(a[0])));
}

BUILTIN_ROUTINE(F_MouseCheckButtonReleased)
{
    Ret_Bool(r, ButtonState(IO_CheckMouseButtonReleased, Arg_Int(a[0])));
}

BUILTIN_ROUTINE(F_MouseWheelUp) { Ret_Bool(r, IO_CheckWheelUp()); }
BUILTIN_ROUTINE(F_MouseWheelDown) { Ret_Bool(r, IO_CheckWheelDown()); }

BUILTIN_ROUTINE(F_MouseClear)
{
    HandleMessages();
    IO_ClearMouseButton(Arg_Int(a[0]));
}

BUILTIN_ROUTINE(F_MouseWait)
{
    // The setter takes 1..3 only; the wait starts from no button at all.
    IO_State.lastButton = 0;
    for (;;) {
        HandleMessages();
        if (IO_GetMouseLastButton() != 0 || WaitGivenUp())
            return;
        Timer_WaitMicroseconds(kWaitPollMicroseconds);
    }
}

// ---- joysticks ----

// The second joystick only for exactly 2; the first for anything else.
int Joystick(const RValue& v) { return v.val == 2.0 ? 2 : 1; }

BUILTIN_ROUTINE(F_JoystickExists)
{
    platform::JoystickPosition p;
    Ret_Bool(r, platform::Joystick_GetPosition(Joystick(a[0]), p));
}

// The numeric-keypad key of the stick's direction: 104 up, 98 down, 100 left, 102
// right, the corners between, 101 centred (and when the stick cannot be read).
BUILTIN_ROUTINE(F_JoystickDirection)
{
    platform::JoystickPosition p;
    if (!platform::Joystick_GetPosition(Joystick(a[0]), p)) {
        Value_SetReal(r, 101);
        return;
    }
    const int column = p.x < 20000 ? 1 : p.x > 44000 ? 3 : 2;
    const int row = p.y < 20000 ? 6 : p.y > 44000 ? 0 : 3;
    Value_SetReal(r, 96 + column + row);
}

BUILTIN_ROUTINE(F_JoystickName)
{
    platform::JoystickCaps caps;
    Value_SetString(r, platform::Joystick_GetCaps(Joystick(a[0]), caps) ? caps.name : std::string());
}

BUILTIN_ROUTINE(F_JoystickAxes)
{
    platform::JoystickCaps caps;
    Value_SetReal(r, platform::Joystick_GetCaps(Joystick(a[0]), caps) ? caps.axes : 0);
}

BUILTIN_ROUTINE(F_JoystickButtons)
{
    platform::JoystickCaps caps;
    Value_SetReal(r, platform::Joystick_GetCaps(Joystick(a[0]), caps) ? caps.buttons : 0);
}

BUILTIN_ROUTINE(F_JoystickHasPov)
{
    platform::JoystickCaps caps;
    Ret_Bool(r, platform::Joystick_GetCaps(Joystick(a[0]), caps) && caps.hasPov);
}

BUILTIN_ROUTINE(F_JoystickCheckButton)
{
    platform::JoystickPosition p;
    const int32_t n = Arg_Int(a[1]);
    Ret_Bool(r, n >= 1 && n <= 32 && platform::Joystick_GetPosition(Joystick(a[0]), p) &&
                   ((p.buttons >> (n - 1)) & 1u) != 0);
}

// An axis on the 0..65535 scale as -1 .. just above 1, centre 0; 0 when unread.
template <uint32_t platform::JoystickPosition::*Axis>
BUILTIN_ROUTINE(F_JoystickAxis)
{
    platform::JoystickPosition p;
    Value_SetReal(r, platform::Joystick_GetPosition(Joystick(a[0]), p) ? p.*Axis / 32767.0 - 1 : 0);
}

// Degrees clockwise from forward; -1 when centred or unread.
BUILTIN_ROUTINE(F_JoystickPov)
{
    platform::JoystickPosition p;
    double degrees = -1;
    if (platform::Joystick_GetPosition(Joystick(a[0]), p)) {
        degrees = p.pov / 100.0;
        if (degrees > 360)
            degrees = -1;
    }
    Value_SetReal(r, degrees);
}

// In id order.
constexpr RBuiltinHandler kInputBuiltins[] = {
    {BI::keyboard_get_numlock, F_KeyboardGetNumlock},
    {BI::keyboard_set_numlock, F_KeyboardSetNumlock},
    {BI::keyboard_key_press, F_KeyboardKeyPress},
    {BI::keyboard_key_release, F_KeyboardKeyRelease},
    {BI::keyboard_set_map, F_KeyboardSetMap},
    {BI::keyboard_get_map, F_KeyboardGetMap},
    {BI::keyboard_unset_map, F_KeyboardUnsetMap},
    {BI::keyboard_check, F_KeyboardCheck},
    {BI::keyboard_check_pressed, F_KeyboardCheckPressed},
    {BI::keyboard_check_released, F_KeyboardCheckReleased},
    {BI::keyboard_check_direct, F_KeyboardCheckDirect},
    {BI::keyboard_clear, F_KeyboardClear},
    {BI::io_clear, F_IoClear},
    {BI::io_handle, F_IoHandle},
    {BI::keyboard_wait, F_KeyboardWait},
    {BI::joystick_exists, F_JoystickExists},
    {BI::joystick_direction, F_JoystickDirection},
    {BI::joystick_name, F_JoystickName},
    {BI::joystick_axes, F_JoystickAxes},
    {BI::joystick_buttons, F_JoystickButtons},
    {BI::joystick_has_pov, F_JoystickHasPov},
    {BI::joystick_check_button, F_JoystickCheckButton},
    {BI::joystick_xpos, F_JoystickAxis<&platform::JoystickPosition::x>},
    {BI::joystick_ypos, F_JoystickAxis<&platform::JoystickPosition::y>},
    {BI::joystick_zpos, F_JoystickAxis<&platform::JoystickPosition::z>},
    {BI::joystick_rpos, F_JoystickAxis<&platform::JoystickPosition::r>},
    {BI::joystick_upos, F_JoystickAxis<&platform::JoystickPosition::u>},
    {BI::joystick_vpos, F_JoystickAxis<&platform::JoystickPosition::v>},
    {BI::joystick_pov, F_JoystickPov},
    {BI::mouse_check_button, F_MouseCheckButton},
    {BI::mouse_check_button_pressed, F_MouseCheckButtonPressed},
    {BI::mouse_check_button_released, F_MouseCheckButtonReleased},
    {BI::mouse_wheel_up, F_MouseWheelUp},
    {BI::mouse_wheel_down, F_MouseWheelDown},
    {BI::mouse_clear, F_MouseClear},
    {BI::mouse_wait, F_MouseWait},
};

}  // namespace

bool Builtins_RegisterInput()
{
    return Builtins_RegisterArea(BuiltinArea::Input, {kInputBuiltins});
}
