#include "platform/Registry.h"

// Placeholder until the store is written: an empty, read-only registry.
namespace platform {

namespace {
std::string& Folder()
{
    static std::string f;
    return f;
}
}  // namespace

void Registry_SetFolder(const std::string& folder) { Folder() = folder; }
const std::string& Registry_Folder() { return Folder(); }
bool Registry_KeyExists(RegistryRoot, const std::string&) { return false; }
bool Registry_ValueExists(RegistryRoot, const std::string&, const std::string&) { return false; }
std::optional<RegistryValue> Registry_Read(RegistryRoot, const std::string&, const std::string&) { return std::nullopt; }
bool Registry_Write(RegistryRoot, const std::string&, const std::string&, const RegistryValue&) { return false; }
bool Registry_DeleteValue(RegistryRoot, const std::string&, const std::string&) { return false; }
bool Registry_DeleteKey(RegistryRoot, const std::string&) { return false; }
std::vector<std::string> Registry_ValueNames(RegistryRoot, const std::string&) { return {}; }
std::vector<std::string> Registry_SubkeyNames(RegistryRoot, const std::string&) { return {}; }

}  // namespace platform
