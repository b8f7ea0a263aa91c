#pragma once
// The 3-D built-ins: 3-D mode and render settings, projections, world transforms and
// their stack, lights, primitives, the ready-made shapes and 3-D models.
#include "builtins/Registration.h"

// The 3-D area.
[[nodiscard]] bool Builtins_Register3D();
