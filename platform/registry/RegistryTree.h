#pragma once
// The in-memory form of one registry root and its file format. Internal to the store.
//
// The file is UTF-8 text, one record a line, fields separated by one TAB:
//
//   brontavel-registry<TAB>1          header with the format version
//   key<TAB><path>                    a key, by its full path from the root ("" is the root)
//   value<TAB><name><TAB>string<TAB><text>
//   value<TAB><name><TAB>integer<TAB><decimal, signed 64-bit>
//   value<TAB><name><TAB>binary<TAB><two hex digits a byte>
//   end                               last line; a file without it was cut short
//
// A value line belongs to the key line above it. Every key is listed, empty ones too,
// parents before children, so the file reads back into the same tree. In paths, names
// and texts every byte below 32, byte 127 and "%" are written as "%" and two upper-case
// hex digits; everything else (backslashes and non-ASCII UTF-8 included) stands as it is.
// Anything else in a file makes the whole file foreign.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace platform {

struct RegistryKey {
    std::string name;  // as first written
    // Both maps are keyed by the folded name.
    std::map<std::string, std::pair<std::string, RegistryValue>> values;
    std::map<std::string, std::unique_ptr<RegistryKey>> subkeys;
};

// ASCII case folding: how key and value names compare.
std::string RegistryName_Fold(const std::string& name);
// The components of a backslash path; empty components are dropped.
std::vector<std::string> RegistryPath_Split(const std::string& path);

RegistryKey* RegistryKey_Find(RegistryKey& root, const std::vector<std::string>& path);
// Finds the key, creating it and its parents as needed.
RegistryKey& RegistryKey_Make(RegistryKey& root, const std::vector<std::string>& path);

std::string RegistryFile_Format(const RegistryKey& root);
// False (and `root` left empty) when the text is not a whole file of this format.
[[nodiscard]] bool RegistryFile_Parse(const std::string& text, RegistryKey& root);

}  // namespace platform
