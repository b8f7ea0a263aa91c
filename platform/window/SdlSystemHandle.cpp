#include "platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <vector>

#include "platform/window/DisplayModeSdl.h"

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
// The window's X connection and id; false when it is no X window.
static bool X11Info(SDL_Window* w, SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    return w && SDL_GetWindowWMInfo(w, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}
#endif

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

void Sdl_SetTransientFor(SDL_Window* window, uint64_t owner, bool modal)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!X11Info(window, info))
        return;
    Display* display = info.info.x11.display;
    const ::Window xid = info.info.x11.window;
    if (owner)
        XSetTransientForHint(display, xid, static_cast<::Window>(owner));
    else
        XDeleteProperty(display, xid, XInternAtom(display, "WM_TRANSIENT_FOR", False));
    // The state the window manager reads as the window maps: the states the video system
    // set, with the modal one added (or taken away).
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom modalState = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xid, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (format == 32)
            for (unsigned long k = 0; k < count; ++k)
                if (reinterpret_cast<Atom*>(data)[k] != modalState)
                    states.push_back(reinterpret_cast<Atom*>(data)[k]);
        XFree(data);
    }
    if (modal && owner)
        states.push_back(modalState);
    XChangeProperty(display, xid, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
    XFlush(display);
#else
    (void)window;
    (void)owner;
    (void)modal;
#endif
}

void Window::SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!X11Info(static_cast<SDL_Window*>(m_handle), info))
        return;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    // A pixel value of red, green and blue is only that on a true-colour visual.
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) || !attributes.visual ||
        attributes.visual->c_class != TrueColor)
        return;
    auto place = [](unsigned long mask, uint8_t value) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return (static_cast<unsigned long>(value) * mask / 255) << shift;
    };
    const Visual* v = attributes.visual;
    XSetWindowBackground(display, info.info.x11.window,
                         place(v->red_mask, r) | place(v->green_mask, g) | place(v->blue_mask, b));
    XFlush(display);
#else
    (void)r;
    (void)g;
    (void)b;
#endif
}

void Window::SetFrameButtons(bool shown)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* w = static_cast<SDL_Window*>(m_handle);
    SDL_SysWMinfo info;
    if (!X11Info(w, info))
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
