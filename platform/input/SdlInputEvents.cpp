// The input layer over SDL: the window system's key, text and mouse events turned into
// the platform's input events for its listeners, the keyboard and pointer state they keep,
// and the events tests inject. (The game's own input events, dispatched to instances, are
// world/InputEvents.)
#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Input.h"
#include "platform/input/InputSdl.h"
#include "platform/Window.h"

namespace platform {
namespace {

struct ListenerSlot {
    int id;
    InputListener listener;
};

struct MouseState {
    uint32_t windowId = 0;
    int clientX = 0, clientY = 0;
    int screenX = 0, screenY = 0;
    // The position is ours (injected or set) rather than the system pointer's.
    bool ours = false;
    // Where injected buttons are pressed: the last injected motion, queued or not.
    int injectX = 0, injectY = 0;
    // The pointer as the window system gave it, valid until the pump's next turn.
    bool askedFresh = false;
    int askedX = 0, askedY = 0;
};

struct State {
    int nextId = 1;
    std::vector<ListenerSlot> listeners;
    uint32_t targetWindow = 0;
    // The system's key state: held, and pressed since the last direct query.
    std::array<bool, 256> down{};
    std::array<bool, 256> pressedSince{};
    MouseState mouse;
};

State& S()
{
    static State s;
    return s;
}

void Dispatch(const InputEvent& e)
{
    // Copy: a listener may add or remove listeners.
    auto listeners = S().listeners;
    for (auto& l : listeners)
        l.listener(e);
}

void SetDown(int32_t vk, bool down)
{
    if (vk <= 0 || vk > 255)
        return;
    S().down[size_t(vk)] = down;
    if (down)
        S().pressedSince[size_t(vk)] = true;
}

uint32_t HeldModifiers()
{
    uint32_t m = 0;
    if (S().down[kVkShift])
        m |= kModShift;
    if (S().down[kVkControl])
        m |= kModControl;
    if (S().down[kVkMenu])
        m |= kModAlt;
    return m;
}

// The client position of a window on the screen; the origin when there is none.
void WindowOrigin(uint32_t windowId, int& x, int& y)
{
    x = y = 0;
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr)
        SDL_GetWindowPosition(w, &x, &y);
}

void TrackMouse(uint32_t windowId, int x, int y)
{
    auto& m = S().mouse;
    m.windowId = windowId ? windowId : S().targetWindow;
    m.clientX = x;
    m.clientY = y;
    int ox, oy;
    WindowOrigin(m.windowId, ox, oy);
    m.screenX = ox + x;
    m.screenY = oy + y;
}

// Characters the keyboard gives through its keys rather than as text: the control
// characters of Backspace, Tab, Enter and Escape, and Ctrl with a letter.
uint32_t ControlCharacter(int32_t vk, uint32_t modifiers)
{
    switch (vk) {
    case kVkBackspace:
    case kVkTab:
    case kVkReturn:
    case kVkEscape: return uint32_t(vk);
    default: break;
    }
    if (vk >= 'A' && vk <= 'Z' && (modifiers & kModControl) && !(modifiers & kModAlt))
        return uint32_t(vk - 'A' + 1);
    return 0;
}

void FeedKey(const SDL_KeyboardEvent& k, bool down)
{
    int32_t vk = Key_FromSystem(k.keysym.sym, (k.keysym.mod & KMOD_NUM) != 0);
    if (vk == 0)
        return;
    SetDown(vk, down);
    SetDown(Key_SideCode(k.keysym.sym), down);
    InputEvent e;
    e.kind = down ? InputEvent::KeyDown : InputEvent::KeyUp;
    e.windowId = k.windowID;
    e.key = vk;
    e.repeat = k.repeat != 0;
    e.modifiers = HeldModifiers();
    Dispatch(e);
    if (!down)
        return;
    if (uint32_t c = ControlCharacter(vk, e.modifiers)) {
        InputEvent ch;
        ch.kind = InputEvent::KeyChar;
        ch.windowId = k.windowID;
        ch.character = c;
        Dispatch(ch);
    }
}

// Decodes UTF-8; a broken sequence gives U+FFFD for its first byte.
std::vector<uint32_t> DecodeUtf8(const char* text)
{
    std::vector<uint32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p;
        int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && extra == 0) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        int i = 1;
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i)
            c = (c << 6) | (p[i] & 0x3F);
        if (i <= extra) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        out.push_back(c);
        p += extra + 1;
    }
    return out;
}

void FeedText(const SDL_TextInputEvent& t)
{
    for (uint32_t c : DecodeUtf8(t.text)) {
        InputEvent e;
        e.kind = InputEvent::KeyChar;
        e.windowId = t.windowID;
        e.character = c;
        Dispatch(e);
    }
}

int32_t ButtonNumber(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 1;
    }
}

// The direct key state knows the buttons under their own key codes.
int32_t ButtonKey(int32_t button) { return button == 2 ? 2 : button == 3 ? 4 : 1; }

void FeedButton(const SDL_MouseButtonEvent& b, bool down)
{
    TrackMouse(b.windowID, b.x, b.y);
    InputEvent e;
    e.kind = down ? InputEvent::MouseDown : InputEvent::MouseUp;
    e.windowId = b.windowID;
    e.button = ButtonNumber(b.button);
    e.x = b.x;
    e.y = b.y;
    SetDown(ButtonKey(e.button), down);
    Dispatch(e);
}

void FeedMotion(const SDL_MouseMotionEvent& m)
{
    TrackMouse(m.windowID, m.x, m.y);
    InputEvent e;
    e.kind = InputEvent::MouseMove;
    e.windowId = m.windowID;
    e.x = m.x;
    e.y = m.y;
    Dispatch(e);
}

void FeedWheel(const SDL_MouseWheelEvent& w)
{
    int32_t clicks = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    // One event per click, as the system reports each notch.
    for (int32_t n = std::min(std::abs(clicks), 16); n > 0; --n) {
        InputEvent e;
        e.kind = InputEvent::MouseWheel;
        e.windowId = w.windowID;
        e.wheel = clicks > 0 ? 1 : -1;
        e.x = S().mouse.clientX;
        e.y = S().mouse.clientY;
        Dispatch(e);
    }
}

bool Push(SDL_Event& e)
{
    if (!Video_Init())
        return false;
    return SDL_PushEvent(&e) == 1;
}

}  // namespace

void InputSdl_Feed(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN: FeedKey(event.key, true); break;
    case SDL_KEYUP: FeedKey(event.key, false); break;
    case SDL_TEXTINPUT: FeedText(event.text); break;
    case SDL_MOUSEBUTTONDOWN: FeedButton(event.button, true); break;
    case SDL_MOUSEBUTTONUP: FeedButton(event.button, false); break;
    case SDL_MOUSEMOTION: FeedMotion(event.motion); break;
    case SDL_MOUSEWHEEL: FeedWheel(event.wheel); break;
    default: break;
    }
}

int Input_AddListener(InputListener listener)
{
    int id = S().nextId++;
    S().listeners.push_back({id, std::move(listener)});
    return id;
}

void Input_RemoveListener(int id)
{
    auto& l = S().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [&](auto& s) { return s.id == id; }), l.end());
}

void Input_SetWindow(const Window* window) { S().targetWindow = window ? window->Id() : 0; }

bool Keyboard_CheckDirect(int32_t vk)
{
    if (vk < 0 || vk > 255)
        return false;
    bool result = S().down[size_t(vk)] || S().pressedSince[size_t(vk)];
    S().pressedSince[size_t(vk)] = false;
    return result;
}

bool Keyboard_GetNumLock()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return (SDL_GetModState() & KMOD_NUM) != 0 && !S().down[kVkNumLock];
}

void Keyboard_SetNumLock(bool on)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || Keyboard_GetNumLock() == on)
        return;
    SDL_Keymod mod = SDL_GetModState();
    SDL_SetModState(on ? SDL_Keymod(mod | KMOD_NUM) : SDL_Keymod(mod & ~KMOD_NUM));
    if (Input_InjectKey(kVkNumLock, true))
        (void)Input_InjectKey(kVkNumLock, false);
}

void Mouse_GetScreenPosition(int& x, int& y)
{
    if (Display_Available() && !S().mouse.ours) {
        auto& m = S().mouse;
        if (!m.askedFresh) {
            if (!Pointer_QueryScreen(S().targetWindow, m.askedX, m.askedY))
                SDL_GetGlobalMouseState(&m.askedX, &m.askedY);
            m.askedFresh = true;
        }
        x = m.askedX;
        y = m.askedY;
        return;
    }
    x = S().mouse.screenX;
    y = S().mouse.screenY;
}

void Pointer_MayHaveMoved() { S().mouse.askedFresh = false; }

void Mouse_SetScreenPosition(int x, int y)
{
    if (Display_Available() && !S().mouse.ours) {
        Pointer_MayHaveMoved();
        // Some window systems let no program move the pointer over the whole screen,
        // only within its own focused window.
        if (SDL_WarpMouseGlobal(x, y) == 0)
            return;
        SDL_Window* focus = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus();
        if (focus) {
            int ox = 0, oy = 0;
            SDL_GetWindowPosition(focus, &ox, &oy);
            SDL_WarpMouseInWindow(focus, x - ox, y - oy);
        }
        return;
    }
    auto& m = S().mouse;
    int ox, oy;
    WindowOrigin(m.windowId ? m.windowId : S().targetWindow, ox, oy);
    m.screenX = x;
    m.screenY = y;
    m.clientX = m.injectX = x - ox;
    m.clientY = m.injectY = y - oy;
}

bool Input_InjectKey(int32_t vk, bool down, bool repeat)
{
    int32_t sym = Key_ToSystem(vk);
    if (sym == 0)
        return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = S().targetWindow;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    // Keypad keys are injected as digits.
    e.key.keysym.mod = KMOD_NUM;
    return Push(e);
}

bool Input_InjectText(const std::string& utf8)
{
    // A text event holds at most 31 bytes; cut between characters.
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = std::min(utf8.size(), start + sizeof(SDL_TextInputEvent::text) - 1);
        while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (end == start)
            end = std::min(utf8.size(), start + 1);
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = S().targetWindow;
        utf8.copy(e.text.text, end - start, start);
        if (!Push(e))
            return false;
        start = end;
    }
    return true;
}

bool Input_InjectMouseMove(int x, int y)
{
    S().mouse.ours = true;
    S().mouse.injectX = x;
    S().mouse.injectY = y;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = S().targetWindow;
    e.motion.x = x;
    e.motion.y = y;
    return Push(e);
}

bool Input_InjectMouseButton(int button, bool down)
{
    S().mouse.ours = true;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = S().targetWindow;
    e.button.button = button == 2 ? SDL_BUTTON_RIGHT : button == 3 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = S().mouse.injectX;
    e.button.y = S().mouse.injectY;
    return Push(e);
}

bool Input_InjectWheel(int clicks)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = S().targetWindow;
    e.wheel.y = clicks;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(e);
}

bool Input_InjectClose()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = S().targetWindow;
    return Push(e);
}

void Input_Reset()
{
    int nextId = S().nextId;
    S() = State();
    // Ids keep growing so a stale id never removes a new listener.
    S().nextId = nextId;
    Input_ResetJoysticks();
    if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
}

}  // namespace platform
