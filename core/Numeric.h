#pragma once
// The one conversion from reals to integers. Every place that turns a game value
// into an integer goes through here so that NaN, infinities and out-of-range values
// have one defined result and rounding is the same everywhere: the language, the
// built-ins and the world all read 1e300 as the same number. Nothing else converts
// with a bare cast.
#include <cmath>
#include <cstdint>

// Rounds to the nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
// Returns false (and sets `out` to 0) for NaN and for values outside the 64-bit range:
// the checked form, for the language's "cannot be converted" errors.
[[nodiscard]] inline bool Real_ToInt64(double value, int64_t& out)
{
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
        out = 0;
        return false;
    }
    double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
    if (r >= 9223372036854775808.0) {  // 2^63 - 0.5 rounds up to 2^63
        out = 0;
        return false;
    }
    out = static_cast<int64_t>(r);
    return true;
}

// Rounded value with a defined result for bad input: NaN gives 0, out-of-range
// values saturate at the limits of the 64-bit range.
inline int64_t Real_Round(double value)
{
    int64_t out;
    if (Real_ToInt64(value, out))
        return out;
    if (std::isnan(value))
        return 0;
    return value < 0 ? INT64_MIN : INT64_MAX;
}

// The low 32 bits of the rounded value, as callers that keep an Integer need.
inline int32_t Real_RoundToInt32(double value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Real_Round(value))));
}

// Truncation towards zero with the same defined results for bad input.
inline int64_t Real_Trunc(double value)
{
    return Real_Round(std::trunc(value));
}

// Floor with the same defined results for bad input.
inline int64_t Real_Floor(double value)
{
    return Real_Round(std::floor(value));
}
