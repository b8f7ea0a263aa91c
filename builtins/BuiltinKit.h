#pragma once
// What every area of built-in functions shares: the one form of a handler and the
// readers of its arguments. A handler reads a number from an argument's real and a text
// from its text without looking at the kind, so a text where a number is expected reads
// as 0; the readers only say how that real becomes what the handler needs. They are
// inline, so a reader costs a handler no call.
#include <cstdint>
#include <string>

#include "core/Numeric.h"
#include "core/Value.h"
#include "script/ErrorReport.h"

class CInstance;

// A handler in the form the function table calls: the calling instance, the other
// instance, the number of arguments given, the arguments and the result.
#define BUILTIN_ROUTINE(name)                                                                                      \
    void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, [[maybe_unused]] int32_t argc, \
              [[maybe_unused]] RValue* a, [[maybe_unused]] RValue& r)

// Indices, ids, counts, colours and modes: rounded, halves to even, kept as the low
// 32 bits of the rounded value.
inline int32_t Arg_Int(const RValue& v) { return Real_RoundToInt32(v.val); }
// The same rounding kept in 64 bits, saturating at its limits: positions and lengths in
// files and texts, and the channels of colour sums.
inline int64_t Arg_Int64(const RValue& v) { return Real_Round(v.val); }
// A real as given.
inline double Arg_Real(const RValue& v) { return v.val; }

// Truth values: true from 0.5 upward on the unrounded real.
[[nodiscard]] inline bool Arg_Flag(const RValue& v) { return Value_IsTrue(v.val); }
// The few truth values that hold only above 0.5, so 0.5 itself is false.
[[nodiscard]] inline bool Arg_FlagAboveHalf(const RValue& v) { return v.val > 0.5; }
// Settings that are on when the rounded value is 1 or more (0.5 rounds to 0: off).
[[nodiscard]] inline bool Arg_Set(const RValue& v) { return Arg_Int(v) >= 1; }
// Switches that are on for any rounded value other than 0.
[[nodiscard]] inline bool Arg_NonZero(const RValue& v) { return Arg_Int(v) != 0; }

// The argument's text as it stands, whatever its kind.
inline const std::string& Arg_Text(const RValue& v) { return v.str; }
// The text of a string argument; a real reads as the empty text even when it carries one.
inline const std::string& Arg_StringText(const RValue& v)
{
    static const std::string kEmpty;
    return Value_IsString(v) ? v.str : kEmpty;
}

// Results: a real, or a truth value as 1 or 0.
inline void Ret_Real(RValue& r, double v) { Value_SetReal(r, v); }
inline void Ret_Bool(RValue& r, bool b) { Value_SetReal(r, b ? 1 : 0); }

// A built-in's error that game play goes on after.
inline void Builtin_Report(const std::string& text) { Code_ReportActionError(text, false); }
