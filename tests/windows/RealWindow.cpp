/*
 * Puts windows on a live X server and drives them from a hook that is called while a modal window
 * is shown. Display_StartOnServer comes first, and a watch is set before the window it is meant
 * for is shown. On each turn the hook grabs the window's area, and once the picture is ready it
 * checks it and injects keys or clicks.
 */
#include "tests/windows/RealWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Input.h"
#include "windows/ModalWindow.h"
#include "windows/Windows.h"

namespace bvtest {

bool Near(int32_t a, int32_t b)
{
    if (a < 0)
        return false;
    // Compares the three bytes separately: 240 against 255 differs by 15 and passes, 238 differs
    // by 17 and fails.
    for (int s = 0; s < 24; s += 8)
        if (std::abs(((a >> s) & 255) - ((b >> s) & 255)) > 16)
            return false;
    return true;
}

void Display_StartOnServer()
{
    // SDL reads the driver's name when its video starts, so this must precede the first window;
    // the 1 replaces a value already set.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Windows_ResetAll();
    auto probe = platform::Window::Create("probe", false);
    ASSERT_TRUE(probe);
    ASSERT_TRUE(platform::Display_Available());
}

void GameWindow_Open(std::unique_ptr<platform::Window>& window)
{
    window = platform::Window::Create("game", true);
    ASSERT_TRUE(window);
    Window_SetForm(window.get());
    Window_SetShowBorder(false);
    Window_SetRegionSize(320, 240, true);
    Window_Default();
    Window_SetVisible(true);
    ASSERT_TRUE(GR_D3D_Init(*window, 320, 240, false));
    GR_D3D_Set_Size(320, 240);
}

void Window_Watch(const std::string& name, const char* what, const std::function<bool(const RScreenShot&)>& ready,
                  const std::function<void(const RScreenShot&)>& check, const std::function<void(int w, int h)>& act,
                  int turnLimit)
{
    int turns = 0;
    // The hook runs after this function has returned, so it copies what it needs; `mutable` lets
    // its own copy of `turns` count up between calls.
    ModalWindow_SetShownHook([=](platform::Window& window) mutable {
        int x = 0, y = 0, w = 0, h = 0;
        window.GetPosition(x, y);
        window.GetSize(w, h);
        RScreenShot shot;
        const bool grabbed = Screen_Grab(x, y, w, h, shot);
        // False asks for another turn. A failed grab or a spent limit falls through instead, so
        // the failure is recorded and `act` can still close the window.
        if (grabbed && !ready(shot) && ++turns < turnLimit)
            return false;
        EXPECT_TRUE(grabbed) << name;
        EXPECT_LT(turns, turnLimit) << name << ": the " << what << " never showed its picture";
        Screen_Keep(shot, name);
        check(shot);
        platform::Input_SetWindow(&window);
        act(w, h);
        return true;
    });
}

void Splash_Watch(const std::string& name, const std::function<bool(const RScreenShot&)>& ready,
                  const std::function<void(const RScreenShot&)>& check, const std::function<void(int w, int h)>& close,
                  int turnLimit)
{
    Window_Watch(name, "splash", ready, check, close, turnLimit);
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
