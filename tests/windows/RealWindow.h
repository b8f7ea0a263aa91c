#pragma once
// What the real-window tests of the runner's windows share: starting on the X server,
// opening a game window, watching a shown window until the screen shows what is wanted,
// keeping its screenshot, and the keys and clicks that close a splash.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "tests/windows/ScreenGrab.h"

namespace bvtest {

// Each channel within 16 of the other's; false for a colour off the screen (-1).
bool Near(int32_t a, int32_t b);

// Windows shown from here on are real ones on the X server, which must answer.
void Display_StartOnServer();
// A 320 x 240 game window without a border, shown, with the graphics device on it and set as
// the game's window.
void GameWindow_Open(std::unique_ptr<platform::Window>& window);

// Watches the window shown next: once its client area shows what `ready` wants (looked at in
// at most `turnLimit` turns of the loop, never by time), keeps a screenshot, checks it and
// acts on the window (`act` is given its size). `what` names it in a failure.
void Window_Watch(const std::string& name, const char* what, const std::function<bool(const RScreenShot&)>& ready,
                  const std::function<void(const RScreenShot&)>& check, const std::function<void(int w, int h)>& act,
                  int turnLimit);
// Window_Watch of a splash, which `close` closes.
void Splash_Watch(const std::string& name, const std::function<bool(const RScreenShot&)>& ready,
                  const std::function<void(const RScreenShot&)>& check, const std::function<void(int w, int h)>& close,
                  int turnLimit = 3000);

void Splash_Escape(int, int);
void Splash_ClickAt(int x, int y);
void Splash_Click(int w, int h);
void Splash_CloseButton(int w, int);
void Splash_Nothing(int, int);

}  // namespace bvtest
