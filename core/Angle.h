#pragma once
// Trigonometry on angles in degrees, as game code gives them. The conversion uses pi
// in extended precision so that the usual angles come out as close to exact as a
// double can hold.
#include <cmath>

inline constexpr long double kAnglePi = 3.141592653589793238462643383279502884L;

inline double Deg_Cos(double degrees)
{
    return static_cast<double>(std::cos(static_cast<long double>(degrees) * kAnglePi / 180.0L));
}
inline double Deg_Sin(double degrees)
{
    return static_cast<double>(std::sin(static_cast<long double>(degrees) * kAnglePi / 180.0L));
}
inline double Rad_ToDeg(double radians)
{
    return static_cast<double>(static_cast<long double>(radians) * 180.0L / kAnglePi);
}
// A value within 0.0001 of a whole number becomes that number, so sums of sines and
// cosines do not leave tiny rests behind.
inline double Real_SnapWhole(double value)
{
    double whole = std::nearbyint(value);
    return std::fabs(value - whole) < 0.0001 ? whole : value;
}
