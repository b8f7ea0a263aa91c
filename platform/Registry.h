#pragma once
// A typed key-value store in the shape game code expects of a registry: roots, keys
// named by backslash paths, named values. Key and value names compare without case.
// One file per root under the user's configuration folder; every change is written
// at once, atomically.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class RegistryRoot { CurrentUser = 0, LocalMachine = 1, ClassesRoot = 2, Users = 3 };

struct RegistryValue {
    enum Kind { String, Integer, Binary } kind = String;
    std::string text;
    int64_t integer = 0;
    std::vector<uint8_t> bytes;
};

// Where the store keeps its files; by default $XDG_CONFIG_HOME/brontavel-runner/registry
// (or ~/.config/...). Tests point it at a temporary folder.
void Registry_SetFolder(const std::string& folder);
const std::string& Registry_Folder();

bool Registry_KeyExists(RegistryRoot root, const std::string& key);
bool Registry_ValueExists(RegistryRoot root, const std::string& key, const std::string& name);
std::optional<RegistryValue> Registry_Read(RegistryRoot root, const std::string& key, const std::string& name);
// Creates the key (and its parents) as needed. False when the store cannot be written.
bool Registry_Write(RegistryRoot root, const std::string& key, const std::string& name, const RegistryValue& value);
bool Registry_DeleteValue(RegistryRoot root, const std::string& key, const std::string& name);
// Removes the key with its values and subkeys.
bool Registry_DeleteKey(RegistryRoot root, const std::string& key);
std::vector<std::string> Registry_ValueNames(RegistryRoot root, const std::string& key);
std::vector<std::string> Registry_SubkeyNames(RegistryRoot root, const std::string& key);

}  // namespace platform
