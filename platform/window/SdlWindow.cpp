#include "platform/Window.h"

#include "platform/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/input/InputSdl.h"
#include "platform/QuitRequest.h"
#include "platform/Sanitizers.h"
#include "platform/window/DisplayModeSdl.h"

#if BV_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {
namespace {

struct TimerSlot {
    int id;
    uint32_t intervalMs;
    bool enabled;
    int64_t dueUs;
    std::function<void()> callback;
};

struct WindowListenerSlot {
    int id;
    EventListener listener;
};

struct WindowState {
    bool videoUp = false;
    bool noDisplay = false;
    std::string noDisplayLine;
    bool terminated = false;
    // The system's request to end has been handed to the listeners.
    bool quitDelivered = false;
    int nextId = 1;
    std::vector<TimerSlot> timers;
    std::vector<WindowListenerSlot> listeners;
    // The window the program's own windows belong to, and those of them the game waits
    // for, in the order they were tied (the last is the one that waits now).
    uint64_t owner = 0;
    std::vector<SDL_Window*> waiting;
};

WindowState& Win()
{
    static WindowState s;
    return s;
}

void DispatchWindowEvent(const Event& e)
{
    // Copy: a listener may add or remove listeners.
    auto listeners = Win().listeners;
    for (auto& l : listeners)
        l.listener(e);
}

Event Translate(const SDL_Event& sdl)
{
    Event e;
    switch (sdl.type) {
    case SDL_QUIT:
        e.kind = Event::Quit;
        break;
    case SDL_WINDOWEVENT:
        e.windowId = sdl.window.windowID;
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_CLOSE: e.kind = Event::WindowClose; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: e.kind = Event::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: e.kind = Event::FocusLost; break;
        case SDL_WINDOWEVENT_EXPOSED: e.kind = Event::Exposed; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            e.kind = Event::Resized;
            e.a = sdl.window.data1;
            e.b = sdl.window.data2;
            break;
        default: break;
        }
        break;
    default:
        break;
    }
    return e;
}

void Waiting_Forget(SDL_Window* w)
{
    auto& waiting = Win().waiting;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), w), waiting.end());
}

// Another window of the program took the keyboard (the player clicked the game window)
// while a window waits for the player: the waiting window is raised and takes it back.
void Waiting_TakeBackFocus(const SDL_Event& sdl)
{
    if (sdl.type != SDL_WINDOWEVENT || sdl.window.event != SDL_WINDOWEVENT_FOCUS_GAINED)
        return;
    const auto& waiting = Win().waiting;
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        if (SDL_GetWindowID(*it) == sdl.window.windowID)
            return;
        if (SDL_GetWindowFlags(*it) & SDL_WINDOW_SHOWN) {
            SDL_RaiseWindow(*it);
            (void)SDL_SetWindowInputFocus(*it);
            return;
        }
    }
}

// Input events go to the input layer first, then every event to the window listeners.
void Deliver(const SDL_Event& sdl)
{
    Waiting_TakeBackFocus(sdl);
    InputSdl_Feed(sdl);
    DispatchWindowEvent(Translate(sdl));
}

void RunDueTimers()
{
    int64_t now = Clock_Microseconds();
    // By id, since a callback may create or destroy timers (and the game runs inside one).
    std::vector<int> due;
    for (auto& t : Win().timers)
        if (t.enabled && t.dueUs <= now)
            due.push_back(t.id);
    for (int id : due) {
        auto it = std::find_if(Win().timers.begin(), Win().timers.end(), [&](auto& t) { return t.id == id; });
        if (it == Win().timers.end() || !it->enabled)
            continue;
        it->dueUs = now + int64_t(it->intervalMs) * 1000;
        auto callback = it->callback;
        callback();
    }
}

int64_t MicrosecondsToNextTimer()
{
    int64_t now = Clock_Microseconds(), best = 100000;
    for (auto& t : Win().timers)
        if (t.enabled)
            best = std::min(best, std::max<int64_t>(0, t.dueUs - now));
    return best;
}

// The video system's box, which on X11 is shown by another process the call waits for (the
// desktop's dialog program, or a forked copy of this one): that process is ended by a quit
// request, so the wait hears it. False when no box was shown (or it was ended so).
bool Box_Show(const SDL_MessageBoxData& data, int& pressed)
{
    if (Quit_Requested())
        return false;
    Quit_EndForkedCopies(true);
    const bool shown = SDL_ShowMessageBox(&data, &pressed) == 0;
    Quit_EndForkedCopies(false);
    return shown && !Quit_Requested();
}

// The box of a plain message, while video runs.
void MessageBox_ShowOnDisplay(const std::string& title, const std::string& text)
{
    if (!Display_Available())
        return;
    const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      0, "OK"};
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), text.c_str(), 1, &ok, nullptr};
    int pressed = 0;
    (void)Box_Show(data, pressed);  // nothing to answer
}
}  // namespace

bool Video_Init()
{
    if (Win().videoUp)
        return true;
    // Closing a window is the game's to answer (as Esc, or its own event); a Quit comes
    // only when the system asks the program to end.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The signals that ask the program to end are ours (platform/QuitRequest.h): game
    // code that never returns to the pump must see them too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Windows the program draws itself reach the screen through the window system's own
    // buffers. Through the GPU instead, the first picture would make each such window
    // again as a GPU window, and a shaped window would lose its shape (and its holes).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A click on a window that does not have the focus both focuses it and counts: the
    // video system would otherwise drop a click that comes just after the focus, which is
    // how a window manager hands over the click that focused a window.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // No timer subsystem: nothing here uses its callbacks, and its thread would run for the
    // life of the process.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Video: %s\n", SDL_GetError());
        return false;
    }
    // With no display the video system falls back to a driver that shows nothing; that is
    // for whoever asks for it (the tests, a headless run), not for a player who would wait
    // for a window that never comes.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the environment's, unless set here
    if (Sdl_HeadlessVideo() && (!asked || !*asked)) {
        SDL_Quit();
        Win().noDisplay = true;
        const std::string named = Display_WhyNotOpened();
        Win().noDisplayLine = named.empty() ? std::string(kNoDisplayLine) : named + kHeadlessHint;
        return false;
    }
    Win().videoUp = true;
    Display_KeepLostHandler();
    MessageBox_SetShower(MessageBox_ShowOnDisplay);
    return true;
}

void Video_Quit()
{
    if (!Win().videoUp)
        return;
    Display_Restore();
    MessageBox_SetShower(nullptr);
    SDL_Quit();
    Win().videoUp = false;
}

bool Video_NoDisplay() { return Win().noDisplay; }

std::string Video_NoDisplayLine() { return Win().noDisplayLine; }

bool Display_Available() { return Win().videoUp && !Sdl_HeadlessVideo(); }


bool MessageBox_AskYesNo(const std::string& title, const std::string& text, bool headlessAnswer)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (!Display_Available())
        return headlessAnswer;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), text.c_str(), 2, buttons, nullptr};
    int pressed = 0;
    // A quit request answers No, as the box's Escape would.
    if (!Box_Show(data, pressed))
        return Quit_Requested() ? false : headlessAnswer;
    return pressed == 1;
}

int Events_AddListener(EventListener listener)
{
    int id = Win().nextId++;
    Win().listeners.push_back({id, std::move(listener)});
    return id;
}

void Events_RemoveListener(int id)
{
    auto& l = Win().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [&](auto& s) { return s.id == id; }), l.end());
}

void Events_Pump()
{
    if (!Quit_Requested())
        Win().quitDelivered = false;
    else if (!Win().quitDelivered) {
        Win().quitDelivered = true;
        Event quit;
        quit.kind = Event::Quit;
        DispatchWindowEvent(quit);
    }
    if (Win().videoUp) {
        Display_KeepLostHandler();
        SDL_Event sdl;
        while (SDL_PollEvent(&sdl))
            Deliver(sdl);
        Pointer_MayHaveMoved();
    }
    RunDueTimers();
}

void Events_RunLoop()
{
    while (!Win().terminated) {
        if (Win().videoUp) {
            SDL_Event sdl;
            int waitMs = static_cast<int>((MicrosecondsToNextTimer() + 999) / 1000);
            if (SDL_WaitEventTimeout(&sdl, std::max(1, waitMs)))
                Deliver(sdl);
        } else {
            Clock_SleepMicroseconds(MicrosecondsToNextTimer());
        }
        Events_Pump();
    }
}

void App_Terminate() { Win().terminated = true; }
bool App_Terminated() { return Win().terminated; }
bool App_Ending() { return Win().terminated || Quit_Requested(); }

int Timer_Create(uint32_t intervalMs, bool enabled, std::function<void()> callback)
{
    int id = Win().nextId++;
    Win().timers.push_back({id, intervalMs, false, 0, std::move(callback)});
    Timer_SetEnabled(id, enabled);
    return id;
}

void Timer_SetEnabled(int id, bool enabled)
{
    for (auto& t : Win().timers)
        if (t.id == id) {
            if (enabled && !t.enabled)
                t.dueUs = Clock_Microseconds() + int64_t(t.intervalMs) * 1000;
            t.enabled = enabled;
        }
}

void Timer_Destroy(int id)
{
    auto& t = Win().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](auto& s) { return s.id == id; }), t.end());
}

// Keeps the GL driver loaded for the rest of the process: unloading it with the last
// window drops the driver while its own caches still hold memory. Windows drawn by the
// program load it too on some video drivers, so every window pins it.
void Sdl_PinGlLibrary()
{
    static const bool pinned = [] {
        // The video system's record of the driver is then kept on purpose, and the
        // program's end (SDL_Quit) drops the last pointer to it. Under the leak checker it
        // is marked as kept: a leak found at exit, even one the suppressions cover, has
        // the checker start a symbolizer process, which would cost every leak-checked run of
        // the runner a third of a second.
#if BV_ADDRESS_SANITIZER
        __lsan::ScopedDisabler kept;
#endif
        return SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)pinned;
}

std::unique_ptr<Window> Window::Create(const std::string& title, bool forGraphics)
{
    if (!Video_Init())
        return nullptr;
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (forGraphics) {
        // The device asks for a core 3.3 context; the attributes must be set before the
        // window is made, since they choose its pixel format.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        flags |= SDL_WINDOW_OPENGL;
    }
    Sdl_PinGlLibrary();
    SDL_Window* w = SDL_CreateWindow(title.c_str(), 0, 0, 1, 1, flags);
    if (!w) {
        std::fprintf(stderr, "Video: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(w));
}

// Some video drivers draw program-drawn windows through GL themselves and leave their own
// context current, or none once such a window goes; the game's device then finds no
// context. These keep the current one as they found it.
namespace {
class KeepGlContext {
public:
    KeepGlContext() : m_window(SDL_GL_GetCurrentWindow()), m_context(SDL_GL_GetCurrentContext()) {}
    ~KeepGlContext()
    {
        if (m_context && m_window && SDL_GL_GetCurrentContext() != m_context)
            SDL_GL_MakeCurrent(m_window, m_context);
    }
    KeepGlContext(const KeepGlContext&) = delete;
    KeepGlContext& operator=(const KeepGlContext&) = delete;
    void Forget(SDL_Window* gone)
    {
        if (m_window == gone)
            m_context = nullptr;
    }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
};
}  // namespace

std::unique_ptr<Window> Window::CreateShaped(const std::string& title, int width, int height)
{
    if (!Video_Init())
        return nullptr;
    Sdl_PinGlLibrary();
    int w = std::max(1, width), h = std::max(1, height);
    SDL_Window* shaped = SDL_CreateShapedWindow(title.c_str(), 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (shaped)
        return std::unique_ptr<Window>(new Window(shaped));
    SDL_Window* plain = SDL_CreateWindow(title.c_str(), 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!plain) {
        std::fprintf(stderr, "Video: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(plain));
}

// The picture as a surface that borrows its bytes (b, g, r, a in memory is ARGB8888 on
// the little-endian machines we run on).
static SDL_Surface* PictureSurface(const Image& picture)
{
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.bgra.size() != size_t(picture.width) * size_t(picture.height) * 4)
        return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.bgra.data()), picture.width, picture.height,
                                              32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
}

bool Window::ShowPicture(const Image& picture)
{
    auto* w = static_cast<SDL_Window*>(m_handle);
    KeepGlContext keep;
    SDL_Surface* target = SDL_GetWindowSurface(w);
    SDL_Surface* source = PictureSurface(picture);
    bool ok = target && source && SDL_BlitSurface(source, nullptr, target, nullptr) == 0 && SDL_UpdateWindowSurface(w) == 0;
    SDL_FreeSurface(source);
    return ok;
}

bool Window::SetShapeColorKey(const Image& picture, uint8_t r, uint8_t g, uint8_t b)
{
    auto* w = static_cast<SDL_Window*>(m_handle);
    if (!SDL_IsShapedWindow(w))
        return false;
    SDL_Surface* source = PictureSurface(picture);
    if (!source)
        return false;
    SDL_WindowShapeMode mode;
    mode.mode = ShapeModeColorKey;
    mode.parameters.colorKey = SDL_Color{r, g, b, 255};
    // The video system parks a resized shaped window off the screen until its shape comes
    // and then puts it back where it was before the resize, not where it was placed since:
    // the window stays where it is now.
    int x = 0, y = 0;
    SDL_GetWindowPosition(w, &x, &y);
    bool ok = SDL_SetWindowShape(w, source, &mode) == 0;
    SDL_SetWindowPosition(w, x, y);
    SDL_FreeSurface(source);
    return ok;
}

void Window::SetOpacity(double opacity)
{
    SDL_SetWindowOpacity(static_cast<SDL_Window*>(m_handle), float(std::clamp(opacity, 0.0, 1.0)));
}


Window::~Window()
{
    auto* w = static_cast<SDL_Window*>(m_handle);
    KeepGlContext keep;
    keep.Forget(w);
    DisplayMode_ForgetWindow(w);
    Waiting_Forget(w);
    SDL_DestroyWindow(w);
}
void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(static_cast<SDL_Window*>(m_handle), title.c_str()); }

void Window::SetBounds(int x, int y, int width, int height)
{
    auto* w = static_cast<SDL_Window*>(m_handle);
    SDL_SetWindowPosition(w, x, y);
    SDL_SetWindowSize(w, std::max(1, width), std::max(1, height));
}

void Window::Show()
{
    SDL_Window* w = static_cast<SDL_Window*>(m_handle);
    int x = 0, y = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_ShowWindow(w);
    // Without a window manager the server maps a window where it was made, not where it
    // was placed while hidden: once the map has been seen it is placed again.
    if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN)) {
        SDL_PumpEvents();
        SDL_SetWindowPosition(w, x, y);
    }
}
void Window::Hide()
{
    Waiting_Forget(static_cast<SDL_Window*>(m_handle));
    SDL_HideWindow(static_cast<SDL_Window*>(m_handle));
}

void Window::TieToOwner(bool waits)
{
    auto* w = static_cast<SDL_Window*>(m_handle);
    const uint64_t owner = Win().owner;
    // Never to itself: the owner's own windows go on as they are.
    if (owner == SystemHandle())
        return;
    Sdl_SetTransientFor(w, owner, waits);
    Waiting_Forget(w);
    if (waits && owner)
        Win().waiting.push_back(w);
}

void Window_SetOwner(uint64_t systemHandle) { Win().owner = systemHandle; }
uint64_t Window_GetOwner() { return Win().owner; }
uint32_t Window::Id() const { return SDL_GetWindowID(static_cast<SDL_Window*>(m_handle)); }

int Display_GetMouseX()
{
    int x = 0, y = 0;
    Mouse_GetScreenPosition(x, y);
    return x;
}

int Display_GetMouseY()
{
    int x = 0, y = 0;
    Mouse_GetScreenPosition(x, y);
    return y;
}

void Display_AllowScreenSaver(bool allow)
{
    if (!Win().videoUp)
        return;
    if (allow)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void Display_SetMousePosition(int x, int y) { Mouse_SetScreenPosition(x, y); }

}  // namespace platform
