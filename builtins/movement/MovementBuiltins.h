#pragma once
// The movement, instance, room and game area: moving the calling instance, asking
// where instances are, copying them, switching them off and on, the room order and the
// game's control codes.
#include <cstdint>

#include "core/Ids.h"

// Registers the area's 91 built-ins in their fixed order; those whose machinery is
// not in this runner yet keep their places as stand-ins.
[[nodiscard]] bool Builtins_RegisterMovement();
constexpr int32_t kMovementBuiltinCount = 91;

// What distance_to_object answers when nothing is named.
constexpr double kFarAway = 1000000;
