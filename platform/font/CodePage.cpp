// Windows code pages through the C library's converters. Text is converted a character
// at a time so that one character without a mapping costs only itself.
#include "platform/SystemFonts.h"

#include <iconv.h>

#include <cstddef>
#include <string>

namespace platform {

namespace {

constexpr char kDefaultChar = '?';
constexpr int kFallbackCodePage = 1252;

// The Windows code pages converted here; any other converts as kFallbackCodePage.
constexpr int kCodePages[] = {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1361};
constexpr size_t kCodePageCount = sizeof kCodePages / sizeof kCodePages[0];

// The place of a code page in kCodePages; kCodePageCount when it is none of them.
size_t CodePage_Index(int codepage)
{
    for (size_t k = 0; k < kCodePageCount; ++k)
        if (kCodePages[k] == codepage)
            return k;
    return kCodePageCount;
}

bool Known(int codepage) { return CodePage_Index(codepage) < kCodePageCount; }

bool Usable(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }

// One converter per code page and direction, opened on first use and kept until
// CodePage_CloseConverters. Plain slots, so that nothing is left for a destructor at exit.
struct RCodePageConverter {
    bool opened = false;  // tried: `cd` is the converter, or unusable when the system lacks it
    iconv_t cd = nullptr;
};
constinit RCodePageConverter g_codePageConverters[kCodePageCount][2] = {};

iconv_t Converter(int codepage, bool toCodePage)
{
    size_t page = CodePage_Index(codepage);
    if (page == kCodePageCount)
        page = CodePage_Index(kFallbackCodePage);
    RCodePageConverter& slot = g_codePageConverters[page][toCodePage ? 1 : 0];
    if (!slot.opened) {
        const std::string name = "CP" + std::to_string(kCodePages[page]);
        slot.cd = toCodePage ? iconv_open(name.c_str(), "UTF-32LE") : iconv_open("UTF-32LE", name.c_str());
        slot.opened = true;
    }
    return slot.cd;
}

// The next character of UTF-8 text; a malformed byte stands for itself as U+FFFD.
char32_t NextUtf8(const std::string& s, size_t& i)
{
    const auto b = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t c = b(i);
    int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n == 0) {
        ++i;
        return c;
    }
    if (n < 0 || i + size_t(n) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t ch = char32_t(c & (0x3F >> n));
    for (int k = 1; k <= n; ++k) {
        if ((b(i + size_t(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        ch = ch << 6 | (b(i + size_t(k)) & 0x3F);
    }
    i += size_t(n) + 1;
    return ch;
}

// One character into the code page's bytes; false when it has no mapping there.
bool EncodeOne(iconv_t cd, char32_t ch, std::string& out)
{
    char in[4] = {char(ch & 0xFF), char(ch >> 8 & 0xFF), char(ch >> 16 & 0xFF), char(ch >> 24 & 0xFF)};
    char buf[8];
    char* ip = in;
    char* op = buf;
    size_t il = sizeof in, ol = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0)
        return false;
    // Stateful code pages end their shift state; none of the Windows ones has one.
    if (iconv(cd, nullptr, nullptr, &op, &ol) == size_t(-1))
        return false;
    out.append(buf, size_t(op - buf));
    return true;
}

}  // namespace

void CodePage_CloseConverters()
{
    for (auto& directions : g_codePageConverters)
        for (RCodePageConverter& slot : directions) {
            if (slot.opened && Usable(slot.cd))
                iconv_close(slot.cd);
            slot = RCodePageConverter{};
        }
}

bool CodePage_IsMultiByte(int codepage)
{
    return codepage == 932 || codepage == 936 || codepage == 949 || codepage == 950 || codepage == 1361;
}

std::string CodePage_FromUtf8(const std::string& text, int codepage)
{
    iconv_t cd = Converter(Known(codepage) ? codepage : kFallbackCodePage, true);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t ch = NextUtf8(text, i);
        if (ch < 0x80) {
            out.push_back(char(ch));  // every Windows code page keeps ASCII as it is
            continue;
        }
        if (!Usable(cd) || ch == 0xFFFD || !EncodeOne(cd, ch, out))
            out.push_back(kDefaultChar);
    }
    return out;
}

char32_t CodePage_DecodeByte(int codepage, uint8_t byte)
{
    if (CodePage_IsMultiByte(codepage))
        return 0;
    if (byte < 0x80)
        return byte;
    iconv_t cd = Converter(Known(codepage) ? codepage : kFallbackCodePage, false);
    if (!Usable(cd))
        return 0;
    char in[1] = {char(byte)};
    unsigned char buf[8];
    char* ip = in;
    char* op = reinterpret_cast<char*>(buf);
    size_t il = 1, ol = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || op - reinterpret_cast<char*>(buf) != 4)
        return 0;
    return char32_t(buf[0]) | char32_t(buf[1]) << 8 | char32_t(buf[2]) << 16 | char32_t(buf[3]) << 24;
}

bool CodePage_ByteToUtf8(int codepage, uint8_t byte, std::string& out)
{
    const std::string name = "CP" + std::to_string(codepage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (!Usable(cd))
        return false;
    char in[1] = {static_cast<char>(byte)};
    char buffer[8];
    char* ip = in;
    char* op = buffer;
    size_t il = 1, ol = sizeof buffer;
    const size_t done = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (done == size_t(-1) || il != 0)
        return false;
    out.assign(buffer, size_t(op - buffer));
    return true;
}

std::string CodePage_ToUtf8(const std::string& bytes, int codepage)
{
    iconv_t cd = Converter(Known(codepage) ? codepage : kFallbackCodePage, false);
    std::string out;
    out.reserve(bytes.size());
    auto put = [&out](char32_t ch) {
        if (ch < 0x80)
            out += char(ch);
        else if (ch < 0x800) {
            out += char(0xC0 | (ch >> 6));
            out += char(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            out += char(0xE0 | (ch >> 12));
            out += char(0x80 | ((ch >> 6) & 0x3F));
            out += char(0x80 | (ch & 0x3F));
        } else {
            out += char(0xF0 | (ch >> 18));
            out += char(0x80 | ((ch >> 12) & 0x3F));
            out += char(0x80 | ((ch >> 6) & 0x3F));
            out += char(0x80 | (ch & 0x3F));
        }
    };
    if (Usable(cd))
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 || !Usable(cd)) {
            put(b < 0x80 ? char32_t(b) : char32_t(kDefaultChar));
            ++i;
            continue;
        }
        // One character at a time: a lead byte takes its trail byte with it.
        bool done = false;
        for (size_t len = 1; len <= 2 && i + len <= bytes.size() && !done; ++len) {
            char in[2] = {bytes[i], len == 2 ? bytes[i + 1] : '\0'};
            unsigned char buf[8];
            char* ip = in;
            char* op = reinterpret_cast<char*>(buf);
            size_t il = len, ol = sizeof buf;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && op - reinterpret_cast<char*>(buf) == 4) {
                put(char32_t(buf[0]) | char32_t(buf[1]) << 8 | char32_t(buf[2]) << 16 | char32_t(buf[3]) << 24);
                i += len;
                done = true;
            }
        }
        if (!done) {
            put(char32_t(kDefaultChar));
            ++i;
        }
    }
    return out;
}

}  // namespace platform
