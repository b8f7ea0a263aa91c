#include "tests/windows/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace bvtest {

bool Screen_Grab(int x, int y, int w, int h, RScreenShot& out)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * size_t(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const unsigned long p = XGetPixel(image, i, j);
            out.pixels[size_t(j) * size_t(w) + size_t(i)] =
                int32_t(((p >> 16) & 255) | (p & 0xFF00) | ((p & 255) << 16));
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

bool Screen_SetBackground(int32_t color)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    const unsigned long pixel = (unsigned long)(((color & 255) << 16) | (color & 0xFF00) | ((color >> 16) & 255));
    XSetWindowBackground(display, root, pixel);
    XClearWindow(display, root);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

}  // namespace bvtest
