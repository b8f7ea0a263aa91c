#include "platform/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include <unistd.h>

namespace platform {

namespace {

void (*g_lostHook)() = nullptr;
// The process that put the handler in place. A copy of it forked to show a box inherits
// the handler and loses the display with it; only the game itself says so.
pid_t g_ownProcess = 0;

#if defined(SDL_VIDEO_DRIVER_X11)
// The connection to the X server is gone (the server ended, or the window manager killed
// our client). Xlib would call exit(), whose exit handlers would free GPU and window
// objects that no longer have a device: the process ends here instead, with what needs
// no display done first.
int OnDisplayLost(Display*)
{
    static const char kLine[] = "The connection to the display was lost; the game ends.\n";
    if (getpid() != g_ownProcess)
        _exit(1);
    if (g_lostHook)
        g_lostHook();
    (void)!write(2, kLine, sizeof kLine - 1);
    _exit(1);
}

bool OnX11()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}
#endif

}  // namespace

void Display_SetLostHook(void (*hook)()) { g_lostHook = hook; }

void Display_KeepLostHandler()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // Libraries that open a connection of their own (the desktop toolkit) install their
    // handler for all connections; ours is put back.
    if (OnX11()) {
        if (g_ownProcess == 0)
            g_ownProcess = getpid();
        XSetIOErrorHandler(OnDisplayLost);
    }
#endif
}

}  // namespace platform
