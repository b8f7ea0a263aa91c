#pragma once
// The language counts positions and orders texts by UTF-16 code units while every
// text is kept as UTF-8. These helpers give the UTF-16 view without storing it.
// A malformed byte stands for one character, U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Decodes the character that starts at byte i; returns its byte length (at least 1).
size_t Utf8_DecodeChar(std::string_view text, size_t i, char32_t& cp);

// Number of UTF-16 code units of one character.
inline int32_t Utf16_UnitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

std::u16string Utf8_ToUtf16(std::string_view text);
// Lone surrogates become U+FFFD.
std::string Utf16_ToUtf8(std::u16string_view text);

// Ordinal comparison of the UTF-16 forms: negative, zero or positive.
int Utf16_Compare(std::string_view a, std::string_view b);
