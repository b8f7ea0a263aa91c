#pragma once
// Files, folders and the program's own location.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The largest file each kind of reader takes in; a larger one is refused before a byte
// of it is read, so a huge or endless file costs neither time nor memory.
constexpr uint64_t kFileBoundPicture = uint64_t(256) << 20;  // pictures, sprite and background files
constexpr uint64_t kFileBoundText = uint64_t(64) << 20;      // texts, INI files, models, the game information
constexpr uint64_t kFileBoundSound = uint64_t(512) << 20;    // sounds and music
constexpr uint64_t kFileBoundSave = uint64_t(1) << 30;       // saved games
constexpr uint64_t kFileBoundGame = uint64_t(2) << 30;       // a packed game, the largest thing read whole

// Opens a file only when it is a regular file (creating one when `flags` has O_CREAT and
// nothing is there): a pipe, a device or a folder is refused at once, without waiting for
// a pipe's other end. O_TRUNC empties the file only once it is known to be a regular one.
// The descriptor is blocking and closed on exec; -1 on failure.
[[nodiscard]] int File_OpenRegular(const std::string& path, int flags, unsigned mode = 0666);

// Reads a whole regular file of at most `bound` bytes, in bounded pieces; false for
// anything else, for a larger file, and on a read error.
[[nodiscard]] bool File_ReadAll(const std::string& path, std::vector<uint8_t>& out,
                                uint64_t bound = kFileBoundGame);
[[nodiscard]] bool File_ReadText(const std::string& path, std::string& out, uint64_t bound = kFileBoundText);
// A regular file opened for reading at chosen offsets, so that a reader takes only the
// part it needs. Anything but a regular file (a pipe, a device, a folder) is refused
// (File_OpenRegular).
class FileReader {
public:
    FileReader() = default;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();
    [[nodiscard]] bool Open(const std::string& path);
    // The file's size when it was opened.
    [[nodiscard]] uint64_t Size() const { return m_size; }
    // Reads exactly `size` bytes from `offset`; false when they are not all there.
    [[nodiscard]] bool ReadAt(uint64_t offset, void* data, size_t size);

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};
// A regular file kept open between calls, read and written a byte at a time at a position
// of its own (the numbered binary files of game code). Anything but a regular file is
// refused (File_OpenRegular). It is closed when it goes.
class OpenFile {
public:
    enum class Access { Read, Write, ReadWrite };
    OpenFile() = default;
    OpenFile(OpenFile&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
    // Opens the file at its start, first closing what was open; when nothing is at `path`
    // an empty file is made there, whatever the access.
    [[nodiscard]] bool Open(const std::string& path, Access access);
    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
    // False when the system reports a failure as it closes; the file is closed either way.
    [[nodiscard]] bool Close();
    // Empties the file and goes back to its start.
    [[nodiscard]] bool Truncate();
    [[nodiscard]] bool Position(uint64_t& out) const;
    // The file's size now.
    [[nodiscard]] bool Size(uint64_t& out) const;
    [[nodiscard]] bool Seek(uint64_t position);
    // One byte at the position, which moves past it; false at the end and on a failure.
    [[nodiscard]] bool ReadByte(uint8_t& out);
    [[nodiscard]] bool WriteByte(uint8_t value);

private:
    int m_fd = -1;
};

// A regular file as a buffered C stream of bytes, for reading, for writing (made when
// missing, emptied once known to be a regular file) or for appending (made when missing);
// nullptr when it cannot be opened or is no regular file (File_OpenRegular): a pipe would
// hang the reader, and a device such as /dev/zero has no end for a line to reach.
enum class FileStreamMode { Read, Write, Append };
[[nodiscard]] std::FILE* File_OpenStream(const std::string& path, FileStreamMode mode);

// Writes the whole file, replacing it; false when it cannot be written or is no regular file.
[[nodiscard]] bool File_WriteAll(const std::string& path, const void* data, size_t size);
// Writes to a fresh temporary file beside `path`, then puts it in place of `path`, so a
// failed write leaves the old file as it was. The temporary file has no name while it is
// written where the file system allows it, so a kill leaves nothing beside the kept file;
// elsewhere it is `<path>.tmp<pid>-<n>`, and the first write of `path` in a run removes
// those that a killed run left. A file that is replaced keeps its permission bits; a new one
// gets `newMode` less the umask (as any new file the user makes). Something at `path` that
// is no regular file (a folder, a pipe, a device) is left alone and gives false.
[[nodiscard]] bool File_WriteAtomic(const std::string& path, const void* data, size_t size, unsigned newMode = 0666);
// Copies a regular file the same way: through a temporary file beside `to` that is
// renamed over it, so `to` is either what it was or the whole copy. The copy gets the
// permission bits of `from`. A file copied onto itself (under any of its names) is left
// alone, and that counts as done. Only a regular file at `to` is replaced: a folder, a pipe
// or a device there gives false and stays. On failure errno holds the reason, and
// `sourceFailed` (when given) tells whether it was `from` that could not be read (missing,
// no regular file, a read error) rather than `to` that could not be written.
[[nodiscard]] bool File_Copy(const std::string& from, const std::string& to, bool* sourceFailed = nullptr);
// Renames or moves a file or folder; false when `to` exists. A file moved to another
// file system is copied there and then deleted.
[[nodiscard]] bool File_RenameNoReplace(const std::string& from, const std::string& to);
// Sets the permission bits of what is at `path` (a link's target).
[[nodiscard]] bool File_SetMode(const std::string& path, unsigned mode);
// Deletes a file (never a folder).
[[nodiscard]] bool File_Delete(const std::string& path);
// Appends one line and a line break, opening and closing the file each time.
[[nodiscard]] bool File_AppendLine(const std::string& path, const std::string& line);
// One line on standard error for a write above that failed, called at once after it: the
// reason the system gave (the write calls leave it in errno) and the file's full path.
void File_ReportWriteFailure(const std::string& path);
// The same line with a reason of the caller's own (what the system was never asked).
void File_ReportWriteFailure(const std::string& path, const std::string& reason);
[[nodiscard]] bool File_Exists(const std::string& path);
// Whether both paths lead to one and the same file (the same file system and file number).
[[nodiscard]] bool File_SameFile(const std::string& a, const std::string& b);
// Whether anything at all is at `path` (a file of any kind, a folder). A link counts as
// what it points to, so a dangling one is nothing, unless `linkItself`.
[[nodiscard]] bool Path_Exists(const std::string& path, bool linkItself = false);
[[nodiscard]] bool Directory_Exists(const std::string& path);
// Whether `path` is a folder itself (not a link to one) of the user this program runs as.
[[nodiscard]] bool Directory_OwnedByUser(const std::string& path);
// Creates one folder with the given mode; false when it exists already or cannot be made.
[[nodiscard]] bool Directory_CreateNew(const std::string& path, unsigned mode);
// Creates every missing folder on the way to `path`.
[[nodiscard]] bool Directory_CreateAll(const std::string& path);
// Removes `folder` and everything in it, but only when `folder` is `root` or lies inside
// it, comparing whole path components. Links are removed, never followed.
void Directory_DeleteTree(const std::string& folder, const std::string& root);

// Attributes of directory entries in the bits games test them with. What this system
// has for them: a folder is a directory, a name starting with "." is hidden, anything
// that is neither a regular file nor a folder (devices, pipes, sockets, dangling links)
// is a system entry, a file that nobody may write is read-only, and every regular file
// carries the archive bit.
enum : uint32_t {
    kFileAttrReadOnly = 1,
    kFileAttrHidden = 2,
    kFileAttrSystem = 4,
    kFileAttrVolumeId = 8,
    kFileAttrDirectory = 16,
    kFileAttrArchive = 32,
};
// The attributes of what is at `path`; nothing when there is nothing there.
std::optional<uint32_t> File_Attributes(const std::string& path);
struct DirectoryEntry {
    std::string name;
    uint32_t attributes = 0;
};
// Every entry of the folder, "." and ".." included, in byte order of their names.
[[nodiscard]] bool Directory_List(const std::string& folder, std::vector<DirectoryEntry>& out);

// The bytes of the file system holding `path` that this program may still use, and its
// size; false when it cannot be read.
[[nodiscard]] bool Disk_Space(const std::string& path, uint64_t& available, uint64_t& total);

// The running program's own file and folder, as absolute paths.
std::string Program_Path();
std::string Program_Directory();
// The working folder as an absolute path; "" when it cannot be found (removed while the
// program runs), with the reason in errno. "." would not do: joined to a name it is no
// folder at all, and a path built on it may end up at the root.
std::string Directory_Current();

std::optional<std::string> Env_Get(const char* name);

std::string Path_Join(const std::string& folder, const std::string& name);
// The last component of a path, whichever of '/' and '\' separates it.
std::string Path_FileName(const std::string& path);
// The plain name of a file that game data names for us to write: the last component,
// without a drive ("C:"); "" when none is left ("", ".", ".."). Whatever folders, drives
// or roots the data puts in a name, the file stays in the folder we write it to.
std::string Path_PlainName(const std::string& name);
std::string Path_Directory(const std::string& path);
std::string Path_StripExtension(const std::string& name);

}  // namespace platform
