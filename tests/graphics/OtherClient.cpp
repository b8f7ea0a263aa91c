/*
 * Moves the pointer over an X connection opened for each call.
 */
#include "tests/graphics/OtherClient.h"

#include <X11/Xlib.h>

namespace bvtest {

bool OtherClient_WarpPointer(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    // Xlib only queues the warp; this waits until the server has processed it.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

}  // namespace bvtest
