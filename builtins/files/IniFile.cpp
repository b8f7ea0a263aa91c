/*
 * Turns INI text into ordered lists of sections and keys and back, edits those lists in memory,
 * and converts reals to and from the text of a value. Parsing, lookups and edits reach an entry
 * through Section_Find and then Key_Find, both built on Index_Find, which answers from a map and
 * falls back on the list itself. The lists are the truth and the maps only a shortcut, so a
 * deletion may simply empty a map and leave the next lookup to rebuild it. Pointers handed out
 * lead into the vectors and last only until the list they point into grows or shrinks.
 */
#include "builtins/files/IniFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// ASCII only and independent of the locale: bytes of accented or UTF-8 letters pass unchanged, so
// such letters differ by case.
char FoldIniChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b)
{
    // Folding maps one byte to one byte, so names of different length cannot match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldIniChar(a[i]) != FoldIniChar(b[i]))
            return false;
    return true;
}

// The cast matters where char is signed: without it bytes from 0x80 up would be negative, count as
// blank and be trimmed off UTF-8 text.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Text of blanks only gives "": b runs up to e and the second loop has nothing left to do.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string Folded(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        c = FoldIniChar(c);
    return out;
}

const std::string& NameOf(const RIniSection& s) { return s.name; }
const std::string& NameOf(const std::pair<std::string, std::string>& k) { return k.first; }

// The place of the first item of the name in `items`, through `index`; the index is
// made again from the list when it does not match it (an item added or removed behind
// its back), so it never gives a wrong answer.
template <typename Item>
Item* Index_Find(std::vector<Item>& items, std::unordered_map<std::string, size_t>& index, const std::string& name)
{
    const std::string key = Folded(name);
    // The first pass tries the index as it stands; if the sizes differ or the place found holds
    // another name, the index is rebuilt and the second pass asks again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (index.size() == items.size()) {
            auto it = index.find(key);
            if (it == index.end())
                return nullptr;
            if (it->second < items.size() && SameName(NameOf(items[it->second]), name))
                return &items[it->second];
        }
        index.clear();
        // emplace keeps the first place of a repeated name. Names "A", "b", "a" give 2 entries for
        // 3 items, and that difference in size is what reveals the repeat below.
        for (size_t i = 0; i < items.size(); ++i)
            index.emplace(Folded(NameOf(items[i])), i);
        if (index.size() != items.size())
            break;  // names given twice: only a search finds the first
    }
    for (Item& item : items)
        if (SameName(NameOf(item), name))
            return &item;
    return nullptr;
}

// Appends an item the list does not have yet, keeping the index in step.
template <typename Item>
Item& Index_Append(std::vector<Item>& items, std::unordered_map<std::string, size_t>& index, Item item)
{
    // Compared before the push, which changes the list's size. An index already out of step is
    // left so, and the next Index_Find rebuilds it.
    const bool inStep = index.size() == items.size();
    items.push_back(std::move(item));
    if (inStep)
        index.emplace(Folded(NameOf(items.back())), items.size() - 1);
    return items.back();
}

RIniSection* Section_Find(RIniFile& ini, const std::string& name)
{
    return Index_Find(ini.sections, ini.sectionIndex, name);
}
// The cast is sound because a lookup changes nothing but the mutable index. A const lookup may
// therefore still write, so two threads must not search one RIniFile at once.
const RIniSection* Section_Find(const RIniFile& ini, const std::string& name)
{
    return Section_Find(const_cast<RIniFile&>(ini), name);
}

std::pair<std::string, std::string>* Key_Find(RIniSection& s, const std::string& key)
{
    return Index_Find(s.keys, s.keyIndex, key);
}

void Key_Append(RIniSection& s, const std::string& key, const std::string& value)
{
    Index_Append(s.keys, s.keyIndex, std::make_pair(key, value));
}

}  // namespace

RIniFile IniFile_Parse(const std::string& text)
{
    RIniFile ini;
    // Points into ini.sections, which may move its items when it grows. It stays valid because
    // sections are added only at a header line, where it is set anew.
    RIniSection* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one line end, while a lone CR or LF ends a line too.
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
        if (line.empty() || line[0] == ';')
            continue;
        // The size test keeps a lone "[" from serving as both brackets. "[]" passes and opens a
        // section with an empty name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string name = Trim(line.substr(1, line.size() - 2));
            current = Section_Find(ini, name);
            if (!current)
                current = &Index_Append(ini.sections, ini.sectionIndex, RIniSection{name, {}, {}});
            continue;
        }
        // The first "=" splits the line, so "path=a=b" gives key "path" and value "a=b".
        size_t eq = line.find('=');
        if (!current || eq == std::string::npos)
            continue;
        std::string key = Trim(line.substr(0, eq));
        if (!Key_Find(*current, key))
            Key_Append(*current, key, Trim(line.substr(eq + 1)));
    }
    return ini;
}

// Comments and dropped lines are not kept in RIniFile, so text that is parsed and formatted again
// comes out without them.
std::string IniFile_Format(const RIniFile& ini)
{
    std::string out;
    for (const RIniSection& s : ini.sections) {
        out += "[" + s.name + "]\r\n";
        for (const auto& [key, value] : s.keys)
            out += key + "=" + value + "\r\n";
        out += "\r\n";
    }
    return out;
}

// The pointer leads to the stored value itself; copy it before changing the file.
const std::string* IniFile_Find(const RIniFile& ini, const std::string& section, const std::string& key)
{
    const RIniSection* s = Section_Find(ini, section);
    if (!s)
        return nullptr;
    auto* k = Key_Find(const_cast<RIniSection&>(*s), key);
    return k ? &k->second : nullptr;
}

bool IniFile_SectionExists(const RIniFile& ini, const std::string& section) { return Section_Find(ini, section) != nullptr; }

// An existing key keeps its place and its first spelling, and only the value changes; new names go
// to the end of their list.
void IniFile_Set(RIniFile& ini, const std::string& section, const std::string& key, const std::string& value)
{
    RIniSection* s = Section_Find(ini, section);
    if (!s)
        s = &Index_Append(ini.sections, ini.sectionIndex, RIniSection{section, {}, {}});
    if (auto* k = Key_Find(*s, key))
        k->second = value;
    else
        Key_Append(*s, key, value);
}

bool IniFile_DeleteKey(RIniFile& ini, const std::string& section, const std::string& key)
{
    RIniSection* s = Section_Find(ini, section);
    auto* k = s ? Key_Find(*s, key) : nullptr;
    if (!k)
        return false;
    // Key_Find returns a pointer into the vector, so its distance from data() is the position to
    // erase.
    s->keys.erase(s->keys.begin() + (k - s->keys.data()));
    s->keyIndex.clear();  // the places behind it moved
    return true;
}

bool IniFile_DeleteSection(RIniFile& ini, const std::string& section)
{
    RIniSection* s = Section_Find(ini, section);
    if (!s)
        return false;
    ini.sections.erase(ini.sections.begin() + (s - ini.sections.data()));
    ini.sectionIndex.clear();  // the places behind it moved
    return true;
}

// "-1.5E-2" gives number 1.5, sign -1 and exponent 2 with sign -1, so -0.015. Text without leading
// digits, such as "abc", gives 0, and "12px" gives 12. A "-" counts wherever it stands before the
// exponent: "3-4" is -34.
double IniFile_ReadReal(const std::string& text)
{
    long double number = 0, scale = 1;
    int64_t exponent = 0;
    int numberSign = 1, exponentSign = 1;
    bool separator = false, exponentMark = false;
    for (char c : text) {
        if (c == '.' || c == ',') {
            if (separator || exponentMark)
                break;
            separator = true;
        } else if (c == 'E' || c == 'e') {
            if (exponentMark)
                break;
            exponentMark = true;
        } else if (c == '-') {
            if (exponentMark)
                exponentSign = -exponentSign;
            else
                numberSign = -numberSign;
        } else if (c >= '0' && c <= '9') {
            int d = c - '0';
            if (exponentMark) {
                // Far beyond any real's range already; kept from growing without end.
                if (exponent < 100000)
                    exponent = exponent * 10 + d;
            } else if (separator) {
                // Each fraction digit weighs a tenth of the one before: in "0.25" the 2 adds 0.2
                // and the 5 adds 0.05.
                scale /= 10;
                number += d * scale;
            } else {
                number = number * 10 + d;
            }
        } else {
            break;
        }
    }
    if (number == 0)
        return 0;  // whatever the exponent: 0 times an overflowing power is still 0
    long double power = std::pow(10.0L, static_cast<long double>(exponent * exponentSign));
    return static_cast<double>(power * number * numberSign);
}

std::string IniFile_FormatReal(double x, char separator)
{
    // Handled before the formatting because C libraries spell these differently, some with a sign
    // on NAN.
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    char text[64];
    // %G turns to an exponent below 1E-4 and from 1E15 on: 0.000015 becomes "1.5E-05", which the
    // step below shortens to "1.5E-5".
    std::snprintf(text, sizeof text, "%.15G", x);
    std::string s = text;
    // The exponent as "E20" and "E-5": no "+" and no leading zeros.
    size_t e = s.find('E');
    if (e != std::string::npos) {
        std::string mantissa = s.substr(0, e), exp = s.substr(e + 1);
        bool negative = !exp.empty() && exp[0] == '-';
        if (!exp.empty() && (exp[0] == '-' || exp[0] == '+'))
            exp.erase(0, 1);
        // Stops at the last digit, so the exponent is not left empty.
        while (exp.size() > 1 && exp[0] == '0')
            exp.erase(0, 1);
        s = mantissa + "E" + (negative ? "-" : "") + exp;
    }
    for (char& c : s)
        if (c == '.' || c == ',')  // whatever the C library's own separator is
            c = separator;
    return s;
}
