#pragma once
// The one value of the language: a real or a text. Every argument, result, variable
// cell and constant is an RValue; the small accessors keep the representation in one place.
// The text is shared (core/SharedText.h): copying a value never copies its characters, and
// a real holds no text at all, so a value is 24 bytes and copying one allocates nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/SharedText.h"

class CStream;

// No one value of game code (a text, or the cells of an array) takes more memory than
// this, so a game cannot take the machine's memory with it.
constexpr size_t kValueMaxBytes = size_t(1) << 30;
// The run-time error of a value that would pass that bound, and of an allocation that
// fails while game code runs.
constexpr const char* kErrorOutOfMemory = "Out of memory: a text or array is too large.";

constexpr int32_t kValueReal = 0;
constexpr int32_t kValueString = 1;

struct RValue {
    int32_t kind = kValueReal;
    double val = 0.0;
    CText str;
};
static_assert(sizeof(RValue) <= 24, "a value is a kind, a real and one pointer");

[[nodiscard]] inline bool Value_IsReal(const RValue& v) { return v.kind == kValueReal; }
[[nodiscard]] inline bool Value_IsString(const RValue& v) { return v.kind == kValueString; }

// A real counts as true from 0.5 upward; 0.5 itself is true.
[[nodiscard]] inline bool Value_IsTrue(double number) { return number >= 0.5; }

// Results overwrite both fields, so nothing of an earlier value lingers in the other one.
inline void Value_SetReal(RValue& v, double number)
{
    v.kind = kValueReal;
    v.val = number;
    v.str.clear();
}
inline void Value_SetString(RValue& v, CText text)
{
    v.kind = kValueString;
    v.val = 0.0;
    v.str = std::move(text);
}
inline void Value_SetString(RValue& v, std::string text) { Value_SetString(v, CText(std::move(text))); }
inline void Value_SetString(RValue& v, const char* text) { Value_SetString(v, CText(text)); }
// dst := src; the text is shared, not copied.
inline void Value_Copy(RValue& dst, const RValue& src)
{
    dst.kind = src.kind;
    dst.val = src.val;
    dst.str = src.str;
}
inline RValue Value_Real(double number) { return RValue{kValueReal, number, {}}; }
inline RValue Value_String(CText text) { return RValue{kValueString, 0.0, std::move(text)}; }
inline RValue Value_String(std::string text) { return Value_String(CText(std::move(text))); }
inline RValue Value_String(const char* text) { return Value_String(CText(text)); }

// Stream form: Integer kind, Real val, String str. The kind is taken as stored.
void Value_SaveToStream(const RValue& value, CStream& stream);
void Value_LoadFromStream(RValue& value, CStream& stream);
