// Display modes: the list the video system offers, the mode this process asked for, and
// full-screen windows shown in it. A mode is only ever taken by a full-screen window (the
// system gives the desktop back when it leaves full screen or goes away), so a mode
// change is a window shown full screen at that size.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "platform/Window.h"
#include "platform/window/DisplayModeSdl.h"

namespace platform {
namespace {

struct ModeState {
    SDL_DisplayMode wanted{};
    bool changed = false;
    SDL_Window* window = nullptr;  // the window that shows the wanted mode
};

ModeState& M()
{
    static ModeState s;
    return s;
}

SDL_Window* Sdl(void* handle) { return static_cast<SDL_Window*>(handle); }

SDL_DisplayMode DesktopMode()
{
    SDL_DisplayMode mode{};
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        mode.w = 640;
        mode.h = 480;
        mode.refresh_rate = 60;
        mode.format = SDL_PIXELFORMAT_RGB888;
    }
    return mode;
}

// The asked mode is the screen's only while a full-screen window shows it; a window that
// leaves full screen gets the desktop back from the system.
SDL_DisplayMode CurrentMode() { return M().changed && M().window ? M().wanted : DesktopMode(); }

// 24-bit colour is packed 32-bit colour to the games, as it is to the device.
int Depth(const SDL_DisplayMode& m)
{
    const int bits = int(SDL_BITSPERPIXEL(m.format));
    return bits == 24 ? 32 : bits;
}

// The list the screen offers. The offscreen display lists an empty placeholder; its one
// mode is its desktop.
int ModeCount()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    return Sdl_HeadlessVideo() ? 1 : SDL_GetNumDisplayModes(0);
}

bool ModeAt(int index, SDL_DisplayMode& m)
{
    if (Sdl_HeadlessVideo()) {
        m = DesktopMode();
        return index == 0;
    }
    return SDL_GetDisplayMode(0, index, &m) == 0;
}

// A mode of the list; parts of 0 or less keep the current mode's, or any when the list
// has none with the current one.
bool FindMode(int width, int height, int frequency, int depth, SDL_DisplayMode& found)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    const SDL_DisplayMode current = CurrentMode();
    const int w = width > 0 ? width : current.w, h = height > 0 ? height : current.h;
    const int count = ModeCount();
    for (int pass = 0; pass < 2; ++pass) {
        const int f = frequency > 0 ? frequency : (pass == 0 ? current.refresh_rate : 0);
        const int d = depth > 0 ? depth : (pass == 0 ? Depth(current) : 0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m;
            if (!ModeAt(i, m))
                continue;
            if (m.w == w && m.h == h && (f <= 0 || m.refresh_rate == f) && (d <= 0 || Depth(m) == d)) {
                found = m;
                return true;
            }
        }
    }
    return false;
}

const char* const kCoveringKey = "bv-covering";

// Without a real screen a window cannot be switched to full screen; it is made to cover
// the screen by hand, so placement behaves as it would on a display.
void Cover(SDL_Window* w, bool cover)
{
    static char covering = 1;
    SDL_SetWindowData(w, kCoveringKey, cover ? &covering : nullptr);
    if (cover) {
        const SDL_DisplayMode mode = CurrentMode();
        SDL_SetWindowPosition(w, 0, 0);
        SDL_SetWindowSize(w, mode.w, mode.h);
    }
}

// Whether a window manager that follows the desktop conventions runs on the window's
// screen. Without one a request for full screen is heard by nobody: the window keeps its
// size while the video system believes it covers the screen, so the game would draw for
// a screen it does not fill.
bool WindowManagerRuns(SDL_Window* w)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return found;
#else
    (void)w;
    return true;
#endif
}

}  // namespace

bool Sdl_HeadlessVideo()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

void DisplayMode_ForgetWindow(SDL_Window* window)
{
    if (M().window == window)
        M().window = nullptr;
}

int Display_GetWidth() { return CurrentMode().w; }
int Display_GetHeight() { return CurrentMode().h; }
int Display_GetFrequency() { return CurrentMode().refresh_rate; }
int Display_GetColorDepth() { return Depth(CurrentMode()); }

std::vector<DisplayMode> Display_GetModes()
{
    std::vector<DisplayMode> modes;
    const int count = ModeCount();
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (ModeAt(i, m))
            modes.push_back({m.w, m.h, m.refresh_rate, Depth(m)});
    }
    return modes;
}

bool Display_TestMode(int width, int height, int frequency, int depth)
{
    SDL_DisplayMode m;
    return FindMode(width, height, frequency, depth, m);
}

bool Display_IsCurrentMode(int width, int height, int frequency, int depth)
{
    const SDL_DisplayMode c = CurrentMode();
    return (width <= 0 || width == c.w) && (height <= 0 || height == c.h) && (frequency <= 0 || frequency == c.refresh_rate) &&
           (depth <= 0 || depth == Depth(c));
}

bool Display_SetMode(int width, int height, int frequency, int depth)
{
    SDL_DisplayMode m;
    if (!FindMode(width, height, frequency, depth, m))
        return false;
    M().wanted = m;
    M().changed = true;
    return true;
}

void Display_Restore()
{
    ModeState& s = M();
    s.changed = false;
    SDL_Window* w = s.window;
    s.window = nullptr;
    if (!w)
        return;
    if (Sdl_HeadlessVideo()) {
        if (SDL_GetWindowData(w, kCoveringKey))
            Cover(w, true);
    } else if ((SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void Window::SetFullScreen(bool fullScreen)
{
    SDL_Window* w = Sdl(m_handle);
    // Headless, or with no window manager to hear the request, the window is made to
    // cover the screen by hand; leaving full screen gives the caller the window to place.
    if (Sdl_HeadlessVideo() || SDL_GetWindowData(w, kCoveringKey) || (fullScreen && !WindowManagerRuns(w))) {
        if (!fullScreen)
            DisplayMode_ForgetWindow(w);
        else if (M().changed)
            M().window = w;
        Cover(w, fullScreen);
        return;
    }
    if (!fullScreen) {
        SDL_SetWindowFullscreen(w, 0);
        DisplayMode_ForgetWindow(w);
        return;
    }
    // In the mode the game asked for when there is one, else over the desktop as it is.
    if (M().changed && SDL_SetWindowDisplayMode(w, &M().wanted) == 0 && SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) == 0) {
        M().window = w;
        return;
    }
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::FullScreen() const
{
    if (Sdl_HeadlessVideo() || SDL_GetWindowData(Sdl(m_handle), kCoveringKey))
        return SDL_GetWindowData(Sdl(m_handle), kCoveringKey) != nullptr;
    return (SDL_GetWindowFlags(Sdl(m_handle)) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::SetFullScreenMode(int width, int height, int frequency, int depth)
{
    SDL_DisplayMode m;
    if (!FindMode(width, height, frequency, depth, m))
        return false;
    SDL_Window* w = Sdl(m_handle);
    ModeState& s = M();
    if (Sdl_HeadlessVideo()) {
        s.wanted = m;
        s.changed = true;
        s.window = w;
        Cover(w, true);
        return true;
    }
    const uint32_t oldFlags = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_DisplayMode oldMode{};
    const bool hadMode = SDL_GetWindowDisplayMode(w, &oldMode) == 0;
    if (SDL_SetWindowDisplayMode(w, &m) == 0 && SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) == 0) {
        s.wanted = m;
        s.changed = true;
        s.window = w;
        return true;
    }
    // The screen refused: the window goes back to how it was.
    if (hadMode)
        SDL_SetWindowDisplayMode(w, &oldMode);
    SDL_SetWindowFullscreen(w, oldFlags);
    return false;
}

}  // namespace platform
