/*
 * Translates keys in both directions between SDL keycodes and virtual-key codes through one table.
 * Letters and digits are worked out by arithmetic and have no rows, so the range checks in
 * Key_FromSystem and Key_ToSystem must run before the table search. The result 0 means "no such
 * key": the event code in SdlInputEvents.cpp drops a key event on it and refuses to inject one.
 */
#include <SDL.h>

#include "platform/Input.h"

namespace platform {
namespace {

// The one table between the keys of the keyboard layer and the virtual-key codes games
// use. `withoutNumLock` is what a keypad key means while Num Lock is off (0: the same);
// `side` is the left/right code the direct key state also records (0: none).
struct KeyRow {
    SDL_Keycode sym;
    int32_t vk;
    int32_t withoutNumLock;
    int32_t side;
};

// Row order matters where a virtual-key code occurs more than once, because Key_ToSystem returns
// the first match: 13 gives SDLK_RETURN rather than the keypad Enter, and 16 gives the left Shift.
// Put a further key for an existing code below the row that should win.
constexpr KeyRow kKeys[] = {
    {SDLK_BACKSPACE, 8, 0, 0},
    {SDLK_TAB, 9, 0, 0},
    {SDLK_CLEAR, 12, 0, 0},
    {SDLK_RETURN, 13, 0, 0},
    {SDLK_KP_ENTER, 13, 0, 0},
    {SDLK_LSHIFT, 16, 0, 160},
    {SDLK_RSHIFT, 16, 0, 161},
    {SDLK_LCTRL, 17, 0, 162},
    {SDLK_RCTRL, 17, 0, 163},
    {SDLK_LALT, 18, 0, 164},
    {SDLK_RALT, 18, 0, 165},
    {SDLK_MODE, 18, 0, 165},
    {SDLK_PAUSE, 19, 0, 0},
    {SDLK_CAPSLOCK, 20, 0, 0},
    {SDLK_ESCAPE, 27, 0, 0},
    {SDLK_SPACE, 32, 0, 0},
    {SDLK_PAGEUP, 33, 0, 0},
    {SDLK_PAGEDOWN, 34, 0, 0},
    {SDLK_END, 35, 0, 0},
    {SDLK_HOME, 36, 0, 0},
    {SDLK_LEFT, 37, 0, 0},
    {SDLK_UP, 38, 0, 0},
    {SDLK_RIGHT, 39, 0, 0},
    {SDLK_DOWN, 40, 0, 0},
    {SDLK_SELECT, 41, 0, 0},
    {SDLK_PRINTSCREEN, 44, 0, 0},
    {SDLK_INSERT, 45, 0, 0},
    {SDLK_DELETE, 46, 0, 0},
    {SDLK_HELP, 47, 0, 0},
    {SDLK_LGUI, 91, 0, 0},
    {SDLK_RGUI, 92, 0, 0},
    {SDLK_APPLICATION, 93, 0, 0},
    {SDLK_SLEEP, 95, 0, 0},
    {SDLK_KP_0, 96, 45, 0},
    {SDLK_KP_1, 97, 35, 0},
    {SDLK_KP_2, 98, 40, 0},
    {SDLK_KP_3, 99, 34, 0},
    {SDLK_KP_4, 100, 37, 0},
    {SDLK_KP_5, 101, 12, 0},
    {SDLK_KP_6, 102, 39, 0},
    {SDLK_KP_7, 103, 36, 0},
    {SDLK_KP_8, 104, 38, 0},
    {SDLK_KP_9, 105, 33, 0},
    {SDLK_KP_MULTIPLY, 106, 0, 0},
    {SDLK_KP_PLUS, 107, 0, 0},
    {SDLK_KP_MINUS, 109, 0, 0},
    {SDLK_KP_PERIOD, 110, 46, 0},
    {SDLK_KP_DECIMAL, 110, 46, 0},
    {SDLK_KP_DIVIDE, 111, 0, 0},
    {SDLK_F1, 112, 0, 0},
    {SDLK_F2, 113, 0, 0},
    {SDLK_F3, 114, 0, 0},
    {SDLK_F4, 115, 0, 0},
    {SDLK_F5, 116, 0, 0},
    {SDLK_F6, 117, 0, 0},
    {SDLK_F7, 118, 0, 0},
    {SDLK_F8, 119, 0, 0},
    {SDLK_F9, 120, 0, 0},
    {SDLK_F10, 121, 0, 0},
    {SDLK_F11, 122, 0, 0},
    {SDLK_F12, 123, 0, 0},
    {SDLK_F13, 124, 0, 0},
    {SDLK_F14, 125, 0, 0},
    {SDLK_F15, 126, 0, 0},
    {SDLK_F16, 127, 0, 0},
    {SDLK_F17, 128, 0, 0},
    {SDLK_F18, 129, 0, 0},
    {SDLK_F19, 130, 0, 0},
    {SDLK_F20, 131, 0, 0},
    {SDLK_F21, 132, 0, 0},
    {SDLK_F22, 133, 0, 0},
    {SDLK_F23, 134, 0, 0},
    {SDLK_F24, 135, 0, 0},
    {SDLK_NUMLOCKCLEAR, 144, 0, 0},
    {SDLK_SCROLLLOCK, 145, 0, 0},
    {SDLK_SEMICOLON, 186, 0, 0},
    {SDLK_EQUALS, 187, 0, 0},
    {SDLK_PLUS, 187, 0, 0},
    {SDLK_COMMA, 188, 0, 0},
    {SDLK_MINUS, 189, 0, 0},
    {SDLK_PERIOD, 190, 0, 0},
    {SDLK_SLASH, 191, 0, 0},
    {SDLK_BACKQUOTE, 192, 0, 0},
    {SDLK_LEFTBRACKET, 219, 0, 0},
    {SDLK_BACKSLASH, 220, 0, 0},
    {SDLK_RIGHTBRACKET, 221, 0, 0},
    {SDLK_QUOTE, 222, 0, 0},
    {SDLK_LESS, 226, 0, 0},
};

const KeyRow* FindRow(SDL_Keycode sym)
{
    for (const auto& row : kKeys)
        if (row.sym == sym)
            return &row;
    return nullptr;
}

}  // namespace

int32_t Key_FromSystem(int32_t systemKey, bool numLock)
{
    // Letters and digits are the same codes as their upper-case characters.
    if (systemKey >= SDLK_a && systemKey <= SDLK_z)
        return systemKey - SDLK_a + 'A';
    if (systemKey >= SDLK_0 && systemKey <= SDLK_9)
        return systemKey;
    const KeyRow* row = FindRow(systemKey);
    if (!row)
        return 0;
    // Keypad 1 gives 97 with Num Lock on and 35, the code of End, with it off. A row whose
    // withoutNumLock is 0, such as keypad plus, gives 107 either way.
    return !numLock && row->withoutNumLock ? row->withoutNumLock : row->vk;
}

int32_t Key_ToSystem(int32_t vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return vk;
    // Searches the vk column alone, so 45 leads to SDLK_INSERT and not to keypad 0, which has 45
    // as its meaning without Num Lock.
    for (const auto& row : kKeys)
        if (row.vk == vk)
            return row.sym;
    return 0;
}

// The left/right code recorded beside the plain one.
int32_t Key_SideCode(int32_t systemKey)
{
    // Letters and digits have no row and so give 0, as do rows without a side. FeedKey passes the
    // result straight to SetDown, which ignores 0.
    const KeyRow* row = FindRow(systemKey);
    return row ? row->side : 0;
}

}  // namespace platform
