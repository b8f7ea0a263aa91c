#include "core/Utf16.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The first UTF-16 code unit of a character, and its second (0 when it has one unit).
void Utf16_Split(char32_t cp, char16_t& first, char16_t& second)
{
    if (cp < 0x10000) {
        first = static_cast<char16_t>(cp);
        second = 0;
        return;
    }
    char32_t v = cp - 0x10000;
    first = static_cast<char16_t>(0xD800 + (v >> 10));
    second = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
}

void Utf8_Append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

size_t Utf8_DecodeChar(std::string_view text, size_t i, char32_t& cp)
{
    auto byte = [&](size_t k) -> unsigned char { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
    unsigned char c = byte(i);
    cp = kReplacement;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        value = c & 0x0F;
        if (c == 0xE0) low = 0xA0;   // no overlong forms
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        value = c & 0x07;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    unsigned char second = byte(i + 1);
    if (second < low || second > high)
        return 1;
    for (size_t k = 1; k < length; ++k) {
        unsigned char b = byte(i + k);
        if (!IsContinuation(b))
            return 1;
        value = (value << 6) | (b & 0x3F);
    }
    cp = value;
    return length;
}

std::u16string Utf8_ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        i += Utf8_DecodeChar(text, i, cp);
        char16_t first, second;
        Utf16_Split(cp, first, second);
        out += first;
        if (second)
            out += second;
    }
    return out;
}

std::string Utf16_ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            Utf8_Append(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            Utf8_Append(out, kReplacement);
        } else {
            Utf8_Append(out, u);
        }
    }
    return out;
}

namespace {

// The first place at which the two differ, or the shorter length; eight bytes at a time.
size_t Bytes_CommonPrefix(const char* a, const char* b, size_t n)
{
    size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; k + 8 <= n; k += 8) {
            uint64_t x, y;
            std::memcpy(&x, a + k, 8);
            std::memcpy(&y, b + k, 8);
            if (x != y)
                return k + static_cast<size_t>(std::countr_zero(x ^ y) / 8);
        }
    }
    while (k < n && a[k] == b[k])
        ++k;
    return k;
}

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

}  // namespace

int Utf16_Compare(std::string_view a, std::string_view b)
{
    // Equal bytes decode to equal characters, so the common prefix decides nothing. Where
    // it ends after an ASCII byte (or at the start) both texts are at the start of a
    // character, and two ASCII bytes there, or the end of one text, decide at once: UTF-16
    // orders ASCII as its bytes are ordered.
    const size_t n = std::min(a.size(), b.size());
    const size_t k = a.data() == b.data() ? n : Bytes_CommonPrefix(a.data(), b.data(), n);
    if (k == n && a.size() == b.size())
        return 0;  // the same bytes
    if (k == 0 || IsAscii(a[k - 1])) {
        if (k == n)
            return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
        if (IsAscii(a[k]) && IsAscii(b[k]))
            return static_cast<unsigned char>(a[k]) < static_cast<unsigned char>(b[k]) ? -1 : 1;
    }
    // Otherwise decode from the last place that is surely the start of a character in both.
    size_t i = k;
    while (i > 0 && !IsAscii(a[i - 1]))
        --i;
    size_t j = i;
    while (i < a.size() && j < b.size()) {
        // Equal bytes that start equal characters can be skipped byte by byte.
        if (a[i] == b[j] && static_cast<unsigned char>(a[i]) < 0x80) {
            ++i;
            ++j;
            continue;
        }
        char32_t ca, cb;
        size_t na = Utf8_DecodeChar(a, i, ca);
        size_t nb = Utf8_DecodeChar(b, j, cb);
        if (ca != cb) {
            char16_t a1, a2, b1, b2;
            Utf16_Split(ca, a1, a2);
            Utf16_Split(cb, b1, b2);
            if (a1 != b1)
                return a1 < b1 ? -1 : 1;
            // Same high surrogate: the low ones decide (both have two units here).
            return a2 < b2 ? -1 : 1;
        }
        i += na;
        j += nb;
    }
    bool aLeft = i < a.size(), bLeft = j < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}
