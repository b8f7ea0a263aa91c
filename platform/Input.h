#pragma once
// Keyboard, typed text, mouse and joysticks as the game sees them: keys as the
// virtual-key codes games use (8 backspace, 13 enter, 27 escape, 37..40 arrows, 65..90
// letters, 112..123 F1..F12, ...), typed characters as code points, mouse buttons as 1
// left, 2 right, 3 middle, joystick axes on a 0..65535 scale. Input events arrive
// through the event pump (platform/Window.h) and go to the listeners added here. Tests
// inject events that take the same road as the system's own. Nothing above sees SDL.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Window;

// Virtual-key codes with a meaning of their own to the runner.
enum : int32_t {
    kVkBackspace = 8,
    kVkTab = 9,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,  // Alt
    kVkEscape = 27,
    kVkSpace = 32,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkNumLock = 144,
};

// Modifier flags of key events.
enum : uint32_t {
    kModShift = 1,
    kModControl = 2,
    kModAlt = 4,
};

struct InputEvent {
    enum Kind { KeyDown, KeyUp, KeyChar, MouseDown, MouseUp, MouseWheel, MouseMove } kind = KeyDown;
    uint32_t windowId = 0;
    int32_t key = 0;          // KeyDown, KeyUp: the virtual-key code
    bool repeat = false;      // KeyDown: sent again while the key is held
    uint32_t modifiers = 0;   // KeyDown, KeyUp: kMod* held at the time
    uint32_t character = 0;   // KeyChar: the code point (control characters included)
    int32_t button = 0;       // MouseDown, MouseUp: 1 left, 2 right, 3 middle
    int32_t wheel = 0;        // MouseWheel: +1 up (away from the player), -1 down
    int32_t x = 0, y = 0;     // mouse events: position in the window's client area
};
using InputListener = std::function<void(const InputEvent&)>;
// Listeners are called in the order added; the returned id removes one again.
int Input_AddListener(InputListener listener);
void Input_RemoveListener(int id);

// The window injected events are addressed to (none: window id 0).
void Input_SetWindow(const Window* window);

// The virtual-key code of a key of the keyboard layer; 0 for keys games cannot name.
// `numLock` chooses between the digit and the navigation meaning of the keypad keys.
int32_t Key_FromSystem(int32_t systemKey, bool numLock);
// The system key that gives this virtual-key code; 0 when none does.
int32_t Key_ToSystem(int32_t vk);

// The keyboard's state as the system records it, whoever reads the window's events:
// held now, or pressed since the last query of that key (the query clears that part).
// Also answers the left/right variants 160..165 and the mouse buttons 1, 2 and 4.
[[nodiscard]] bool Keyboard_CheckDirect(int32_t vk);
[[nodiscard]] bool Keyboard_GetNumLock();
void Keyboard_SetNumLock(bool on);

// The mouse in screen pixels. With a display the system's own pointer; without one
// (or after injection) the position the last mouse event or Mouse_SetScreenPosition
// left.
void Mouse_GetScreenPosition(int& x, int& y);
void Mouse_SetScreenPosition(int x, int y);

// Joysticks 1 and 2. False when that joystick is not connected.
struct JoystickPosition {
    uint32_t x = 32767, y = 32767, z = 32767, r = 32767, u = 32767, v = 32767;  // 0..65535
    uint32_t buttons = 0;  // bit n-1 for button n, 32 buttons
    uint32_t pov = 65535;  // hundredths of degrees clockwise from forward; 65535 centred
};
struct JoystickCaps {
    std::string name;  // at most 32 characters
    int32_t axes = 0;
    int32_t buttons = 0;
    bool hasPov = false;
};
[[nodiscard]] bool Joystick_GetPosition(int joystick, JoystickPosition& out);
[[nodiscard]] bool Joystick_GetCaps(int joystick, JoystickCaps& out);

// Injection: each call queues one event as the system would, for the event pump to
// deliver. False when the event could not be queued (no event system).
[[nodiscard]] bool Input_InjectKey(int32_t vk, bool down, bool repeat = false);
// Characters as typing gives them (one KeyChar per code point, UTF-8 in).
[[nodiscard]] bool Input_InjectText(const std::string& utf8);
[[nodiscard]] bool Input_InjectMouseMove(int x, int y);
[[nodiscard]] bool Input_InjectMouseButton(int button, bool down);
[[nodiscard]] bool Input_InjectWheel(int clicks);
// The close button of the window injected events go to.
[[nodiscard]] bool Input_InjectClose();
// Attaches a joystick of the system's virtual kind as the next free joystick number
// (1 or 2) and sets its state; false when none can be attached.
int Input_AttachJoystick();
[[nodiscard]] bool Input_SetJoystick(int joystick, const JoystickPosition& position);
void Input_DetachJoysticks();

// Forgets listeners, key state, the mouse position and attached joysticks (tests).
void Input_Reset();

}  // namespace platform
