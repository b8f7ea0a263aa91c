#pragma once
// What the window code shares with the display modes inside the video backend.
#include <SDL.h>

namespace platform {

// The offscreen and dummy drivers: no real screen, one mode, no mode switches.
[[nodiscard]] bool Sdl_HeadlessVideo();
// A window that goes away no longer holds the game's display mode.
void DisplayMode_ForgetWindow(SDL_Window* window);

}  // namespace platform
