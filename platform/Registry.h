#pragma once
// A typed key-value store in the shape game code expects of a registry: roots, keys
// named by backslash paths, named values. Key and value names compare without case
// (ASCII folding) and keep the case they were first written with.
//
// One file per root under the user's configuration folder; every change is written at
// once, atomically (temporary file, then rename). A root's file is read on first use,
// kept in memory and read again only when it changed on disk, so a read costs one stat.
// Changes take a lock file beside the root's file, so two runners writing at once do not
// lose each other's values. A damaged or foreign file reads as an empty root; it is moved
// aside (renamed to "<file>.damaged", or "<file>.damaged2" ...) before the first change
// is written over it.
//
// Key paths: components separated by "\"; a leading "\" is optional and repeated ones
// are ignored, so "Software\A", "\Software\A" and "\\Software\\A\" name one key. The
// empty path is the root itself, which may hold values but cannot be deleted.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class RegistryRoot { CurrentUser = 0, LocalMachine = 1, ClassesRoot = 2, Users = 3 };

struct RegistryValue {
    enum Kind { String, Integer, Binary } kind = String;
    std::string text;
    int64_t integer = 0;
    std::vector<uint8_t> bytes;

    static RegistryValue MakeString(std::string text);
    static RegistryValue MakeInteger(int64_t value);
    static RegistryValue MakeBinary(std::vector<uint8_t> bytes);
    // A real as game code stores it: 8 bytes holding the IEEE double, little-endian.
    static RegistryValue MakeReal(double value);
    // Same kind and same contents (the fields of the other kinds are ignored).
    bool SameAs(const RegistryValue& other) const;
};

// One store over one folder. The runner uses the shared store behind the Registry_*
// functions; tests make their own to play a second process.
class RegistryStore {
public:
    explicit RegistryStore(std::string folder);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::string& Folder() const;
    // The file that holds a root ("current_user.reg", "local_machine.reg",
    // "classes_root.reg", "users.reg" in the folder).
    std::string RootFile(RegistryRoot root) const;

    [[nodiscard]] bool KeyExists(RegistryRoot root, const std::string& key);
    [[nodiscard]] bool ValueExists(RegistryRoot root, const std::string& key, const std::string& name);
    std::optional<RegistryValue> Read(RegistryRoot root, const std::string& key, const std::string& name);
    // Creates the key and its parents; true when it exists afterwards.
    [[nodiscard]] bool CreateKey(RegistryRoot root, const std::string& key);
    // Creates the key (and its parents) as needed. False when the store cannot be
    // written; the store then holds what it held before.
    [[nodiscard]] bool Write(RegistryRoot root, const std::string& key, const std::string& name, const RegistryValue& value);
    // Several values of one key as one change: the store holds all of them or, when it
    // cannot be written, none.
    [[nodiscard]] bool WriteAll(RegistryRoot root, const std::string& key,
                                const std::vector<std::pair<std::string, RegistryValue>>& values);
    // False when the value or key does not exist or the change cannot be written.
    [[nodiscard]] bool DeleteValue(RegistryRoot root, const std::string& key, const std::string& name);
    // Removes the key with its values and subkeys.
    [[nodiscard]] bool DeleteKey(RegistryRoot root, const std::string& key);
    // Names as first written, in the order of their folded names.
    std::vector<std::string> ValueNames(RegistryRoot root, const std::string& key);
    std::vector<std::string> SubkeyNames(RegistryRoot root, const std::string& key);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Where the shared store keeps its files; by default $XDG_CONFIG_HOME/brontavel-runner/registry
// (or ~/.config/brontavel-runner/registry). Setting it drops everything cached, so tests
// point it at a temporary folder and start afresh.
void Registry_SetFolder(const std::string& folder);
const std::string& Registry_Folder();
// Forgets the shared store and goes back to the default folder.
void Registry_Reset();

[[nodiscard]] bool Registry_KeyExists(RegistryRoot root, const std::string& key);
[[nodiscard]] bool Registry_ValueExists(RegistryRoot root, const std::string& key, const std::string& name);
std::optional<RegistryValue> Registry_Read(RegistryRoot root, const std::string& key, const std::string& name);
[[nodiscard]] bool Registry_CreateKey(RegistryRoot root, const std::string& key);
// Creates the key (and its parents) as needed. False when the store cannot be written.
[[nodiscard]] bool Registry_Write(RegistryRoot root, const std::string& key, const std::string& name, const RegistryValue& value);
// Several values of one key as one change (RegistryStore::WriteAll).
[[nodiscard]] bool Registry_WriteAll(RegistryRoot root, const std::string& key,
                                     const std::vector<std::pair<std::string, RegistryValue>>& values);
[[nodiscard]] bool Registry_DeleteValue(RegistryRoot root, const std::string& key, const std::string& name);
// Removes the key with its values and subkeys.
[[nodiscard]] bool Registry_DeleteKey(RegistryRoot root, const std::string& key);
std::vector<std::string> Registry_ValueNames(RegistryRoot root, const std::string& key);
std::vector<std::string> Registry_SubkeyNames(RegistryRoot root, const std::string& key);

// Typed access as game code uses it. A reader gives nothing when the key or the value is
// missing or the value is of another kind; a real is only ever a binary value of exactly
// 8 bytes.
[[nodiscard]] bool Registry_WriteString(RegistryRoot root, const std::string& key, const std::string& name, const std::string& text);
[[nodiscard]] bool Registry_WriteReal(RegistryRoot root, const std::string& key, const std::string& name, double value);
[[nodiscard]] bool Registry_WriteInteger(RegistryRoot root, const std::string& key, const std::string& name, int64_t value);
std::optional<std::string> Registry_ReadString(RegistryRoot root, const std::string& key, const std::string& name);
std::optional<double> Registry_ReadReal(RegistryRoot root, const std::string& key, const std::string& name);
std::optional<int64_t> Registry_ReadInteger(RegistryRoot root, const std::string& key, const std::string& name);

}  // namespace platform
