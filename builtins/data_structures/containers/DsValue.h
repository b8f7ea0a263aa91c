#pragma once
// What all data structures share: comparing values under a settable precision, the
// set / add / multiply operation on one stored value, and one value's stream form.
#include <cstdint>

#include "builtins/BuiltinsState.h"
#include "core/Value.h"

class CStream;

// Two reals closer than this count as equal in every comparison of the containers.
inline double& DS_Precision = g_builtins.DS_Precision;

// The precision becomes the absolute value of `precision`.
void DS_SetPrecision(double precision);

// Negative, zero or positive as a is below, equal to or above b. Reals stand below
// strings; strings compare by their UTF-16 code units.
int DS_CompareValues(const RValue& a, const RValue& b);

constexpr int32_t kDsOpSet = 1;
constexpr int32_t kDsOpAdd = 2;
constexpr int32_t kDsOpMultiply = 3;

// Changes `target` in place by `given`. Setting replaces only the field the new kind
// selects; adding values of different kinds sets; multiplying needs two reals.
// `given` may be `target` itself.
void DS_ApplyOperation(int32_t op, RValue& target, const RValue& given);

// Integer kind, Real number, String text: both fields whatever the kind.
void DS_WriteValue(CStream& stream, const RValue& value);
// Reads the three fields as stored; false for a kind that is neither real nor string,
// which no writer makes. A read past the end throws the stream's error.
[[nodiscard]] bool DS_ReadValue(CStream& stream, RValue& value);
