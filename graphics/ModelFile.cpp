// The model text file: "100", the entry count, then one line per entry with its kind
// and ten reals, each after one blank, in fixed notation with four decimals; lines end
// with CR LF. The decimal separator is always written as ".", whatever the machine's
// language, so a file reads the same everywhere; "," is taken as one when reading, as
// files written where the separator is a comma have it.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/Model.h"
#include "platform/Files.h"

namespace {

constexpr int kModelFileVersion = 100;
constexpr int kSignificantDigits = 10;

// Digits as the file has them: rounded to ten significant digits, then four decimals;
// a value with more than ten digits before the point in the shortest scientific form
// ("1.5E20"). A value that rounds to zero has no sign.
std::string FormatReal(double v)
{
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v < 0 ? "-INF" : "INF";
    char buf[64];
    auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kSignificantDigits - 1);
    double rounded = v;
    std::from_chars(buf, sci.ptr, rounded);
    if (std::fabs(rounded) >= 1e10) {
        auto general = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::scientific, kSignificantDigits - 1);
        std::string text(buf, general.ptr);
        size_t e = text.find('e');
        std::string mantissa = text.substr(0, e), exponent = text.substr(e + 1);
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
        if (exponent[0] == '+')
            exponent.erase(0, 1);
        size_t digit = exponent[0] == '-' ? 1 : 0;
        while (exponent.size() > digit + 1 && exponent[digit] == '0')
            exponent.erase(digit, 1);
        return mantissa + "E" + exponent;
    }
    auto fixed = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 4);
    std::string text(buf, fixed.ptr);
    if (text == "-0.0000")
        text = "0.0000";
    return text;
}

// Reads as a line-by-line reader of numbers does: a number may be preceded by blanks
// and line ends and must be followed by a blank, a line end or the end; after an entry
// the rest of its line is skipped.
class RModelReader {
public:
    explicit RModelReader(const std::string& text) : m_text(text) {}

    bool Integer(int64_t& out)
    {
        std::string t = Token();
        if (t.empty())
            return false;
        const char* p = t.data();
        const char* end = p + t.size();
        if (*p == '+')
            ++p;
        auto [at, ec] = std::from_chars(p, end, out);
        return ec == std::errc() && at == end && p != end && (*p != '-' || t[0] != '+');
    }

    bool Real(double& out)
    {
        std::string t = Token();
        if (t.empty())
            return false;
        for (char& c : t)
            if (c == ',')
                c = '.';
        size_t start = (t[0] == '+' || t[0] == '-') ? 1 : 0;
        std::string body = t.substr(start);
        bool negative = t[0] == '-';
        auto upper = [](std::string s) {
            for (char& c : s)
                c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
            return s;
        };
        if (upper(body) == "NAN" || upper(body) == "INF") {
            out = upper(body) == "NAN" ? std::nan("") : negative ? -INFINITY : INFINITY;
            return true;
        }
        // Digits, a point, digits and an exponent; nothing else.
        if (body.empty() || !(std::isdigit(uint8_t(body[0])) || body[0] == '.'))
            return false;
        const char* p = body.data();
        const char* end = p + body.size();
        auto [at, ec] = std::from_chars(p, end, out, std::chars_format::general);
        if (ec != std::errc() || at != end)
            return false;
        if (negative)
            out = -out;
        return true;
    }

    void SkipLine()
    {
        size_t nl = m_text.find('\n', m_pos);
        m_pos = nl == std::string::npos ? m_text.size() : nl + 1;
    }

    size_t Remaining() const { return m_text.size() - m_pos; }

private:
    static bool Blank(char c) { return uint8_t(c) <= ' '; }

    std::string Token()
    {
        while (m_pos < m_text.size() && Blank(m_text[m_pos]))
            ++m_pos;
        size_t start = m_pos;
        while (m_pos < m_text.size() && !Blank(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

}  // namespace

std::string C3D_Model::SaveToText() const
{
    std::string out = std::to_string(kModelFileVersion) + "\r\n" + std::to_string(i_numb) + "\r\n";
    for (int i = 0; i < i_numb; ++i) {
        const REntry& e = i_val[size_t(i)];
        out += std::to_string(e.kind);
        for (double a : e.arg)
            out.append(" ").append(FormatReal(a));
        out += "\r\n";
    }
    return out;
}

bool C3D_Model::LoadFromText(const std::string& text)
{
    // Whatever the file holds, the old entries are gone: a file that is not a model
    // leaves the model empty.
    Clear();
    RModelReader r(text);
    int64_t version = 0, count = 0;
    if (!r.Integer(version) || version != kModelFileVersion)
        return false;
    r.SkipLine();
    if (!r.Integer(count) || count < 0)
        return false;
    r.SkipLine();
    // An entry takes at least 21 characters, so a count beyond that is a damaged file.
    if (uint64_t(count) > r.Remaining() / 21 + 1)
        return false;
    std::vector<REntry> entries(static_cast<size_t>(count));
    for (REntry& e : entries) {
        int64_t kind = 0;
        if (!r.Integer(kind) || kind < INT32_MIN || kind > INT32_MAX)
            return false;
        e.kind = int32_t(kind);
        for (double& a : e.arg)
            if (!r.Real(a))
                return false;
        r.SkipLine();
    }
    for (const REntry& e : entries)
        AddEntry(e.kind, e.arg);
    return true;
}

bool C3D_Model::SaveToFile(const std::string& fname) const
{
    std::string text = SaveToText();
    if (fname.empty())
        return false;
    if (platform::File_WriteAtomic(fname, text.data(), text.size()))
        return true;
    platform::File_ReportWriteFailure(fname);
    return false;
}

bool C3D_Model::LoadFromFile(const std::string& fname)
{
    Clear();
    std::string text;
    return !fname.empty() && platform::File_ReadText(fname, text) && LoadFromText(text);
}
