#include "builtins/maths/StringBuiltins.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <vector>

#include "builtins/BuiltinKit.h"
#include "builtins/maths/MathBuiltins.h"
#include "core/Numeric.h"
#include "core/Text.h"
#include "core/Utf16.h"
#include "platform/SystemFonts.h"
#include "platform/Locale.h"
#include "script/ErrorReport.h"

namespace {

TCodePageSource g_codePageSource = nullptr;

// Windows-1252 0x80..0x9F; the five unassigned bytes stand for the control character
// of the same number, as the system's conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string Cp1252_Char(uint8_t byte)
{
    char16_t unit = byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte);
    return Utf16_ToUtf8(std::u16string_view(&unit, 1));
}

void SetText(RValue& r, std::string text) { Value_SetString(r, std::move(text)); }


// The decimal digits of a value rounded to `precision` (1 .. 18) significant digits:
// value = 0.d1 d2 ... x 10^(exponent + 1), the first digit not 0 unless the value is 0.
// The digits are kept in a small array, as no text of a number is longer.
struct RDigits {
    char d[24];
    int count = 0;
    int exponent = 0;
};

bool Decimal_Digits(double value, int32_t precision, RDigits& out)
{
    char buffer[64];
    auto sci = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::scientific,
                             precision - 1);
    if (sci.ec != std::errc())
        return false;
    const char* e = std::find(buffer, sci.ptr, 'e');
    out.count = 0;
    for (const char* p = buffer; p < e && out.count < static_cast<int>(sizeof(out.d)); ++p) {
        if (*p != '.')
            out.d[out.count++] = *p;
    }
    // The digits end at sci.ptr: to_chars writes no terminating zero, so the exponent is
    // read within them ("e+05", "e-12").
    const char* p = e + 1;
    if (p < sci.ptr && *p == '+')
        ++p;
    out.exponent = 0;
    return std::from_chars(p, sci.ptr, out.exponent).ec == std::errc();
}

// Rounds the digits half up to their first `keep`; a carry out of the first digit
// raises the exponent.
void Decimal_Round(RDigits& digits, int keep)
{
    if (keep >= digits.count)
        return;
    if (keep < 0) {
        std::fill(digits.d, digits.d + digits.count, '0');
        return;
    }
    bool up = digits.d[keep] >= '5';
    std::fill(digits.d + keep, digits.d + digits.count, '0');
    for (int k = keep - 1; up && k >= 0; --k) {
        char& d = digits.d[k];
        up = d == '9';
        d = up ? '0' : static_cast<char>(d + 1);
    }
    if (up) {
        std::copy_backward(digits.d, digits.d + digits.count - 1, digits.d + digits.count);
        digits.d[0] = '1';
        ++digits.exponent;
    }
}

// Fixed notation with `decimals` (0 .. 18) decimals after rounding to at most
// `precision` (1 .. 18) significant digits; a value with more than `precision` digits
// before the point is written as mantissa "E" exponent instead.
bool Text_Fixed(double value, int32_t decimals, int32_t precision, std::string& out)
{
    RDigits digits;
    if (!std::isfinite(value) || !Decimal_Digits(value, precision, digits))
        return false;
    bool negative = value < 0;
    if (digits.exponent >= precision) {
        int last = digits.count;
        while (last > 1 && digits.d[last - 1] == '0')
            --last;
        out.assign(negative ? "-" : "");
        out += digits.d[0];
        if (last > 1) {
            out += '.';
            out.append(digits.d + 1, static_cast<size_t>(last - 1));
        }
        out += 'E';
        out += std::to_string(digits.exponent);
        return true;
    }
    Decimal_Round(digits, digits.exponent + 1 + decimals);
    auto digitAt = [&](int power) {  // the digit of 10^power
        int k = digits.exponent - power;
        return k >= 0 && k < digits.count ? digits.d[k] : '0';
    };
    char text[64];
    size_t n = 0;
    bool nonZero = false;
    text[n++] = '-';
    for (int power = std::max(digits.exponent, 0); power >= 0; --power) {
        text[n] = digitAt(power);
        nonZero = nonZero || text[n] != '0';
        ++n;
    }
    if (decimals > 0) {
        text[n++] = '.';
        for (int power = -1; power >= -decimals; --power) {
            text[n] = digitAt(power);
            nonZero = nonZero || text[n] != '0';
            ++n;
        }
    }
    // A value that rounds to zero carries no sign.
    const size_t from = negative && nonZero ? 0 : 1;
    out.assign(text + from, n - from);
    return true;
}

bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && Is_Blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && Is_Blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits with an optional fraction (at least one digit), optional exponent.
bool Is_DecimalNumber(std::string_view s)
{
    size_t i = 0, n = s.size();
    auto digits = [&]() {
        size_t start = i;
        while (i < n && Is_Digit(s[i]))
            ++i;
        return i - start;
    };
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t mantissa = digits();
    if (i < n && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

std::u16string U16(const RValue& v) { return Utf8_ToUtf16(v.str); }

// A text all of ASCII: its bytes are its characters and its UTF-16 units, so positions
// and counts are byte offsets. A real argument reads as the empty text, which is ASCII.
bool Ascii(const RValue& v) { return v.str.IsAscii(); }

// The texts of one ASCII character, made once and shared by every result that is one,
// as a scan through a text character by character makes them. Never freed, so that no
// static destructor touches the counts.
const CText& Ascii_Char(unsigned char c)
{
    static const CText* const table = [] {
        auto* chars = new CText[128];
        for (int k = 1; k < 128; ++k)
            chars[k] = CText::FromAscii(std::string(1, static_cast<char>(k)));
        return chars;
    }();
    return table[c & 0x7F];
}

void SetAscii(RValue& r, std::string_view bytes)
{
    if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80 && bytes[0] != 0)
        Value_SetString(r, Ascii_Char(static_cast<unsigned char>(bytes[0])));
    else
        Value_SetString(r, CText::FromAscii(std::string(bytes)));
}

// ---- conversions ----

BUILTIN_ROUTINE(Real)
{
    if (Value_IsReal(a[0])) {
        Ret_Real(r, a[0].val);
        return;
    }
    double v = 0;
    if (!Strings_ToReal(a[0].str, v)) {
        Builtin_Report("Error in function real().");
        return;
    }
    Ret_Real(r, v);
}

BUILTIN_ROUTINE(String)
{
    if (Value_IsString(a[0]))
        Value_SetString(r, a[0].str);
    else
        Value_SetString(r, CText::FromAscii(Strings_FromReal(a[0].val)));  // digits, sign, point and E
}

BUILTIN_ROUTINE(String_Format)
{
    SetText(r, Value_IsString(a[0]) ? a[0].str : Strings_Format(a[0].val, Arg_Int64(a[1]), Arg_Int64(a[2])));
}

int32_t CodePage_Current()
{
    int32_t page = g_codePageSource ? g_codePageSource() : 0;
    return page > 0 ? page : kSystemAnsiCodePage;
}

uint8_t Low_Byte(const RValue& v) { return static_cast<uint8_t>(Real_RoundToInt32(v.val)); }

BUILTIN_ROUTINE(Chr)
{
    SetText(r, Strings_CodePageChar(CodePage_Current(), Low_Byte(a[0])));
}

// A text holds UTF-8 only, so a byte above 127 is the character it stands for in the
// system's ANSI code page rather than a lone raw byte.
BUILTIN_ROUTINE(Ansi_Char)
{
    SetText(r, Cp1252_Char(Low_Byte(a[0])));
}

uint8_t Byte_At(std::string_view s, int64_t position)
{
    if (position < 1 || position > static_cast<int64_t>(s.size()))
        return 0;
    return static_cast<uint8_t>(s[static_cast<size_t>(position - 1)]);
}

BUILTIN_ROUTINE(Ord) { Ret_Real(r, Byte_At(a[0].str, 1)); }

// ---- lengths and positions ----

BUILTIN_ROUTINE(String_Length)
{
    Ret_Real(r, static_cast<double>(Ascii(a[0]) ? static_cast<int64_t>(a[0].str.size()) : Text_Utf8Length(a[0].str)));
}

BUILTIN_ROUTINE(String_ByteLength)
{
    Ret_Real(r, static_cast<double>(a[0].str.size()));
}

BUILTIN_ROUTINE(String_ByteAt) { Ret_Real(r, Byte_At(a[0].str, Arg_Int64(a[1]))); }

BUILTIN_ROUTINE(String_Pos)
{
    if (a[0].str.empty() || a[1].str.empty())
        return;
    // In an ASCII text a text with a longer character is found nowhere, in bytes or in
    // units alike.
    size_t at = Ascii(a[1]) ? a[1].str.find(a[0].str.View()) : U16(a[1]).find(U16(a[0]));
    if (at != std::u16string::npos)
        Ret_Real(r, static_cast<double>(at + 1));
}

BUILTIN_ROUTINE(String_Copy)
{
    if (Ascii(a[0])) {
        const CText& s = a[0].str;
        int64_t length = static_cast<int64_t>(s.size());
        int64_t index = std::max<int64_t>(Arg_Int64(a[1]), 1);
        int64_t count = Arg_Int64(a[2]);
        if (index > length || count < 0) {
            SetText(r, "");
            return;
        }
        count = std::min(count, length - index + 1);
        if (index == 1 && count == length)
            Value_SetString(r, s);  // the whole text: shared, not copied
        else
            SetAscii(r, s.View().substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
        return;
    }
    std::u16string s = U16(a[0]);
    int64_t length = static_cast<int64_t>(s.size());
    int64_t index = std::max<int64_t>(Arg_Int64(a[1]), 1);  // the count is not shortened
    int64_t count = Arg_Int64(a[2]);
    if (index > length || count < 0) {
        SetText(r, "");
        return;
    }
    count = std::min(count, length - index + 1);
    SetText(r, Utf16_ToUtf8(std::u16string_view(s).substr(static_cast<size_t>(index - 1), static_cast<size_t>(count))));
}

BUILTIN_ROUTINE(String_CharAt)
{
    SetText(r, "");
    if (!Value_IsString(a[0]))
        return;
    if (Ascii(a[0])) {
        int64_t index = Arg_Int64(a[1]);
        if (index >= 1 && index <= static_cast<int64_t>(a[0].str.size()))
            SetAscii(r, a[0].str.View().substr(static_cast<size_t>(index - 1), 1));
        return;
    }
    std::u16string s = U16(a[0]);
    int64_t index = Arg_Int64(a[1]);
    if (index >= 1 && index <= static_cast<int64_t>(s.size()))
        SetText(r, Utf16_ToUtf8(std::u16string_view(s).substr(static_cast<size_t>(index - 1), 1)));
}

BUILTIN_ROUTINE(String_Delete)
{
    if (Ascii(a[0])) {
        const CText& text = a[0].str;
        int64_t index = Arg_Int64(a[1]), count = Arg_Int64(a[2]);
        if (index < 1 || index > static_cast<int64_t>(text.size()) || count <= 0) {
            Value_SetString(r, text);
            return;
        }
        std::string_view s = text.View();
        size_t from = static_cast<size_t>(index - 1);
        size_t to = std::min(s.size(), from + static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(s.size()))));
        std::string out;
        out.reserve(s.size() - (to - from));
        out.append(s.substr(0, from));
        out.append(s.substr(to));
        Value_SetString(r, CText::FromAscii(std::move(out)));
        return;
    }
    std::u16string s = U16(a[0]);
    int64_t index = Arg_Int64(a[1]), count = Arg_Int64(a[2]);
    if (index < 1 || index > static_cast<int64_t>(s.size()) || count <= 0) {
        SetText(r, a[0].str);
        return;
    }
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
    SetText(r, Utf16_ToUtf8(s));
}

bool Text_Fits(size_t bytes, const char* error)
{
    if (bytes <= kTextMaxBytes)
        return true;
    Builtin_Report(error);
    return false;
}

BUILTIN_ROUTINE(String_Insert)
{
    const std::string& s = a[1].str;
    if (!Text_Fits(s.size() + a[0].str.size(), "Error in function string_insert()."))
        return;
    const int64_t index = Arg_Int64(a[2]);
    // Every byte of an ASCII text is a character boundary.
    const size_t at = !Ascii(a[1]) ? Strings_InsertOffset(s, index)
                      : index < 1   ? 0
                                    : std::min(s.size(), static_cast<size_t>(index - 1));
    std::string out;
    out.reserve(s.size() + a[0].str.size());
    out.append(s, 0, at);
    out.append(a[0].str.View());
    out.append(s, at, std::string::npos);
    if (Ascii(a[1]) && Ascii(a[0]))
        Value_SetString(r, CText::FromAscii(std::move(out)));
    else
        SetText(r, std::move(out));
}

// ---- case and character classes ----

template <bool Upper> char32_t Case_Map(char32_t cp)
{
    return Upper ? platform::Char_ToUpper(cp) : platform::Char_ToLower(cp);
}

template <bool Upper> BUILTIN_ROUTINE(String_Case)
{
    const std::string& s = a[0].str;
    if (Ascii(a[0])) {
        std::string out(s);
        for (char& c : out) {
            if (Upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z'))
                c = static_cast<char>(c ^ 0x20);
        }
        Value_SetString(r, CText::FromAscii(std::move(out)));
        return;
    }
    std::u32string chars;
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        i += Utf8_DecodeChar(s, i, cp);
        chars.push_back(Case_Map<Upper>(cp));
    }
    std::u16string units;
    for (char32_t cp : chars) {
        if (cp >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    SetText(r, Utf16_ToUtf8(units));
}

BUILTIN_ROUTINE(String_Repeat)
{
    int64_t count = Arg_Int64(a[1]);
    const std::string& s = a[0].str;
    if (count < 1 || s.empty()) {
        SetText(r, "");
        return;
    }
    if (!Text_Fits(static_cast<uint64_t>(count) > kTextMaxBytes ? kTextMaxBytes + 1 : s.size() * static_cast<size_t>(count),
                   "Error in function string_repeat()."))
        return;
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(count));
    for (int64_t k = 0; k < count; ++k)
        out += s;
    SetText(r, std::move(out));
}

bool Is_Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Is_LetterDigit(char c) { return Is_Letter(c) || Is_Digit(c); }

// Only ASCII bytes pass, and no byte of a longer character is one, so the result is
// whole characters.
template <bool (*Keep)(char)> BUILTIN_ROUTINE(String_Filter)
{
    std::string out;
    for (char c : a[0].str) {
        if (Keep(c))
            out += c;
    }
    SetText(r, std::move(out));
}

// ---- search and replace ----

// The offsets of the non-overlapping occurrences from the left, at most `limit`. In
// UTF-8 a match of whole characters can only start on a character, so the bytes
// give the same answer as the UTF-16 form.
std::vector<size_t> Occurrences(const std::string& s, const std::string& sub, size_t limit)
{
    std::vector<size_t> at;
    if (sub.empty())
        return at;
    for (size_t p = s.find(sub); p != std::string::npos && at.size() < limit; p = s.find(sub, p + sub.size()))
        at.push_back(p);
    return at;
}

void Replace(const RValue* a, RValue& r, size_t limit, const char* error)
{
    const std::string &s = a[0].str, &sub = a[1].str, &with = a[2].str;
    std::vector<size_t> at = Occurrences(s, sub, limit);
    size_t size = s.size();
    for (size_t k = 0; k < at.size(); ++k) {
        size = size - sub.size() + with.size();
        if (size > kTextMaxBytes)
            break;
    }
    if (!Text_Fits(size, error))
        return;
    std::string out;
    size_t from = 0;
    for (size_t p : at) {
        out.append(s, from, p - from);
        out += with;
        from = p + sub.size();
    }
    out.append(s, from, std::string::npos);
    SetText(r, std::move(out));
}

BUILTIN_ROUTINE(String_Replace)
{
    Replace(a, r, 1, "Error in function string_replace().");
}

BUILTIN_ROUTINE(String_ReplaceAll)
{
    Replace(a, r, std::string::npos, "Error in function string_replace_all().");
}

BUILTIN_ROUTINE(String_Count)
{
    Ret_Real(r, static_cast<double>(Occurrences(a[1].str, a[0].str, std::string::npos).size()));
}

}  // namespace

void Strings_SetCodePageSource(TCodePageSource source) { g_codePageSource = source; }

std::string Strings_CodePageChar(int32_t codePage, uint8_t byte)
{
    if (byte < 0x80 || codePage == kSystemAnsiCodePage)
        return Cp1252_Char(byte);
    std::string out;
    if (platform::CodePage_ByteToUtf8(codePage, byte, out) && !out.empty())
        return out;
    return "\xEF\xBF\xBD";
}

std::string Strings_FromReal(double value)
{
    if (value == std::nearbyint(value) && std::isfinite(value)) {
        if (std::fabs(value) < 9.2e18) {
            char buffer[24];
            auto end = std::to_chars(buffer, buffer + sizeof(buffer), Real_Round(value));
            return std::string(buffer, end.ptr);
        }
        char buffer[400];
        auto end = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 0);
        return end.ec == std::errc() ? std::string(buffer, end.ptr) : "ERROR";
    }
    std::string out;
    return Text_Fixed(value, 2, 10, out) ? out : "ERROR";
}

std::string Strings_Format(double value, int64_t total, int64_t decimals)
{
    std::string out;
    if (!Text_Fixed(value, static_cast<int32_t>(std::clamp<int64_t>(decimals, 0, 18)), 18, out))
        return "ERROR";
    if (total > static_cast<int64_t>(kTextMaxBytes))
        return "ERROR";
    if (total > static_cast<int64_t>(out.size()))
        out.insert(0, static_cast<size_t>(total) - out.size(), ' ');
    return out;
}

bool Strings_ToReal(std::string_view text, double& out)
{
    out = 0;
    std::string_view s = Trim(text);
    if (s.empty())
        return true;
    if (!Is_DecimalNumber(s))
        return false;
    bool negative = s.front() == '-';
    if (s.front() == '+' || s.front() == '-')
        s.remove_prefix(1);
    auto result = std::from_chars(s.data(), s.data() + s.size(), out);
    if (result.ec != std::errc() || !std::isfinite(out)) {
        out = 0;
        return false;
    }
    if (negative)
        out = -out;
    return true;
}

size_t Strings_InsertOffset(std::string_view text, int64_t index)
{
    if (index < 1)
        return 0;
    if (index > static_cast<int64_t>(text.size()))
        return text.size();
    size_t wanted = static_cast<size_t>(index - 1);
    for (size_t start = 0; start < text.size();) {
        char32_t cp;
        size_t end = start + Utf8_DecodeChar(text, start, cp);
        if (wanted < end)
            return wanted - start <= end - wanted ? start : end;
        start = end;
    }
    return text.size();
}

const RBuiltinHandler kStringHandlers[] = {
    {BI::real, Real},
    {BI::string, String},
    {BI::string_format, String_Format},
    {BI::chr, Chr},
    {BI::ansi_char, Ansi_Char},
    {BI::ord, Ord},
    {BI::string_length, String_Length},
    {BI::string_byte_length, String_ByteLength},
    {BI::string_byte_at, String_ByteAt},
    {BI::string_pos, String_Pos},
    {BI::string_copy, String_Copy},
    {BI::string_char_at, String_CharAt},
    {BI::string_delete, String_Delete},
    {BI::string_insert, String_Insert},
    {BI::string_lower, String_Case<false>},
    {BI::string_upper, String_Case<true>},
    {BI::string_repeat, String_Repeat},
    {BI::string_letters, String_Filter<Is_Letter>},
    {BI::string_digits, String_Filter<Is_Digit>},
    {BI::string_lettersdigits, String_Filter<Is_LetterDigit>},
    {BI::string_replace, String_Replace},
    {BI::string_replace_all, String_ReplaceAll},
    {BI::string_count, String_Count},
};
const int32_t kStringHandlerCount = sizeof(kStringHandlers) / sizeof(kStringHandlers[0]);
