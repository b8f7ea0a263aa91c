/*
 * Installs a hook that looks at the splash on the screen turn after turn, then checks it and
 * closes it with injected input. Splash_Watch only sets the hook, so it must be called before the
 * show it watches.
 */
#include "tests/windows/SplashWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Input.h"
#include "platform/Window.h"
#include "windows/ModalWindow.h"

namespace bvtest {

bool Near(int32_t a, int32_t b)
{
    // The bits of -1 would read as 255 in each channel and pass for white.
    if (a < 0)
        return false;
    for (int s = 0; s < 24; s += 8)
        if (std::abs(((a >> s) & 255) - ((b >> s) & 255)) > 16)
            return false;
    return true;
}

void Splash_Watch(const std::string& name, const std::function<bool(const RScreenShot&)>& ready,
                  const std::function<void(const RScreenShot&)>& check, const std::function<void(int w, int h)>& close,
                  int turnLimit)
{
    int turns = 0;
    // Copies are captured because the hook runs after this function has returned; mutable lets its
    // own turns count up.
    ModalWindow_SetShownHook([=](platform::Window& window) mutable {
        int x = 0, y = 0, w = 0, h = 0;
        window.GetPosition(x, y);
        window.GetSize(w, h);
        RScreenShot shot;
        const bool grabbed = Screen_Grab(x, y, w, h, shot);
        // A failed grab or the last turn falls through, so the splash is still closed and the test
        // fails instead of waiting on.
        if (grabbed && !ready(shot) && ++turns < turnLimit)
            return false;
        EXPECT_TRUE(grabbed) << name;
        EXPECT_LT(turns, turnLimit) << name << ": the splash never showed its picture";
        Screen_Keep(shot, name);
        check(shot);
        platform::Input_SetWindow(&window);
        close(w, h);
        return true;
    });
}

void Splash_Escape(int, int)
{
    EXPECT_TRUE(platform::Input_InjectKey(platform::kVkEscape, true));
    EXPECT_TRUE(platform::Input_InjectKey(platform::kVkEscape, false));
}

void Splash_ClickAt(int x, int y)
{
    EXPECT_TRUE(platform::Input_InjectMouseMove(x, y));
    EXPECT_TRUE(platform::Input_InjectMouseButton(1, true));
    EXPECT_TRUE(platform::Input_InjectMouseButton(1, false));
}

void Splash_Click(int w, int h) { Splash_ClickAt(w / 2, h / 2); }
void Splash_CloseButton(int w, int) { Splash_ClickAt(w - 10, 10); }
void Splash_Nothing(int, int) {}

}  // namespace bvtest
