#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/registry/RegistryTree.h"

namespace platform {

namespace {

constexpr const char* kRootFiles[] = {"current_user.reg", "local_machine.reg", "classes_root.reg", "users.reg"};
constexpr int kRootCount = 4;

// What identifies one version of a root's file: every change renames a new file into
// place, so the inode changes even when size and time do not.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long mtimeSec = 0, mtimeNsec = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp Stamp_From(const struct stat& st)
{
    FileStamp s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeSec = static_cast<long>(st.st_mtim.tv_sec);
    s.mtimeNsec = st.st_mtim.tv_nsec;
    return s;
}

FileStamp Stamp_Of(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return FileStamp();
    return Stamp_From(st);
}

// Reads the file through one descriptor so the stamp belongs to the bytes read.
// False when it exists but cannot be read as a regular file.
bool File_ReadStamped(const std::string& path, std::string& text, FileStamp& stamp)
{
    text.clear();
    stamp = FileStamp();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        stamp.exists = true;  // there, but not ours to read: never write over it blindly
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        stamp = Stamp_From(st);
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ok = false;
            if (n <= 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
        }
    } else {
        stamp.exists = true;
    }
    ::close(fd);
    return ok;
}

// Moves a file we cannot read aside, under a name no file has yet.
bool File_SetAside(const std::string& path)
{
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".damaged" + (n == 1 ? std::string() : std::to_string(n));
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0)
            continue;
        return ::rename(path.c_str(), aside.c_str()) == 0;
    }
    return false;
}

// Holds an exclusive lock on a file beside the root's file while a change is made, so
// two runners' read-modify-write cycles do not interleave. Without a lock file (a
// folder we cannot write) the change goes ahead and fails at its write.
class RootLock {
public:
    explicit RootLock(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~RootLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // releases the lock
    }
    RootLock(const RootLock&) = delete;
    RootLock& operator=(const RootLock&) = delete;

private:
    int m_fd;
};

enum class Edit { Unchanged, Changed, NotFound };

struct RootCache {
    bool loaded = false;
    bool damaged = false;  // the file on disk is not ours: set it aside before writing
    FileStamp stamp;
    RegistryKey tree;
};

}  // namespace

struct RegistryStore::Impl {
    std::string folder;
    RootCache roots[kRootCount + 1];  // the last one stands in for a root that does not exist

    std::string File(RegistryRoot root) const
    {
        int i = static_cast<int>(root);
        if (folder.empty() || i < 0 || i >= kRootCount)
            return std::string();
        return Path_Join(folder, kRootFiles[i]);
    }

    // The root as it is on disk now, read again only when the file changed.
    RootCache& Current(RegistryRoot root)
    {
        int i = static_cast<int>(root);
        RootCache& cache = roots[i >= 0 && i < kRootCount ? i : kRootCount];
        std::string path = File(root);
        if (path.empty()) {
            cache = RootCache();
            cache.loaded = true;
            return cache;
        }
        if (cache.loaded && Stamp_Of(path) == cache.stamp)
            return cache;
        std::string text;
        bool readable = File_ReadStamped(path, text, cache.stamp);
        cache.loaded = true;
        cache.damaged = false;
        if (!cache.stamp.exists)
            cache.tree = RegistryKey();
        else if (!readable || !RegistryFile_Parse(text, cache.tree))
            cache.damaged = true;  // the parser left the tree empty
        return cache;
    }

    template <class EditFn>
    bool Change(RegistryRoot root, EditFn edit)
    {
        std::string path = File(root);
        if (path.empty() || !Directory_CreateAll(folder))
            return false;
        RootLock lock(path + ".lock");
        RootCache& cache = Current(root);
        Edit result = edit(cache.tree);
        if (result != Edit::Changed)
            return result == Edit::Unchanged;
        if (cache.damaged) {
            if (!File_SetAside(path)) {
                cache.loaded = false;
                return false;
            }
            cache.damaged = false;
        }
        std::string text = RegistryFile_Format(cache.tree);
        if (!File_WriteAtomic(path, text.data(), text.size())) {
            File_ReportWriteFailure(path);
            cache.loaded = false;  // drop the change: next access reads the disk again
            return false;
        }
        cache.stamp = Stamp_Of(path);
        return true;
    }

    RegistryKey* Find(RegistryRoot root, const std::string& key)
    {
        return RegistryKey_Find(Current(root).tree, RegistryPath_Split(key));
    }
};

RegistryStore::RegistryStore(std::string folder) : m_impl(std::make_unique<Impl>())
{
    m_impl->folder = std::move(folder);
}

RegistryStore::~RegistryStore() = default;

const std::string& RegistryStore::Folder() const { return m_impl->folder; }

std::string RegistryStore::RootFile(RegistryRoot root) const { return m_impl->File(root); }

bool RegistryStore::KeyExists(RegistryRoot root, const std::string& key) { return m_impl->Find(root, key) != nullptr; }

bool RegistryStore::ValueExists(RegistryRoot root, const std::string& key, const std::string& name)
{
    return Read(root, key, name).has_value();
}

std::optional<RegistryValue> RegistryStore::Read(RegistryRoot root, const std::string& key, const std::string& name)
{
    RegistryKey* k = m_impl->Find(root, key);
    if (!k)
        return std::nullopt;
    auto it = k->values.find(RegistryName_Fold(name));
    if (it == k->values.end())
        return std::nullopt;
    return it->second.second;
}

bool RegistryStore::CreateKey(RegistryRoot root, const std::string& key)
{
    std::vector<std::string> path = RegistryPath_Split(key);
    return m_impl->Change(root, [&](RegistryKey& tree) {
        if (RegistryKey_Find(tree, path))
            return Edit::Unchanged;
        RegistryKey_Make(tree, path);
        return Edit::Changed;
    });
}

namespace {

// Sets one value of a key; false when it already held that value.
bool Key_SetValue(RegistryKey& k, const std::string& name, const RegistryValue& value)
{
    std::string folded = RegistryName_Fold(name);
    auto it = k.values.find(folded);
    if (it == k.values.end()) {
        k.values.emplace(folded, std::make_pair(name, value));
        return true;
    }
    // A game that writes the same value every step costs no disk write.
    if (it->second.second.SameAs(value))
        return false;
    it->second.second = value;  // the name keeps the case it was first written with
    return true;
}

}  // namespace

bool RegistryStore::Write(RegistryRoot root, const std::string& key, const std::string& name, const RegistryValue& value)
{
    return WriteAll(root, key, {{name, value}});
}

bool RegistryStore::WriteAll(RegistryRoot root, const std::string& key,
                             const std::vector<std::pair<std::string, RegistryValue>>& values)
{
    std::vector<std::string> path = RegistryPath_Split(key);
    return m_impl->Change(root, [&](RegistryKey& tree) {
        RegistryKey& k = RegistryKey_Make(tree, path);
        bool changed = false;
        for (const auto& [name, value] : values)
            changed = Key_SetValue(k, name, value) || changed;
        return changed ? Edit::Changed : Edit::Unchanged;
    });
}

bool RegistryStore::DeleteValue(RegistryRoot root, const std::string& key, const std::string& name)
{
    std::vector<std::string> path = RegistryPath_Split(key);
    std::string folded = RegistryName_Fold(name);
    return m_impl->Change(root, [&](RegistryKey& tree) {
        RegistryKey* k = RegistryKey_Find(tree, path);
        if (!k || k->values.erase(folded) == 0)
            return Edit::NotFound;
        return Edit::Changed;
    });
}

bool RegistryStore::DeleteKey(RegistryRoot root, const std::string& key)
{
    std::vector<std::string> path = RegistryPath_Split(key);
    if (path.empty())
        return false;  // a root cannot be deleted
    std::string last = RegistryName_Fold(path.back());
    path.pop_back();
    return m_impl->Change(root, [&](RegistryKey& tree) {
        RegistryKey* parent = RegistryKey_Find(tree, path);
        if (!parent || parent->subkeys.erase(last) == 0)
            return Edit::NotFound;
        return Edit::Changed;
    });
}

std::vector<std::string> RegistryStore::ValueNames(RegistryRoot root, const std::string& key)
{
    std::vector<std::string> names;
    if (RegistryKey* k = m_impl->Find(root, key))
        for (const auto& [folded, entry] : k->values)
            names.push_back(entry.first);
    return names;
}

std::vector<std::string> RegistryStore::SubkeyNames(RegistryRoot root, const std::string& key)
{
    std::vector<std::string> names;
    if (RegistryKey* k = m_impl->Find(root, key))
        for (const auto& [folded, child] : k->subkeys)
            names.push_back(child->name);
    return names;
}

}  // namespace platform
