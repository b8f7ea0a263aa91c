#pragma once
// The keyboard, mouse and joystick built-ins: the input state the game window records
// (keys and buttons held, pressed and released in this step, the wheel, the key map),
// key presses sent to the system as if typed, waiting for a key or a button, and
// joysticks 1 and 2 read from the system.
#include <cstdint>

#include "builtins/Registration.h"

// Registers them at their ids.
[[nodiscard]] bool Builtins_RegisterInput();
