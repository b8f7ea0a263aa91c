#pragma once
// Game code gives angles in degrees; the textured quads take radians.
#include "core/Angle.h"

inline double Texture_Radians(double degrees)
{
    return static_cast<double>(static_cast<long double>(degrees) * kAnglePi / 180.0L);
}
