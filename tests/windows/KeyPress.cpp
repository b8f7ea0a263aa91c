/*
 * Looks among the direct children of the X root window for a viewable one whose title matches
 * exactly, then focuses it and injects an Escape press and release through XTEST. Each call opens
 * and closes its own display connection, so calls share no state.
 */
#include "tests/windows/KeyPress.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace bvtest {

namespace {

// The top-level window titled `title` once it is on the screen, or 0.
Window ShownWindow(Display* x, const std::string& title)
{
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return 0;
    for (unsigned k = 0; k < count && !found; ++k) {
        XWindowAttributes attributes;
        char* name = nullptr;
        // The map state is tested before the name is fetched, so a hidden window with the same
        // title is passed over and `name` stays null.
        if (XGetWindowAttributes(x, children[k], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(x, children[k], &name) && name && title == name)
            found = children[k];
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

}  // namespace

bool Key_EscapeIn(const std::string& title)
{
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    // A server without XTEST gives the same result as a missing window: 0, and so false.
    const Window shown = XTestQueryExtension(x, &event, &error, &major, &minor) ? ShownWindow(x, title) : 0;
    if (shown) {
        XSetInputFocus(x, shown, RevertToParent, CurrentTime);
        const KeyCode escape = XKeysymToKeycode(x, XK_Escape);
        XTestFakeKeyEvent(x, escape, True, CurrentTime);
        XTestFakeKeyEvent(x, escape, False, CurrentTime);
        // Sends the buffered requests and waits until the server has processed them; the window's
        // own program may still handle the key later.
        XSync(x, False);
    }
    XCloseDisplay(x);
    return shown != 0;
}

}  // namespace bvtest
