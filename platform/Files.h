#pragma once
// Files, folders and the program's own location.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

[[nodiscard]] bool File_ReadAll(const std::string& path, std::vector<uint8_t>& out);
// Writes the whole file, replacing it; false when it cannot be written.
[[nodiscard]] bool File_WriteAll(const std::string& path, const void* data, size_t size);
// Writes to a temporary file beside `path`, then renames it over `path`, so a failed
// write leaves the old file as it was.
[[nodiscard]] bool File_WriteAtomic(const std::string& path, const void* data, size_t size);
// Appends one line and a line break, opening and closing the file each time.
[[nodiscard]] bool File_AppendLine(const std::string& path, const std::string& line);
[[nodiscard]] bool File_Exists(const std::string& path);
[[nodiscard]] bool Directory_Exists(const std::string& path);
// Creates one folder with the given mode; false when it exists already or cannot be made.
[[nodiscard]] bool Directory_CreateNew(const std::string& path, unsigned mode);
// Creates every missing folder on the way to `path`.
[[nodiscard]] bool Directory_CreateAll(const std::string& path);
// Removes `folder` and everything in it, but only when `folder` is `root` or lies inside
// it, comparing whole path components. Links are removed, never followed.
void Directory_DeleteTree(const std::string& folder, const std::string& root);

// The running program's own file and folder, as absolute paths.
std::string Program_Path();
std::string Program_Directory();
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
