#pragma once
// INI files as games keep their settings in them: "[section]" lines, then "key=value"
// lines. Section and key names compare without regard to case (ASCII) and keep the case
// they were first written with. The reader takes any text (it comes from outside):
// every line is trimmed of blanks and control characters at both ends; empty lines and
// lines starting with ";" are skipped; a line that starts with "[" and ends with "]"
// opens a section (its name trimmed; a second section of the same name adds to the
// first); in a section, a line with "=" is a key, the name and the value trimmed; lines
// before the first section and lines without "=" are dropped. A key given twice in one
// section keeps its first value.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Sections and keys keep the order of the file; beside each list an index from the
// folded name to its place finds a name at once, so a file of many thousands of
// sections reads in linear time. The indexes are the functions' own: they are rebuilt
// whenever they no longer match their list.
struct RIniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
    mutable std::unordered_map<std::string, size_t> keyIndex;
};

struct RIniFile {
    std::vector<RIniSection> sections;
    mutable std::unordered_map<std::string, size_t> sectionIndex;
};

// Reads the text of an INI file; lines end in CR LF, LF or CR. Never fails.
RIniFile IniFile_Parse(const std::string& text);
// The file's text: each section's line, its keys, then an empty line; CR LF line ends.
std::string IniFile_Format(const RIniFile& ini);

// The value, or nullptr when the section or key is not there.
const std::string* IniFile_Find(const RIniFile& ini, const std::string& section, const std::string& key);
[[nodiscard]] bool IniFile_SectionExists(const RIniFile& ini, const std::string& section);
// Sets the value, making the section and the key as needed.
void IniFile_Set(RIniFile& ini, const std::string& section, const std::string& key, const std::string& value);
// False when there was nothing to delete.
[[nodiscard]] bool IniFile_DeleteKey(RIniFile& ini, const std::string& section, const std::string& key);
[[nodiscard]] bool IniFile_DeleteSection(RIniFile& ini, const std::string& section);

// A number from an INI value, read from its first character: digits, one "." or ","
// for the fraction, one "E" for the exponent, and "-" flipping the sign of the number
// (or, after the "E", of the exponent); any other character (a blank or "+" too) ends it.
double IniFile_ReadReal(const std::string& text);
// A real as INI values hold it: at most 15 significant digits, the given decimal
// separator, an exponent written "E" with its sign only when negative ("1E20", "1.5E-5").
std::string IniFile_FormatReal(double x, char separator);
