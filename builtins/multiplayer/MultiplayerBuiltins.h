#pragma once
// The mplay_* built-ins: multiplayer sessions, players, messages and shared data, one
// built-in per routine of the multiplayer library. None reports an error: failures show
// as 0, "" or nothing.
#include <cstdint>

#include "builtins/Registration.h"

// Registers them at their ids.
[[nodiscard]] bool Builtins_RegisterMultiplayer();
