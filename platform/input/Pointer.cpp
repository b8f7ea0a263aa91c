// The pointer's position as the window system has it now. The video system keeps its own
// record of the pointer, updated only by the motion it sees; after the pointer is moved
// by another program (or warped while outside our windows) that record stays behind until
// the next motion, so the position is asked of the X server itself.
#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "platform/input/InputSdl.h"

namespace platform {

bool Pointer_QueryScreen(uint32_t windowId, int& x, int& y)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // Any of our windows leads to the server; the one input is addressed to comes first.
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window)
        window = SDL_GetMouseFocus();
    if (!window)
        window = SDL_GetKeyboardFocus();
    if (!window)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return false;
    x = rootX;
    y = rootY;
    return true;
#else
    (void)windowId;
    (void)x;
    (void)y;
    return false;
#endif
}

}  // namespace platform
