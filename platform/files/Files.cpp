#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <stdio.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <mutex>
#include <set>
#include <stdexcept>

#include "platform/Process.h"

namespace fs = std::filesystem;

namespace platform {

int File_OpenRegular(const std::string& path, int flags, unsigned mode)
{
    const bool truncate = (flags & O_TRUNC) != 0;
    // Without waiting: a pipe is opened (or refused) at once and then turned away below.
    int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(mode));
    if (fd < 0)
        return -1;
    struct stat st {};
    const int status = ::fcntl(fd, F_GETFL);
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        (truncate && ::ftruncate(fd, 0) != 0)) {
        // The reason stays for whoever reports the failure: a folder, a pipe or a device
        // is no file to write.
        const int reason = regular ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

FileReader::~FileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileReader::Open(const std::string& path)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    int fd = File_OpenRegular(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool FileReader::ReadAt(uint64_t offset, void* data, size_t size)
{
    if (m_fd < 0 || offset > m_size || size > m_size - offset)
        return false;
    auto* out = static_cast<uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::pread(m_fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept
{
    if (this != &other) {
        (void)Close();  // a move leaves no one to tell of a failure
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

OpenFile::~OpenFile() { (void)Close(); }

bool OpenFile::Open(const std::string& path, Access access)
{
    (void)Close();
    const int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
    int fd = File_OpenRegular(path, flags);
    if (fd < 0 && errno == ENOENT)
        fd = File_OpenRegular(path, flags | O_CREAT | O_EXCL);
    m_fd = fd;
    return fd >= 0;
}

bool OpenFile::Close()
{
    if (m_fd < 0)
        return true;
    const bool ok = ::close(m_fd) == 0;
    m_fd = -1;
    return ok;
}

bool OpenFile::Truncate() { return ::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0; }

bool OpenFile::Position(uint64_t& out) const
{
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        return false;
    out = static_cast<uint64_t>(pos);
    return true;
}

bool OpenFile::Size(uint64_t& out) const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return false;
    out = static_cast<uint64_t>(st.st_size);
    return true;
}

bool OpenFile::Seek(uint64_t position) { return ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) >= 0; }

bool OpenFile::ReadByte(uint8_t& out)
{
    ssize_t n;
    do
        n = ::read(m_fd, &out, 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
}

bool OpenFile::WriteByte(uint8_t value)
{
    ssize_t n;
    do
        n = ::write(m_fd, &value, 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
}

std::FILE* File_OpenStream(const std::string& path, FileStreamMode mode)
{
    const int flags = mode == FileStreamMode::Read    ? O_RDONLY
                      : mode == FileStreamMode::Write ? O_WRONLY | O_CREAT | O_TRUNC
                                                      : O_WRONLY | O_CREAT | O_APPEND;
    const int fd = File_OpenRegular(path, flags);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, mode == FileStreamMode::Read ? "rb" : mode == FileStreamMode::Write ? "wb" : "ab");
    if (!file)
        ::close(fd);
    return file;
}

namespace {

// The whole of an open regular file, read a piece at a time; the file may change under
// us, so the bound holds for what is read, not only for the size first seen.
template <typename Bytes>
bool Fd_ReadAll(int fd, Bytes& out, uint64_t bound)
{
    constexpr size_t kPiece = size_t(1) << 20;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 0 || uint64_t(st.st_size) > bound)
        return false;
    try {
        out.clear();
        size_t have = 0;
        for (;;) {
            if (have == out.size()) {
                if (out.size() >= bound) {
                    char probe;
                    ssize_t n;
                    while ((n = ::read(fd, &probe, 1)) < 0 && errno == EINTR) {
                    }
                    return n == 0;  // one byte more than the bound is a file too large
                }
                // First the size seen and a byte to find the end by; a piece more each
                // time only for a file that grows while it is read.
                const uint64_t want = out.empty() ? uint64_t(st.st_size) + 1 : out.size() + kPiece;
                out.resize(size_t(std::min<uint64_t>(want, bound)));
            }
            ssize_t n = ::read(fd, out.data() + have, out.size() - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            have += size_t(n);
        }
        out.resize(have);
        // What is kept costs what it holds: a file that grew leaves no spare piece.
        if (out.capacity() > have + have / 8)
            out.shrink_to_fit();
        return true;
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    } catch (const std::length_error&) {
        out.clear();
        return false;
    }
}

template <typename Bytes>
bool File_ReadInto(const std::string& path, Bytes& out, uint64_t bound)
{
    out.clear();
    int fd = File_OpenRegular(path, O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = Fd_ReadAll(fd, out, bound);
    ::close(fd);
    if (!ok)
        out.clear();
    return ok;
}

}  // namespace

bool File_ReadAll(const std::string& path, std::vector<uint8_t>& out, uint64_t bound)
{
    return File_ReadInto(path, out, bound);
}

bool File_ReadText(const std::string& path, std::string& out, uint64_t bound) { return File_ReadInto(path, out, bound); }

namespace {

// The file being written beside the kept one. Unnamed (O_TMPFILE) where the file system
// allows it, so that a kill while it is written leaves nothing behind; else under a name no
// file has, made with O_EXCL, so an entry already at that name (a link left there) is never
// written through.
struct RTempFile {
    int fd = -1;
    std::string name;  // empty while the file has none
};

std::string Temp_NameBeside(const std::string& path)
{
    static unsigned counter = 0;
    return path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// The folder a path is in, as a path that opens it.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The temporary files of `path` that a run killed while writing it left behind (their
// process is gone), removed once a run, at its first write of `path`.
void Temp_RemoveStrays(const std::string& path)
{
    static std::mutex guard;
    static std::set<std::string> done;
    {
        const std::lock_guard lock(guard);
        if (!done.insert(path).second)
            return;
    }
    const size_t slash = path.find_last_of('/');
    const std::string folder = FolderOf(path);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string tail = name.substr(prefix.size());
        const size_t dash = tail.find('-');
        if (dash == 0 || dash == std::string::npos || dash + 1 == tail.size() ||
            tail.find_first_not_of("0123456789-") != std::string::npos || tail.find('-', dash + 1) != std::string::npos)
            continue;
        const long pid = std::strtol(tail.substr(0, dash).c_str(), nullptr, 10);
        if (!Process_Gone(pid))
            continue;
        struct stat st;
        const std::string stray = folder + "/" + name;
        if (::lstat(stray.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            (void)::unlink(stray.c_str());
    }
    ::closedir(dir);
}

bool Temp_CreateBeside(const std::string& path, unsigned mode, RTempFile& temp)
{
    Temp_RemoveStrays(path);
    temp.name.clear();
    temp.fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
    if (temp.fd >= 0)
        return true;
    // A file system (or kernel) without unnamed files: a name of its own.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.name = Temp_NameBeside(path);
        temp.fd = ::open(temp.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (temp.fd >= 0 || errno != EEXIST)
            return temp.fd >= 0;
    }
    return false;
}

// Gives the unnamed file a name: `path` itself when nothing is there (true), else a name
// beside it (false with `temp.name` set), which the caller renames over `path` at once.
// False without a name when neither link can be made, with the reason in errno.
bool Temp_Link(RTempFile& temp, const std::string& path)
{
    const std::string self = "/proc/self/fd/" + std::to_string(temp.fd);
    const auto link = [&](const std::string& to) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Without /proc the descriptor itself is linked (which needs a privilege).
        return errno == ENOENT && ::linkat(temp.fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0;
    };
    if (link(path))
        return true;
    if (errno != EEXIST)
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.name = Temp_NameBeside(path);
        if (link(temp.name))
            return false;  // named: the rename is the caller's
        if (errno != EEXIST)
            break;
    }
    temp.name.clear();
    return false;
}

bool Fd_WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Finishes a temporary file: its contents on disk, then in place of `path`. The temporary
// file is gone afterwards either way.
bool Temp_Commit(RTempFile& temp, bool written, const std::string& path)
{
    bool ok = written && ::fsync(temp.fd) == 0;
    int reason = errno;
    bool placed = false;
    if (ok && temp.name.empty()) {
        placed = Temp_Link(temp, path);
        reason = errno;
        ok = placed || !temp.name.empty();
    }
    if (::close(temp.fd) != 0 && ok) {
        reason = errno;
        ok = false;
    }
    if (ok && !placed && ::rename(temp.name.c_str(), path.c_str()) == 0)
        placed = true;
    else if (ok && !placed)
        reason = errno;
    if (placed)
        return true;
    if (!temp.name.empty())
        ::unlink(temp.name.c_str());
    errno = reason;
    return false;
}

// Closes a file that was written, keeping the write's reason when it failed.
bool Fd_CloseWritten(int fd, bool written)
{
    const int reason = errno;
    const bool closed = ::close(fd) == 0;
    if (!written)
        errno = reason;
    return closed && written;
}

}  // namespace

bool File_WriteAll(const std::string& path, const void* data, size_t size)
{
    int fd = File_OpenRegular(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return false;
    return Fd_CloseWritten(fd, Fd_WriteAll(fd, data, size));
}

bool File_WriteAtomic(const std::string& path, const void* data, size_t size, unsigned newMode)
{
    struct stat there;
    if (::stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
        errno = S_ISDIR(there.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    RTempFile temp;
    if (!Temp_CreateBeside(path, newMode, temp))
        return false;
    struct stat old;
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(temp.fd, old.st_mode & 07777);  // keeping the old bits is a courtesy, not a need
    return Temp_Commit(temp, Fd_WriteAll(temp.fd, data, size), path);
}

bool File_Copy(const std::string& from, const std::string& to, bool* sourceFailed)
{
    bool ignored = false;
    bool& unread = sourceFailed ? *sourceFailed : ignored;
    unread = true;
    // Opened without waiting: a pipe is no file to copy and must not hang the caller.
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat src, dst;
    if (::fstat(in, &src) != 0 || !S_ISREG(src.st_mode)) {
        ::close(in);
        errno = EINVAL;
        return false;
    }
    unread = false;
    // Only a regular file is replaced, as every other writer writes only one: a folder, a
    // pipe or a device at the name stays as it is.
    if (::stat(to.c_str(), &dst) == 0) {
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
            ::close(in);
            return true;
        }
        if (!S_ISREG(dst.st_mode)) {
            ::close(in);
            errno = S_ISDIR(dst.st_mode) ? EISDIR : EINVAL;
            return false;
        }
    }
    RTempFile temp;
    if (!Temp_CreateBeside(to, src.st_mode & 0777, temp)) {
        const int reason = errno;
        ::close(in);
        errno = reason;
        return false;
    }
    const int out = temp.fd;
    bool ok = ::fchmod(out, src.st_mode & 0777) == 0;
    char buffer[65536];
    while (ok) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            unread = true;
        }
        if (n <= 0)
            break;
        ok = Fd_WriteAll(out, buffer, static_cast<size_t>(n));
    }
    const int reason = errno;
    ::close(in);
    errno = reason;
    return Temp_Commit(temp, ok, to);
}

bool File_RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    struct stat st;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace rename: test, then rename.
        if (::lstat(to.c_str(), &st) == 0)
            return false;
        if (::rename(from.c_str(), to.c_str()) == 0)
            return true;
    }
    if (errno != EXDEV || ::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::lstat(to.c_str(), &st) == 0)
        return false;
    return File_Copy(from, to) && ::unlink(from.c_str()) == 0;
}

bool File_SetMode(const std::string& path, unsigned mode)
{
    return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool File_Delete(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool File_AppendLine(const std::string& path, const std::string& line)
{
    int fd = File_OpenRegular(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0)
        return false;
    const std::string text = line + '\n';
    return Fd_CloseWritten(fd, Fd_WriteAll(fd, text.data(), text.size()));
}

void File_ReportWriteFailure(const std::string& path) { File_ReportWriteFailure(path, std::strerror(errno)); }

void File_ReportWriteFailure(const std::string& path, const std::string& reason)
{
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    std::fprintf(stderr, "Cannot write %s: %s\n", ec ? path.c_str() : full.lexically_normal().c_str(), reason.c_str());
    std::fflush(stderr);
}

bool File_Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool File_SameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool Path_Exists(const std::string& path, bool linkItself)
{
    struct stat st;
    return (linkItself ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0;
}

bool Directory_Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Directory_OwnedByUser(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool Directory_CreateNew(const std::string& path, unsigned mode)
{
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool Directory_CreateAll(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    return Directory_Exists(path);
}

static bool IsInside(const fs::path& folder, const fs::path& root)
{
    auto f = folder.begin(), r = root.begin();
    for (; r != root.end(); ++r, ++f) {
        if (r->empty())  // a trailing separator
            continue;
        if (f == folder.end() || *f != *r)
            return false;
    }
    return true;
}

static void DeleteEntries(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        fs::file_status st = it->symlink_status(kind);
        if (!kind && fs::is_directory(st))
            DeleteEntries(it->path());
        else
            fs::remove(it->path(), kind);
    }
    fs::remove(folder, ec);  // fails harmlessly when something could not be removed
}

void Directory_DeleteTree(const std::string& folder, const std::string& root)
{
    if (folder.empty() || root.empty())
        return;
    fs::path f = fs::path(folder).lexically_normal(), r = fs::path(root).lexically_normal();
    if (!IsInside(f, r))
        return;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(f, ec);
    if (ec || !fs::is_directory(st))
        return;
    DeleteEntries(f);
}

namespace {

uint32_t Attributes_Of(const std::string& name, const struct stat& st)
{
    uint32_t a = 0;
    if (S_ISDIR(st.st_mode))
        a |= kFileAttrDirectory;
    else if (S_ISREG(st.st_mode))
        a |= kFileAttrArchive;
    else
        a |= kFileAttrSystem;
    if ((st.st_mode & 0222) == 0)
        a |= kFileAttrReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        a |= kFileAttrHidden;
    return a;
}

// A link counts as what it points to; a dangling one as a system entry.
std::optional<uint32_t> Attributes_At(const std::string& path, const std::string& name)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return Attributes_Of(name, st);
    if (::lstat(path.c_str(), &st) == 0)
        return kFileAttrSystem | Attributes_Of(name, st);
    return std::nullopt;
}

}  // namespace

std::optional<uint32_t> File_Attributes(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    return Attributes_At(path, Path_FileName(path));
}

bool Directory_List(const std::string& folder, std::vector<DirectoryEntry>& out)
{
    out.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* e = ::readdir(dir)) {
        DirectoryEntry entry;
        entry.name = e->d_name;
        auto attributes = Attributes_At(Path_Join(folder, entry.name), entry.name);
        if (!attributes)
            continue;  // gone since it was listed
        entry.attributes = *attributes;
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return true;
}

bool Disk_Space(const std::string& path, uint64_t& available, uint64_t& total)
{
    struct statvfs st;
    if (path.empty() || ::statvfs(path.c_str(), &st) != 0)
        return false;
    available = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    total = static_cast<uint64_t>(st.f_blocks) * st.f_frsize;
    return true;
}

std::string Program_Path()
{
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string Program_Directory() { return Path_Directory(Program_Path()); }

std::string Directory_Current()
{
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    if (!ec)
        return p.string();
    errno = ec.value();
    return std::string();
}

std::optional<std::string> Env_Get(const char* name)
{
    const char* v = std::getenv(name);
    if (!v)
        return std::nullopt;
    return std::string(v);
}

std::string Path_Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string Path_FileName(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Path_PlainName(const std::string& name)
{
    std::string plain = Path_FileName(name);
    const bool drive = plain.size() >= 2 && plain[1] == ':' &&
                       ((plain[0] >= 'A' && plain[0] <= 'Z') || (plain[0] >= 'a' && plain[0] <= 'z'));
    if (drive)
        plain.erase(0, 2);
    if (plain == "." || plain == "..")
        plain.clear();
    return plain;
}

std::string Path_Directory(const std::string& path)
{
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string Path_StripExtension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

}  // namespace platform
