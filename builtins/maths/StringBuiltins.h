#pragma once
// Conversions between reals and texts and the text built-ins. Texts are UTF-8; the
// built-ins that work on positions count UTF-16 code units from 1, and none of them
// writes a text that is not valid UTF-8 (a cut through a character pair gives U+FFFD).
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/Font.h"  // kSystemAnsiCodePage

// The code page of the current drawing font, which chr converts through; 0 means the
// system's ANSI code page. The text module installs its answer; without one chr uses
// the system's.
using TCodePageSource = int32_t (*)();
void Strings_SetCodePageSource(TCodePageSource source);


// One byte of a code page as UTF-8 text; bytes the code page cannot show alone give U+FFFD.
std::string Strings_CodePageChar(int32_t codePage, uint8_t byte);

// The texts of reals: `string` (integers plainly, others with 2 decimals) and
// `string_format` (with `decimals` decimals, padded at the front to `total` bytes).
// "ERROR" when the number cannot be written.
std::string Strings_FromReal(double value);
std::string Strings_Format(double value, int64_t total, int64_t decimals);

// Reads a decimal number ("." separator, optional sign and exponent, blanks around).
// An empty or blank text is 0. False when the text is not such a number.
[[nodiscard]] bool Strings_ToReal(std::string_view text, double& out);

// The byte offset where a text is inserted before byte position `index` (1 = the
// first byte): the front below 1, the end past the last byte, and the nearest
// character boundary when the position falls inside a character.
size_t Strings_InsertOffset(std::string_view text, int64_t index);

// The longest text a built-in makes; longer results are refused.
constexpr size_t kTextMaxBytes = size_t(1) << 28;
