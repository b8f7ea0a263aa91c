/*
 * Turns platform key, mouse, wheel and window-close events into input state that the rest of the
 * program polls. Listeners attached by IO_Init pass each event of the game's window to
 * IO_Callback, whose handlers update IO_State, unless game information or a splash covers the
 * window and takes the input instead. Held flags last until a release or a clear, while pressed,
 * released and wheel flags gather until IO_ClearStepState drops them. The IO_ functions read and
 * write the same state with range checks.
 */
#include "world/InputEvents.h"

#include <array>
#include <utility>
#include <vector>

#include "core/Settings.h"
#include "core/Utf16.h"
#include "graphics/GameWindow.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/InputState.h"
#include "world/RunState.h"

TCallback IO_Callback;

namespace {

// Typed text beyond this many characters is cut back to its last kTextKeep.
constexpr int64_t kTextLimit = 1024;
// The cut goes well below the limit, so it is not repeated at every key once the text is long.
constexpr int64_t kTextKeep = 512;

// What the input is attached to: the host's answers, the window and the listeners.
// Detached and replaced by a fresh one on a reset.
struct Hooks {
    RInputHost host;
    uint32_t windowId = 0;
    int inputListener = 0;
    int windowListener = 0;
};
Hooks g_hooks;

// A host that leaves these functions unset counts as showing nothing.
bool InfoShown() { return g_hooks.host.InfoShownInWindow && g_hooks.host.InfoShownInWindow(); }
bool SplashShown() { return g_hooks.host.SplashShownInWindow && g_hooks.host.SplashShownInWindow(); }
// The game information or a splash inside the game window takes the input.
bool Covered() { return InfoShown() || SplashShown(); }

// Keys count from 0 and buttons from 1, so button arrays are indexed with button - 1, and 0 can
// stand for no button.
bool ValidKey(int32_t key) { return key >= 0 && key < kInputKeys; }
bool ValidButton(int32_t button) { return button >= 1 && button <= kInputButtons; }

// The mapped code of an incoming key; -1 when it falls outside the codes kept.
int32_t MapKey(int32_t key) { return ValidKey(key) ? IO_GetKeyMap(key) : -1; }

// The leading byte tells the length and each later byte carries six bits: 0xE9 becomes C3 A9, and
// 0x20AC becomes E2 82 AC.
std::string EncodeUtf8(uint32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | ((c >> 18) & 0x07));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// Byte offsets at which each character of a UTF-8 text starts.
std::vector<size_t> CharStarts(const std::string& text)
{
    std::vector<size_t> starts;
    char32_t cp;
    for (size_t i = 0; i < text.size(); i += Utf8_DecodeChar(text, i, cp))
        starts.push_back(i);
    return starts;
}

// An id of 0 on either side matches: the event names no window, or IO_Init was given none.
bool OurWindow(uint32_t windowId) { return windowId == 0 || g_hooks.windowId == 0 || windowId == g_hooks.windowId; }

void OnInput(const platform::InputEvent& e)
{
    if (!OurWindow(e.windowId))
        return;
    switch (e.kind) {
    case platform::InputEvent::KeyDown: IO_Callback.FormKeyDown(e.key, e.modifiers); break;
    case platform::InputEvent::KeyUp: IO_Callback.FormKeyUp(e.key); break;
    case platform::InputEvent::KeyChar: IO_Callback.FormKeyPress(e.character); break;
    case platform::InputEvent::MouseDown: IO_Callback.FormMouseDown(e.button); break;
    case platform::InputEvent::MouseUp: IO_Callback.FormMouseUp(e.button); break;
    case platform::InputEvent::MouseWheel:
        if (e.wheel > 0)
            IO_Callback.FormMouseWheelUp();
        else
            IO_Callback.FormMouseWheelDown();
        break;
    case platform::InputEvent::MouseMove: break;
    }
}

void OnWindow(const platform::Event& e)
{
    if (e.kind == platform::Event::WindowClose && OurWindow(e.windowId))
        IO_Callback.FormCloseQuery();
}

// Ids are zeroed after removal, so a second call removes nothing. The host's answers stay, which
// lets IO_Init attach again without another IO_SetHost.
void Detach()
{
    if (g_hooks.inputListener)
        platform::Input_RemoveListener(g_hooks.inputListener);
    if (g_hooks.windowListener)
        platform::Events_RemoveListener(g_hooks.windowListener);
    g_hooks.inputListener = g_hooks.windowListener = 0;
    g_hooks.windowId = 0;
}

}  // namespace

RInputState IO_State;

void IO_SetHost(const RInputHost& host) { g_hooks.host = host; }

void TCallback::FormKeyDown(int32_t key, uint32_t modifiers)
{
    if (Covered())
        return;
    // The shortcut gets the key as it arrived, before mapping, and the key still goes on to the
    // game.
    if (Run_DebugMode && g_hooks.host.DebugShortcut)
        g_hooks.host.DebugShortcut(key, modifiers);
    int32_t code = MapKey(key);
    // IO_SetKeyMap stores values unchecked, so the mapped code is tested here before it is used as
    // an index.
    if (code < 0 || code >= kInputKeys)
        return;
    auto& s = IO_State;
    s.lastKey = s.currentKey = code;
    // Auto-repeat sends the key again while it is held; that is no new press.
    if (!s.keyHeld[size_t(code)])
        s.keyPressed[size_t(code)] = true;
    s.keyHeld[size_t(code)] = true;
}

void TCallback::FormKeyUp(int32_t key)
{
    // Information and splash act on the release, since FormKeyDown ignores presses while they
    // show. The release that closes them is not recorded for the game.
    if (InfoShown()) {
        if (key == platform::kVkEscape && g_hooks.host.InfoClose)
            g_hooks.host.InfoClose();
        return;
    }
    if (SplashShown()) {
        if (g_hooks.host.SplashKey)
            g_hooks.host.SplashKey(key);
        return;
    }
    int32_t code = MapKey(key);
    if (code < 0 || code >= kInputKeys)
        return;
    auto& s = IO_State;
    // Only the current key's own release clears it: with 65 then 66 held, releasing 65 leaves 66
    // current, and releasing 66 gives 0 even if 65 is still down.
    if (s.currentKey == code)
        s.currentKey = 0;
    s.keyHeld[size_t(code)] = false;
    s.keyReleased[size_t(code)] = true;
}

void TCallback::FormKeyPress(uint32_t character)
{
    if (Covered())
        return;
    auto& s = IO_State;
    s.lastChar = character;
    std::vector<size_t> starts = CharStarts(s.text);
    // Checked before the new character is added. With 1025 characters the erase ends at
    // starts[513], leaving the last 512, and a typed character makes it 513. Cutting at a
    // character start keeps multi-byte characters whole.
    if (int64_t(starts.size()) > kTextLimit)
        s.text.erase(0, starts[starts.size() - size_t(kTextKeep)]);
    if (character == platform::kVkBackspace) {
        // A whole character goes, however many bytes it takes.
        if (!s.text.empty())
            s.text.erase(CharStarts(s.text).back());
    } else if (character > 31) {
        // Control characters such as Enter (13) change lastChar but not the text.
        s.text += EncodeUtf8(character);
    }
}

void TCallback::FormMouseDown(int32_t button)
{
    if (Covered())
        return;
    // Any number other than 2 or 3 counts as button 1, so the index below stays within range.
    int32_t b = button == 2 || button == 3 ? button : 1;
    auto& s = IO_State;
    s.lastButton = s.currentButton = b;
    s.buttonHeld[size_t(b - 1)] = true;
    s.buttonPressed[size_t(b - 1)] = true;
}

void TCallback::FormMouseUp(int32_t button)
{
    if (Covered())
        return;
    int32_t b = button == 2 || button == 3 ? button : 1;
    auto& s = IO_State;
    // Unlike keys, any button's release clears the current button, even while another is held.
    s.currentButton = 0;
    s.buttonHeld[size_t(b - 1)] = false;
    s.buttonReleased[size_t(b - 1)] = true;
}

void TCallback::FormMouseWheelUp()
{
    if (!Covered())
        IO_State.wheelUp = true;
}

void TCallback::FormMouseWheelDown()
{
    if (!Covered())
        IO_State.wheelDown = true;
}

void TCallback::FormCloseQuery()
{
    if (InfoShown()) {
        if (g_hooks.host.InfoClose)
            g_hooks.host.InfoClose();
        return;
    }
    if (SplashShown()) {
        if (g_hooks.host.SplashKey)
            g_hooks.host.SplashKey(0);
        return;
    }
    if (!Game_Settings.CloseAsEsc) {
        Input_RunCloseEvent();
        return;
    }
    // As Esc, so the function keys end the game when the settings let Esc do that.
    auto& s = IO_State;
    // Esc is set directly, without the key map, and only as held: keyPressed is not raised.
    s.keyHeld[platform::kVkEscape] = true;
    s.lastKey = s.currentKey = platform::kVkEscape;
}

void IO_Init(platform::Window* form)
{
    // Detaching first keeps a repeated call from leaving two sets of listeners, which would handle
    // every event twice. IO_Clear keeps the key map, so that is reset separately.
    Detach();
    IO_Clear();
    IO_ResetKeyMap();
    g_hooks.windowId = form ? form->Id() : 0;
    platform::Input_SetWindow(form);
    g_hooks.inputListener = platform::Input_AddListener(OnInput);
    g_hooks.windowListener = platform::Events_AddListener(OnWindow);
}

void IO_Init() { IO_Init(Window_GetForm()); }

void IO_Clear()
{
    // The key map and the mouse position are not input to clear.
    RInputState cleared;
    cleared.keyMap = IO_State.keyMap;
    cleared.mouseX = IO_State.mouseX;
    cleared.mouseY = IO_State.mouseY;
    cleared.mousePreviousX = IO_State.mousePreviousX;
    cleared.mousePreviousY = IO_State.mousePreviousY;
    IO_State = std::move(cleared);
}

// Held flags are left alone. A key pressed and released between two calls shows as both pressed
// and released though not held, so a quick tap is not lost.
void IO_ClearStepState()
{
    auto& s = IO_State;
    s.keyPressed.fill(false);
    s.keyReleased.fill(false);
    s.buttonPressed.fill(false);
    s.buttonReleased.fill(false);
    s.wheelUp = s.wheelDown = false;
}

int32_t IO_GetKeyboardLastKey() { return IO_State.lastKey; }
void IO_SetKeyboardLastKey(int32_t key)
{
    if (ValidKey(key))
        IO_State.lastKey = key;
}
int32_t IO_GetKeyboardKey() { return IO_State.currentKey; }
void IO_SetKeyboardKey(int32_t key)
{
    if (ValidKey(key))
        IO_State.currentKey = key;
}
uint32_t IO_GetKeyboardLastChar() { return IO_State.lastChar; }
std::string IO_GetKeyboardLastCharText() { return EncodeUtf8(IO_State.lastChar); }
void IO_SetKeyboardLastChar(uint32_t character) { IO_State.lastChar = character; }
const std::string& IO_GetKeyboardString() { return IO_State.text; }
void IO_SetKeyboardString(const std::string& text) { IO_State.text = text; }

bool IO_CheckKey(int32_t key) { return ValidKey(key) && IO_State.keyHeld[size_t(key)]; }
bool IO_CheckKeyPressed(int32_t key) { return ValidKey(key) && IO_State.keyPressed[size_t(key)]; }
bool IO_CheckKeyReleased(int32_t key) { return ValidKey(key) && IO_State.keyReleased[size_t(key)]; }
void IO_ClearKey(int32_t key)
{
    if (!ValidKey(key))
        return;
    // With the held flag gone, auto-repeat of a key still down counts as a new press in
    // FormKeyDown.
    IO_State.keyHeld[size_t(key)] = IO_State.keyPressed[size_t(key)] = IO_State.keyReleased[size_t(key)] = false;
}

int32_t IO_GetMouseLastButton() { return IO_State.lastButton; }
void IO_SetMouseLastButton(int32_t button)
{
    // 0 is refused, so a button cannot be set back to none here, whereas IO_SetKeyboardKey accepts
    // 0.
    if (ValidButton(button))
        IO_State.lastButton = button;
}
int32_t IO_GetMouseButton() { return IO_State.currentButton; }
void IO_SetMouseButton(int32_t button)
{
    if (ValidButton(button))
        IO_State.currentButton = button;
}
bool IO_CheckMouseButton(int32_t button) { return ValidButton(button) && IO_State.buttonHeld[size_t(button - 1)]; }
bool IO_CheckMouseButtonPressed(int32_t button) { return ValidButton(button) && IO_State.buttonPressed[size_t(button - 1)]; }
bool IO_CheckMouseButtonReleased(int32_t button) { return ValidButton(button) && IO_State.buttonReleased[size_t(button - 1)]; }
void IO_ClearMouseButton(int32_t button)
{
    if (!ValidButton(button))
        return;
    size_t i = size_t(button - 1);
    IO_State.buttonHeld[i] = IO_State.buttonPressed[i] = IO_State.buttonReleased[i] = false;
}
bool IO_CheckWheelUp() { return IO_State.wheelUp; }
bool IO_CheckWheelDown() { return IO_State.wheelDown; }

// An out-of-range key comes back unchanged, where MapKey gives -1.
int32_t IO_GetKeyMap(int32_t key) { return ValidKey(key) ? IO_State.keyMap[size_t(key)] : key; }
void IO_SetKeyMap(int32_t key, int32_t value)
{
    if (ValidKey(key))
        IO_State.keyMap[size_t(key)] = value;
}
void IO_ResetKeyMap()
{
    for (int32_t i = 0; i < kInputKeys; ++i)
        IO_State.keyMap[size_t(i)] = i;
}

void Input_ResetState()
{
    // Must precede the fresh Hooks: the listener ids live there, and losing them would leave the
    // listeners registered.
    Detach();
    g_hooks = Hooks();
    IO_State = RInputState();
    IO_ResetKeyMap();
}

// Runs at once, inside the window listener when called from FormCloseQuery, rather than waiting
// for a later step.
void Input_RunCloseEvent() { Event_PerformAll(kEventOther, kOtherCloseButton); }
