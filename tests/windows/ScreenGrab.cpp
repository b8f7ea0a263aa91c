/*
 * Talks to the X server for tests that look at real windows from outside. Each call that needs the
 * server opens its own display connection and closes it before returning, so the calls share no
 * state. Colours are swapped on the way, since the X pixel is read with red in bits 16 to 23 and
 * RScreenShot has red in the low byte.
 */
#include "tests/windows/ScreenGrab.h"

// The test framework comes before the X headers, whose macros clash with its names.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"
#include "platform/Files.h"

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
            // Red and blue change places: 0xFF8000 from the server is stored as 0x0080FF.
            const unsigned long p = XGetPixel(image, i, j);
            out.pixels[size_t(j) * size_t(w) + size_t(i)] =
                int32_t(((p >> 16) & 255) | (p & 0xFF00) | ((p & 255) << 16));
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

bool Window_ReadFrameHints(uint64_t window, std::vector<long>& hints)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length 5 counts 32-bit units, but Xlib hands format 32 back as an array of long, so the
    // data is read as longs even where a long has 64 bits.
    const bool found = atom != None &&
                       XGetWindowProperty(display, Window(window), atom, 0, 5, False, AnyPropertyType, &type, &format,
                                          &count, &after, &data) == Success &&
                       format == 32 && count == 5;
    if (found)
        hints.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + 5);
    // A property of another format or count also comes with data, so this does not depend on
    // found.
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return found;
}

bool Screen_SetBackground(int32_t color)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    const unsigned long pixel = (unsigned long)(((color & 255) << 16) | (color & 0xFF00) | ((color >> 16) & 255));
    // Setting the background repaints nothing by itself; the clear does.
    XSetWindowBackground(display, root, pixel);
    XClearWindow(display, root);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

void Screen_Keep(const RScreenShot& shot, const std::string& name)
{
    const char* keep = std::getenv("BV_XVFB_KEEP");
    if (!keep)
        return;
    TBitmap32 bitmap(shot.width, shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const int32_t c = shot.At(x, y);
            // TColor32 takes blue first, which the shot has in bits 16 to 23.
            bitmap.Data()[size_t(y) * size_t(shot.width) + size_t(x)] = TColor32{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
        }
    EXPECT_TRUE(BM32_SavePng(&bitmap, platform::Path_Join(keep, name + ".png")));
}

}  // namespace bvtest
