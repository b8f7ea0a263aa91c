#pragma once
// The graphics area's built-ins outside the text module: the display, the window and
// the screen (DisplayBuiltins.cpp), and drawing, colours and textures (DrawBuiltins.cpp).
// Sprites, backgrounds, tiles and surfaces follow in their own files (ImageBuiltins.h).
#include <cstdint>

#include "builtins/Registration.h"

extern const RBuiltinHandler kDisplayHandlers[];
extern const int32_t kDisplayHandlerCount;
extern const RBuiltinHandler kDrawHandlers[];
extern const int32_t kDrawHandlerCount;

// Registers the graphics area.
[[nodiscard]] bool Builtins_RegisterGraphics();

// A display-mode change from game code: the game window goes full screen in the new
// mode and the device is reset. A mode the display does not offer, or one the window
// cannot take, leaves window, device and mode as they were and gives false; the mode the
// screen is in already changes nothing and gives true.
[[nodiscard]] bool Display_ChangeMode(int width, int height, int frequency, int depth);

