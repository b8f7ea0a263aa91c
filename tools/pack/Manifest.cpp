/*
 * Turns the text of a game.ini into sections of key and value entries, and converts single values
 * when asked. Manifest_Load stores the folder and file name before it calls Manifest_Parse,
 * because parse errors quote the file name and FilePath later joins the folder. Values stay plain
 * strings until a ManifestReader method is called with their entry. A failed conversion writes its
 * message to the error string shared with the caller and gives false, which callers pass up.
 */
#include "tools/pack/Manifest.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Files.h"

namespace {

// CR counts as a blank here, which lets a CR LF manifest parse: std::getline cuts at LF and leaves
// the CR on the line. A string of blanks alone gives an empty one.
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

std::string CodeLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            // The LF of a CR LF pair is skipped, or the pair would become two line ends. Text that
            // already has CR LF throughout comes out unchanged.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool Manifest_Parse(const std::string& text, Manifest& out, std::string& error)
{
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        std::string s = Trim(raw);
        if (s.empty() || s[0] == '#' || s[0] == ';')
            continue;
        if (s[0] == '[') {
            // A lone "[" is refused here too. Past this test the line has at least two characters,
            // so size() - 2 below cannot wrap.
            if (s.back() != ']') {
                error = out.fileName + ":" + std::to_string(line) + ": a section line must end with ']'";
                return false;
            }
            std::string inside = Trim(s.substr(1, s.size() - 2));
            // "[ room first level ]" gives the kind "room" and the name "first level". Without a
            // blank, npos makes substr take the whole text as the kind.
            size_t blank = inside.find_first_of(" \t");
            ManifestSection section;
            section.kind = inside.substr(0, blank);
            section.name = blank == std::string::npos ? std::string() : Trim(inside.substr(blank));
            section.line = line;
            if (section.kind.empty()) {
                error = out.fileName + ":" + std::to_string(line) + ": empty section name";
                return false;
            }
            out.sections.push_back(std::move(section));
            continue;
        }
        // Only the first '=' splits, so "code = x = 1" has the value "x = 1".
        size_t eq = s.find('=');
        if (eq == std::string::npos || out.sections.empty()) {
            error = out.fileName + ":" + std::to_string(line) +
                    (out.sections.empty() ? ": a value before the first [section]" : ": expected key = value");
            return false;
        }
        out.sections.back().entries.push_back({Trim(s.substr(0, eq)), Trim(s.substr(eq + 1)), line});
    }
    return true;
}

bool Manifest_Load(const std::string& folder, Manifest& out, std::string& error)
{
    out.folder = folder;
    out.fileName = platform::Path_Join(folder, "game.ini");
    std::vector<uint8_t> bytes;
    if (!platform::File_ReadAll(out.fileName, bytes)) {
        error = "cannot read " + out.fileName;
        return false;
    }
    return Manifest_Parse(std::string(bytes.begin(), bytes.end()), out, error);
}

// Gives false in every case, so a caller can report and leave in one statement. A later message
// replaces an earlier one.
bool ManifestReader::Fail(int line, const std::string& message)
{
    m_error = At(line) + ": " + message;
    return false;
}

std::string ManifestReader::At(int line) const { return m_manifest.fileName + ":" + std::to_string(line); }

bool ManifestReader::Integer(const ManifestEntry& e, int32_t& out)
{
    const std::string& v = e.value;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole value must be used up: "12px" stops at 'p' and fails, as do "0x10" and "+5". A
    // number beyond 32 bits fails through ec.
    if (ec != std::errc() || end != v.data() + v.size() || v.empty())
        return Fail(e.line, "'" + e.key + "' needs a whole number, not '" + v + "'");
    return true;
}

bool ManifestReader::Boolean(const ManifestEntry& e, bool& out)
{
    const std::string& v = e.value;
    // What the message below offers, and nothing else: the words in any case.
    std::string lower = v;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "1" || lower == "true") {
        out = true;
        return true;
    }
    if (lower == "0" || lower == "false") {
        out = false;
        return true;
    }
    return Fail(e.line, "'" + e.key + "' needs 0 or 1 (or true or false), not '" + v + "'");
}

bool ManifestReader::Real(const ManifestEntry& e, double& out)
{
    const std::string& v = e.value;
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    // For an empty value strtod stops at the start, which is also the end, so emptiness needs its
    // own test.
    if (v.empty() || end != v.c_str() + v.size())
        return Fail(e.line, "'" + e.key + "' needs a number, not '" + v + "'");
    return true;
}

bool ManifestReader::Text(const ManifestEntry& e, std::string& out)
{
    // A file's text is taken byte for byte, while a value written in place was already trimmed by
    // the parser.
    if (e.value.empty() || e.value[0] != '@') {
        out = e.value;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!FileBytes(e, bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool ManifestReader::Code(const ManifestEntry& e, std::string& out)
{
    if (!Text(e, out))
        return false;
    out = CodeLines(out);
    return true;
}

std::string ManifestReader::FilePath(const ManifestEntry& e) const
{
    const std::string name = !e.value.empty() && e.value[0] == '@' ? e.value.substr(1) : e.value;
    return platform::Path_Join(m_manifest.folder, name);
}

bool ManifestReader::FileBytes(const ManifestEntry& e, std::vector<uint8_t>& out)
{
    const std::string path = FilePath(e);
    if (!platform::File_ReadAll(path, out))
        return Fail(e.line, "cannot read the file " + path);
    return true;
}

std::vector<std::string> ManifestReader::Words(const std::string& value)
{
    std::istringstream in(value);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}
