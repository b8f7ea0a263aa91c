#pragma once
// The mathematics area: type tests, random numbers, arithmetic, min/max/mean/median,
// conversions between reals and texts, text manipulation, distances and directions.
#include <cstdint>

#include "builtins/Registration.h"

// Registers the area's built-ins at their ids.
[[nodiscard]] bool Builtins_RegisterMaths();

// The number and random handlers (MathBuiltins.cpp) and the text handlers
// (StringBuiltins.cpp), found by name when the area registers.
extern const RBuiltinHandler kNumberHandlers[];
extern const int32_t kNumberHandlerCount;
extern const RBuiltinHandler kStringHandlers[];
extern const int32_t kStringHandlerCount;

// The 32-bit floor and ceiling of game code: truncated towards zero, the low 32 bits
// kept, then moved by one when the fraction is negative (positive); large values wrap.
int32_t Maths_Floor32(double x);
int32_t Maths_Ceil32(double x);

// The length-direction components, snapped to the integer within 1e-4.
double Maths_LengthDirX(double len, double dir);
double Maths_LengthDirY(double len, double dir);

// The direction in degrees, 0 <= d < 360, from (x1, y1) to (x2, y2); y grows downwards.
double Maths_PointDirection(double x1, double y1, double x2, double y2);
