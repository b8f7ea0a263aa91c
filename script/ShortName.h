#pragma once
// Names of table entries (functions, built-in variables) are short strings of at most
// 64 characters; longer names are cut, never in the middle of a character.
#include <string>
#include <string_view>

constexpr size_t kShortNameLength = 64;

inline std::string ShortName_Make(std::string_view name)
{
    if (name.size() <= kShortNameLength)
        return std::string(name);
    size_t n = kShortNameLength;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    return std::string(name.substr(0, n));
}
