#pragma once
// The movement, instance, room and game area: moving the calling instance, asking
// where instances are, copying them, switching them off and on, the room order and the
// game's control codes.
#include <cstdint>

#include "core/Ids.h"

// Registers the area's built-ins at their ids.
[[nodiscard]] bool Builtins_RegisterMovement();

// What distance_to_object answers when nothing is named.
constexpr double kFarAway = 1000000;
