#pragma once
// The packer's manifest: an INI-style text of [kind name] sections with key = value
// lines. A value written as @path is the text of that file, relative to the game folder.
#include <string>
#include <vector>

struct ManifestEntry {
    std::string key;
    std::string value;
    int line = 0;
};

struct ManifestSection {
    std::string kind;  // the first word inside the brackets
    std::string name;  // the rest, trimmed; may be empty
    int line = 0;
    std::vector<ManifestEntry> entries;
};

struct Manifest {
    std::string folder;
    std::string fileName;
    std::vector<ManifestSection> sections;
};

// Code with every line end (LF, CR LF or CR) made CR LF: the runner splits code into
// lines at CR, to show a line and the caret under its error, so a file written with LF
// alone would show as one line.
std::string CodeLines(const std::string& text);

// Parses the text; false with a "file:line: message" error for a malformed line.
bool Manifest_Parse(const std::string& text, Manifest& out, std::string& error);
// Reads "game.ini" of a folder.
bool Manifest_Load(const std::string& folder, Manifest& out, std::string& error);

// Typed access to values, each failing with a message that names the line.
class ManifestReader {
public:
    ManifestReader(const Manifest& manifest, std::string& error) : m_manifest(manifest), m_error(error) {}

    bool Integer(const ManifestEntry& e, int32_t& out);
    bool Boolean(const ManifestEntry& e, bool& out);
    bool Real(const ManifestEntry& e, double& out);
    // The value itself, or the file's contents for @path.
    bool Text(const ManifestEntry& e, std::string& out);
    // Text() of a piece of code, its lines ended as the runner's code is (CodeLines).
    bool Code(const ManifestEntry& e, std::string& out);
    // The bytes of a file named by the value (with or without the @).
    bool FileBytes(const ManifestEntry& e, std::vector<uint8_t>& out);
    // The path of the file a value names (with or without the @), in the game folder.
    std::string FilePath(const ManifestEntry& e) const;
    // Splits a value at blanks.
    static std::vector<std::string> Words(const std::string& value);
    bool Fail(int line, const std::string& message);
    // "game.ini:<line>", as errors and warnings name a line.
    std::string At(int line) const;

    const Manifest& manifest() const { return m_manifest; }

private:
    const Manifest& m_manifest;
    std::string& m_error;
};
