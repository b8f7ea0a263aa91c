#pragma once
// What the X server shows, read back as another program would, for the real-window tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bvtest {

// A part of the screen, colours with red in the low byte; -1 outside it.
struct RScreenShot {
    int width = 0, height = 0;
    std::vector<int32_t> pixels;
    int32_t At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * size_t(width) + size_t(x)] : -1;
    }
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(int32_t)>& match) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += match(At(x, y));
        return n;
    }
};

// The window manager's frame hints of an X window (flags, functions, decorations, input
// mode, status); false when the window has none or there is no X server.
bool Window_ReadFrameHints(uint64_t window, std::vector<long>& hints);

// False when there is no X server to read from.
bool Screen_Grab(int x, int y, int w, int h, RScreenShot& out);
// The screen's own background (what shows where no window is) becomes this colour (red
// in the low byte); false when there is no X server.
bool Screen_SetBackground(int32_t color);
// BV_XVFB_KEEP names a folder that keeps the screenshots, as `name`.png.
void Screen_Keep(const RScreenShot& shot, const std::string& name);

}  // namespace bvtest
