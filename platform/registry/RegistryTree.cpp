/*
 * Turns a tree of registry keys into text and back, and finds or makes keys in it by path. The
 * text is a header line, then for each key a line with its full path followed by its value lines,
 * and an end line; tabs part the fields. Names are looked up in folded form while their spelling
 * is kept beside them, so lookups ignore ASCII case. Parsing is strict: one line it does not know
 * fails the whole text and leaves an empty tree.
 */
#include "platform/registry/RegistryTree.h"

#include <charconv>

namespace platform {

namespace {

constexpr const char* kHeader = "brontavel-registry\t1";
constexpr const char* kEnd = "end";
constexpr char kHex[] = "0123456789ABCDEF";

struct KindName {
    RegistryValue::Kind kind;
    const char* name;
};
// FormatValue indexes this table by kind, so the rows must stay in the order of the enumerators.
constexpr KindName kKindNames[] = {
    {RegistryValue::String, "string"},
    {RegistryValue::Integer, "integer"},
    {RegistryValue::Binary, "binary"},
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Tabs and line ends would break the line format, and "%" starts an escape. The parameter is
// unsigned so that bytes from 128 up, as in UTF-8 text, do not turn negative and count as below
// 32.
bool NeedsEscape(unsigned char c) { return c < 32 || c == 127 || c == '%'; }

void AppendEscaped(std::string& out, const std::string& text)
{
    for (unsigned char c : text) {
        if (NeedsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

bool Unescape(const std::string& field, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(field[i]);
        if (c != '%') {
            if (NeedsEscape(c))
                return false;
            out += static_cast<char>(c);
            continue;
        }
        // Both digits must lie inside the field: "%09" has size 3 and passes with i at 0, "%0" has
        // size 2 and fails.
        if (i + 2 >= field.size())
            return false;
        int hi = HexDigit(field[i + 1]), lo = HexDigit(field[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

void AppendHex(std::string& out, const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
}

bool ParseHex(const std::string& field, std::vector<uint8_t>& out)
{
    if (field.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(field.size() / 2);
    for (size_t i = 0; i < field.size(); i += 2) {
        int hi = HexDigit(field[i]), lo = HexDigit(field[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

bool ParseInteger(const std::string& field, int64_t& out)
{
    const char* end = field.data() + field.size();
    auto [p, ec] = std::from_chars(field.data(), end, out);
    // A number with text after it, such as "12x", stops short of end and fails; one too large for
    // 64 bits fails through ec.
    return ec == std::errc() && p == end && !field.empty();
}

// A tab at the end yields an empty last field, so the line of an empty string value still has the
// four fields ParseValue asks for.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

void FormatValue(std::string& out, const std::string& name, const RegistryValue& v)
{
    out += "value\t";
    AppendEscaped(out, name);
    out += '\t';
    out += kKindNames[v.kind].name;
    out += '\t';
    switch (v.kind) {
    case RegistryValue::String: AppendEscaped(out, v.text); break;
    case RegistryValue::Integer: out += std::to_string(v.integer); break;
    case RegistryValue::Binary: AppendHex(out, v.bytes); break;
    }
    out += '\n';
}

// A key gets its line even without values, so empty keys survive being written and read back.
void FormatKey(std::string& out, const RegistryKey& key, const std::string& path)
{
    out += "key\t";
    AppendEscaped(out, path);
    out += '\n';
    for (const auto& [folded, entry] : key.values)
        FormatValue(out, entry.first, entry.second);
    for (const auto& [folded, child] : key.subkeys)
        FormatKey(out, *child, path.empty() ? child->name : path + "\\" + child->name);
}

bool ParseValue(const std::vector<std::string>& f, RegistryKey& key)
{
    if (f.size() != 4)
        return false;
    std::string name;
    if (!Unescape(f[1], name))
        return false;
    RegistryValue v;
    bool known = false;
    for (const auto& k : kKindNames)
        if (f[2] == k.name) {
            v.kind = k.kind;
            known = true;
        }
    if (!known)
        return false;
    bool ok = v.kind == RegistryValue::String    ? Unescape(f[3], v.text)
              : v.kind == RegistryValue::Integer ? ParseInteger(f[3], v.integer)
                                                 : ParseHex(f[3], v.bytes);
    if (!ok)
        return false;
    // Names equal after folding share one entry: of "Name" and "NAME" the later line wins,
    // spelling included.
    key.values[RegistryName_Fold(name)] = {name, std::move(v)};
    return true;
}

// The last line must end in a line feed, so the search for one in the loop succeeds each time.
// Text cut short, even between lines, lacks the end line and is refused. On failure root may be
// partly filled; RegistryFile_Parse clears it.
bool ParseLines(const std::string& text, RegistryKey& root)
{
    if (text.empty() || text.back() != '\n')
        return false;
    RegistryKey* current = nullptr;
    bool ended = false;
    size_t start = 0, number = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl - start);
        start = nl + 1;
        if (ended)
            return false;  // nothing may follow the end
        if (number++ == 0) {
            if (line != kHeader)
                return false;
            continue;
        }
        if (line == kEnd) {
            ended = true;
            continue;
        }
        std::vector<std::string> f = SplitTabs(line);
        if (f[0] == "key" && f.size() == 2) {
            std::string path;
            if (!Unescape(f[1], path))
                return false;
            // Missing parents are made, and a repeated key line adds to the same key. Subkeys are
            // held by pointer, so current stays good as others are added.
            current = &RegistryKey_Make(root, RegistryPath_Split(path));
        } else if (f[0] == "value" && current) {
            if (!ParseValue(f, *current))
                return false;
        } else {
            return false;
        }
    }
    return ended;
}

}  // namespace

std::string RegistryName_Fold(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Empty parts are dropped, so "\A\\B\" gives A and B, and an empty path gives no parts, which
// stands for the root.
std::vector<std::string> RegistryPath_Split(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t cut = path.find('\\', start);
        if (cut == std::string::npos)
            cut = path.size();
        if (cut > start)
            parts.push_back(path.substr(start, cut - start));
        start = cut + 1;
    }
    return parts;
}

RegistryKey* RegistryKey_Find(RegistryKey& root, const std::vector<std::string>& path)
{
    RegistryKey* key = &root;
    for (const auto& part : path) {
        auto it = key->subkeys.find(RegistryName_Fold(part));
        if (it == key->subkeys.end())
            return nullptr;
        key = it->second.get();
    }
    return key;
}

RegistryKey& RegistryKey_Make(RegistryKey& root, const std::vector<std::string>& path)
{
    RegistryKey* key = &root;
    for (const auto& part : path) {
        // The lookup adds an empty slot when the name is new; a key that already exists keeps its
        // first spelling.
        auto& slot = key->subkeys[RegistryName_Fold(part)];
        if (!slot) {
            slot = std::make_unique<RegistryKey>();
            slot->name = part;
        }
        key = slot.get();
    }
    return *key;
}

std::string RegistryFile_Format(const RegistryKey& root)
{
    std::string out = kHeader;
    out += '\n';
    FormatKey(out, root, "");
    out += kEnd;
    out += '\n';
    return out;
}

bool RegistryFile_Parse(const std::string& text, RegistryKey& root)
{
    // ParseLines adds to what is there, so the old tree must go first.
    root = RegistryKey();
    if (ParseLines(text, root))
        return true;
    root = RegistryKey();
    return false;
}

}  // namespace platform
