#pragma once
// Text routines shared by the message, font and string parts of the runner.
#include <cstdint>
#include <string>
#include <string_view>

// '#' is a line break (a carriage return); a backslash right before it keeps a literal '#'.
std::string Text_ExpandLineBreaks(std::string_view text);

// A font described as "name,size,colour,bold,italic,underline,strikeout".
struct RFontText {
    std::string name;
    int size = 0;
    int32_t color = 0;
    bool bold = false, italic = false, underline = false, strikeout = false;
};
// False for fewer than seven items or a size or colour that is not a whole number.
[[nodiscard]] bool Text_ParseFont(std::string_view text, RFontText& out);

// The text without the blanks and control characters (codes up to 32, and 127) at its ends.
std::string Text_TrimBlanks(std::string_view text);

// Number of characters of a UTF-8 text, counting each malformed byte as one.
int64_t Text_Utf8Length(std::string_view text);
