#pragma once
// The input state the game sees (keys, mouse buttons, wheel, joysticks, the typed text)
// and the input event phases of the step. The main form's key, mouse and close events
// reach the handlers of TCallback, which record the state; each step then turns it
// into keyboard, key-press, key-release, mouse and joystick events.
#include <cstdint>
#include <string>

namespace platform {
class Window;
}

// Windows that show inside the game window take the input while they are shown, and
// the debugger has short-cuts of its own. A hook left unset means: not shown, nothing.
struct RInputHost {
    bool (*InfoShownInWindow)() = nullptr;
    void (*InfoClose)() = nullptr;
    bool (*SplashShownInWindow)() = nullptr;
    void (*SplashKey)(int32_t key) = nullptr;
    // In debug mode, every key that goes down, before the game sees it.
    void (*DebugShortcut)(int32_t key, uint32_t modifiers) = nullptr;
};
void IO_SetHost(const RInputHost& host);

// The handlers of the main form's input, with the form's own key codes and buttons.
class TCallback {
public:
    void FormKeyDown(int32_t key, uint32_t modifiers);
    void FormKeyUp(int32_t key);
    void FormKeyPress(uint32_t character);
    // Buttons: 1 left, 2 right, 3 middle.
    void FormMouseDown(int32_t button);
    void FormMouseUp(int32_t button);
    void FormMouseWheelUp();
    void FormMouseWheelDown();
    // The close button: never closes the window itself.
    void FormCloseQuery();
};
extern TCallback IO_Callback;

// Attaches the handlers to the form's input (events of other windows are not the
// game's), clears the state and resets the key map. Without a form the input of
// every window is taken (tests). Again with another form moves them.
void IO_Init(platform::Window* form);
// The same on the game window (the form graphics acts on).
void IO_Init();

// Typed text emptied; last and current key and character 0; every key, button and
// wheel flag cleared; last and current button 0.
void IO_Clear();
// The pressed and released flags of keys, buttons and the wheel, at the end of a step.
void IO_ClearStepState();

int32_t IO_GetKeyboardLastKey();
// 0..255 only.
void IO_SetKeyboardLastKey(int32_t key);
int32_t IO_GetKeyboardKey();
void IO_SetKeyboardKey(int32_t key);
// The last character typed, as a code point, and as the one-character text of it.
uint32_t IO_GetKeyboardLastChar();
std::string IO_GetKeyboardLastCharText();
void IO_SetKeyboardLastChar(uint32_t character);
const std::string& IO_GetKeyboardString();
void IO_SetKeyboardString(const std::string& text);

// False outside 0..255.
[[nodiscard]] bool IO_CheckKey(int32_t key);
[[nodiscard]] bool IO_CheckKeyPressed(int32_t key);
[[nodiscard]] bool IO_CheckKeyReleased(int32_t key);
void IO_ClearKey(int32_t key);

int32_t IO_GetMouseLastButton();
// 1..3 only.
void IO_SetMouseLastButton(int32_t button);
int32_t IO_GetMouseButton();
void IO_SetMouseButton(int32_t button);
// False outside 1..3.
[[nodiscard]] bool IO_CheckMouseButton(int32_t button);
[[nodiscard]] bool IO_CheckMouseButtonPressed(int32_t button);
[[nodiscard]] bool IO_CheckMouseButtonReleased(int32_t button);
void IO_ClearMouseButton(int32_t button);
[[nodiscard]] bool IO_CheckWheelUp();
[[nodiscard]] bool IO_CheckWheelDown();

// Every incoming key code goes through the map. The getter answers the code itself
// outside 0..255; the setter ignores codes outside 0..255.
int32_t IO_GetKeyMap(int32_t key);
void IO_SetKeyMap(int32_t key, int32_t value);
void IO_ResetKeyMap();

// Detaches the handlers, forgets the host and puts the state and key map back (tests).
void Input_ResetState();
