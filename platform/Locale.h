#pragma once
// What the user's language settings say about how numbers, dates and times are written,
// and the case of characters.
#include <ctime>
#include <string>

namespace platform {

// The user's decimal separator ('.' when the settings give none, or one longer than a
// character).
char Locale_DecimalSeparator();

// The user's settings for dates and times (LC_ALL, LC_TIME, LANG; the plain C settings
// when they name a locale that is not installed), read afresh: their short date and long
// time formats in strftime's conversions, "" for one they do not give. Texts formatted
// from then on take the names of months and days of these settings. False when no
// settings can be read.
[[nodiscard]] bool Locale_ReadTimeFormats(std::string& date, std::string& time);
// `format` (strftime's conversions, at most 255 bytes of result) applied to the fields,
// in the settings read last.
std::string Locale_FormatTime(const std::string& format, const std::tm& fields);

// A character in upper or lower case by Unicode's simple mappings as the C library has
// them (its C.UTF-8 settings); without those settings only ASCII letters change.
char32_t Char_ToUpper(char32_t c);
char32_t Char_ToLower(char32_t c);

}  // namespace platform
