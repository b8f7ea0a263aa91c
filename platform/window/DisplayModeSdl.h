#pragma once
// What the window code shares with the display modes and the graphics device inside the
// video backend.
#include <SDL.h>

#include <string>

namespace platform {

// The offscreen and dummy drivers: no real screen, one mode, no mode switches.
[[nodiscard]] bool Sdl_HeadlessVideo();
// A window that goes away no longer holds the game's display mode.
void DisplayMode_ForgetWindow(SDL_Window* window);
// Loads the GL driver once for the rest of the process (later calls do nothing).
void Sdl_PinGlLibrary();
// For a display that DISPLAY or WAYLAND_DISPLAY names and the video system could not use:
// the display and why, asked of the display itself; empty when neither is set.
[[nodiscard]] std::string Display_WhyNotOpened();
// Tells the window manager that `window` belongs to the X window `owner` (0: to none),
// and, when `modal`, that it is modal for it; nothing where the window is no X window.
void Sdl_SetTransientFor(SDL_Window* window, uint64_t owner, bool modal);

}  // namespace platform
