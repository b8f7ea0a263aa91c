// The process's shared registry store and the typed access game code uses.
#include <pwd.h>
#include <unistd.h>

#include <bit>

#include "platform/Files.h"
#include "platform/Registry.h"

namespace platform {

RegistryValue RegistryValue::MakeString(std::string text)
{
    RegistryValue v;
    v.kind = String;
    v.text = std::move(text);
    return v;
}

RegistryValue RegistryValue::MakeInteger(int64_t value)
{
    RegistryValue v;
    v.kind = Integer;
    v.integer = value;
    return v;
}

RegistryValue RegistryValue::MakeBinary(std::vector<uint8_t> bytes)
{
    RegistryValue v;
    v.kind = Binary;
    v.bytes = std::move(bytes);
    return v;
}

// There is no kind for reals: one is stored as a Binary value of eight bytes, the shape
// Registry_ReadReal looks for.
RegistryValue RegistryValue::MakeReal(double value)
{
    uint64_t bits = std::bit_cast<uint64_t>(value);
    std::vector<uint8_t> bytes(8);
    // The lowest byte goes first whatever the host's own order, so the stored form does not depend
    // on the machine. 1.0 has the bits 3FF0000000000000 and becomes 00 00 00 00 00 00 F0 3F.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return MakeBinary(std::move(bytes));
}

// Only the field that belongs to the kind is compared. Reals are compared as bytes, so 0.0 and
// -0.0 differ, while a NaN with the same bits counts as the same.
bool RegistryValue::SameAs(const RegistryValue& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case String: return text == other.text;
    case Integer: return integer == other.integer;
    case Binary: return bytes == other.bytes;
    }
    return false;
}

namespace {

std::string HomeFolder()
{
    if (auto home = Env_Get("HOME"); home && !home->empty())
        return *home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return std::string();
}

// $XDG_CONFIG_HOME counts only when absolute, as the base-directory rules ask.
std::string DefaultFolder()
{
    std::string config;
    if (auto xdg = Env_Get("XDG_CONFIG_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/')
        config = *xdg;
    else if (std::string home = HomeFolder(); !home.empty())
        config = Path_Join(home, ".config");
    if (config.empty())
        return std::string();  // nowhere to keep it: the store stays empty and unwritable
    return Path_Join(Path_Join(config, "brontavel-runner"), "registry");
}

// folderSet is apart from folder because an empty folder is a valid result (no home was found) and
// must not be looked up again. The store is built from folder, so whatever changes a folder in use
// must also drop the store.
struct Shared {
    bool folderSet = false;
    std::string folder;
    std::unique_ptr<RegistryStore> store;
};

Shared& State()
{
    static Shared s;
    return s;
}

// The reference holds until Registry_SetFolder or Registry_Reset drops the store.
RegistryStore& Store()
{
    Shared& s = State();
    if (!s.store)
        s.store = std::make_unique<RegistryStore>(Registry_Folder());
    return *s.store;
}

}  // namespace

// An empty folder counts as set: no default is looked up, reads find nothing and writes fail.
// Dropping the store loses no successful change, since a change is written to disk before it is
// reported as made.
void Registry_SetFolder(const std::string& folder)
{
    Shared& s = State();
    s.folderSet = true;
    s.folder = folder;
    s.store.reset();
}

// The environment is read at the first call after the start or a Registry_Reset; later changes to
// HOME or XDG_CONFIG_HOME go unseen until the next reset.
const std::string& Registry_Folder()
{
    Shared& s = State();
    if (!s.folderSet) {
        s.folder = DefaultFolder();
        s.folderSet = true;
    }
    return s.folder;
}

void Registry_Reset()
{
    Shared& s = State();
    s.folderSet = false;
    s.folder.clear();
    s.store.reset();
}

bool Registry_KeyExists(RegistryRoot root, const std::string& key) { return Store().KeyExists(root, key); }

bool Registry_ValueExists(RegistryRoot root, const std::string& key, const std::string& name)
{
    return Store().ValueExists(root, key, name);
}

std::optional<RegistryValue> Registry_Read(RegistryRoot root, const std::string& key, const std::string& name)
{
    return Store().Read(root, key, name);
}

bool Registry_CreateKey(RegistryRoot root, const std::string& key) { return Store().CreateKey(root, key); }

bool Registry_Write(RegistryRoot root, const std::string& key, const std::string& name, const RegistryValue& value)
{
    return Store().Write(root, key, name, value);
}

// The values go to disk as one change, under one lock and with at most one file write, so they are
// stored together or not at all.
bool Registry_WriteAll(RegistryRoot root, const std::string& key,
                       const std::vector<std::pair<std::string, RegistryValue>>& values)
{
    return Store().WriteAll(root, key, values);
}

bool Registry_DeleteValue(RegistryRoot root, const std::string& key, const std::string& name)
{
    return Store().DeleteValue(root, key, name);
}

// The key's subkeys and values go with it. An absent key, or an empty path (the root itself),
// gives false.
bool Registry_DeleteKey(RegistryRoot root, const std::string& key) { return Store().DeleteKey(root, key); }

std::vector<std::string> Registry_ValueNames(RegistryRoot root, const std::string& key)
{
    return Store().ValueNames(root, key);
}

std::vector<std::string> Registry_SubkeyNames(RegistryRoot root, const std::string& key)
{
    return Store().SubkeyNames(root, key);
}

bool Registry_WriteString(RegistryRoot root, const std::string& key, const std::string& name, const std::string& text)
{
    return Registry_Write(root, key, name, RegistryValue::MakeString(text));
}

bool Registry_WriteReal(RegistryRoot root, const std::string& key, const std::string& name, double value)
{
    return Registry_Write(root, key, name, RegistryValue::MakeReal(value));
}

bool Registry_WriteInteger(RegistryRoot root, const std::string& key, const std::string& name, int64_t value)
{
    return Registry_Write(root, key, name, RegistryValue::MakeInteger(value));
}

// Nothing is converted: a value of another kind reads as absent, so an integer 5 does not come
// back as "5".
std::optional<std::string> Registry_ReadString(RegistryRoot root, const std::string& key, const std::string& name)
{
    auto v = Registry_Read(root, key, name);
    if (!v || v->kind != RegistryValue::String)
        return std::nullopt;
    return std::move(v->text);
}

std::optional<double> Registry_ReadReal(RegistryRoot root, const std::string& key, const std::string& name)
{
    auto v = Registry_Read(root, key, name);
    if (!v || v->kind != RegistryValue::Binary || v->bytes.size() != 8)
        return std::nullopt;
    uint64_t bits = 0;
    // Each byte is widened before the shift: left as an int, it could not be shifted by 32 or more
    // bits.
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(v->bytes[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

std::optional<int64_t> Registry_ReadInteger(RegistryRoot root, const std::string& key, const std::string& name)
{
    auto v = Registry_Read(root, key, name);
    if (!v || v->kind != RegistryValue::Integer)
        return std::nullopt;
    return v->integer;
}

}  // namespace platform
