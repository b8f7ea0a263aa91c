#include "platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform {

uint64_t Window::SystemHandle() const
{
    auto* w = static_cast<SDL_Window*>(m_handle);
    if (!w)
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) == SDL_TRUE) {
#if defined(SDL_VIDEO_DRIVER_X11)
        if (info.subsystem == SDL_SYSWM_X11)
            return static_cast<uint64_t>(info.info.x11.window);
#endif
    }
    return SDL_GetWindowID(w);
}

void Window::SetFrameButtons(bool shown)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* w = static_cast<SDL_Window*>(m_handle);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || SDL_GetWindowWMInfo(w, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    // The window manager's hints of what the frame offers: with the buttons the frame is
    // whole (or none, without a border); without them it keeps its title and edges, and
    // the window manager also drops the actions the buttons stood for.
    constexpr long kFunctions = 1, kDecorations = 2;
    constexpr long kFuncResize = 2, kFuncMove = 4;
    constexpr long kDecoAll = 1, kDecoBorder = 2, kDecoResizeHandle = 4, kDecoTitle = 8;
    const Uint32 flags = SDL_GetWindowFlags(w);
    const bool bordered = (flags & SDL_WINDOW_BORDERLESS) == 0;
    const bool resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
    long hints[5] = {};
    if (shown) {
        hints[0] = kDecorations;
        hints[2] = bordered ? kDecoAll : 0;
    } else {
        hints[0] = kFunctions | kDecorations;
        hints[1] = kFuncMove | (resizable ? kFuncResize : 0);
        hints[2] = bordered ? (kDecoBorder | kDecoTitle | (resizable ? kDecoResizeHandle : 0)) : 0;
    }
    Display* display = info.info.x11.display;
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, info.info.x11.window, atom, atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    XFlush(display);
#else
    (void)shown;
#endif
}

}  // namespace platform
