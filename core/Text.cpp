/*
 * Turns raw text into line-broken or trimmed strings, font fields and character counts in single
 * passes that share no state, so the functions can be called in any order.
 */
#include "core/Text.h"

#include <charconv>
#include <vector>

std::string Text_ExpandLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '#') {
            out.push_back(c);
        } else if (!out.empty() && out.back() == '\\') {
            // Tests the output, not the input, so one backslash serves one '#': `a\##` gives `a#`
            // and then a line break.
            out.back() = '#';
        } else {
            out.push_back('\r');
        }
    }
    return out;
}

static bool ParseWhole(std::string_view s, int64_t& out)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    // from_chars accepts a minus but no plus or blanks, hence the stripping above. `end` must
    // reach the last byte, so "12px" fails.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool Text_ParseFont(std::string_view text, RFontText& out)
{
    std::vector<std::string_view> items;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (items.size() < 7)
        return false;
    // Parsed as 64-bit so the range is checked before narrowing; `out` is written after every
    // check, so a refused text leaves it unchanged.
    int64_t size, color;
    if (!ParseWhole(items[1], size) || !ParseWhole(items[2], color) || size < INT32_MIN || size > INT32_MAX ||
        color < INT32_MIN || color > INT32_MAX)
        return false;
    out.name = std::string(items[0]);
    out.size = static_cast<int>(size);
    out.color = static_cast<int32_t>(color);
    out.bold = items[3] == "1";
    out.italic = items[4] == "1";
    out.underline = items[5] == "1";
    out.strikeout = items[6] == "1";
    return true;
}

int64_t Text_Utf8Length(std::string_view text)
{
    int64_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        size_t len = 1;
        if (b >= 194 && b <= 223) len = 2;
        else if (b >= 224 && b <= 239) len = 3;
        else if (b >= 240 && b <= 247) len = 4;
        else if (b >= 248 && b <= 251) len = 5;
        else if (b >= 252 && b <= 253) len = 6;
        // The lead byte alone sets the step: E2 82 AC counts once. A sequence cut short by the end
        // steps past it and still counts.
        i += len;
        ++count;
    }
    return count;
}

std::string Text_TrimBlanks(std::string_view text)
{
    auto blank = [](char ch) {
        // Where char is signed, bytes from 128 up would compare as negative and be trimmed as
        // blanks, cutting into UTF-8 characters.
        const auto c = static_cast<unsigned char>(ch);
        return c <= 32 || c == 127;
    };
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}
