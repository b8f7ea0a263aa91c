#pragma once
// File names as game code writes them, made into real paths. Games were written for a
// system where "\" separates folders, names start with a drive ("C:\..."), and the case of
// a name does not matter; here none of that holds, so every name from game code passes
// through this one translator before it reaches the file system.
#include <string>

namespace platform {

// The real path of a game's file name:
// - "\" and "/" both separate components; repeated separators count as one, a trailing
//   one is dropped;
// - a drive followed by a separator ("C:\x", any letter) and a leading separator ("\x",
//   "\\server\share\x") start at the root "/"; every drive is that one root. Any other
//   name is relative to `baseFolder` (the working folder when empty), "C:x" and "C:"
//   included: there a drive letter without a separator is part of the name;
// - "." and ".." are resolved on the name itself, never above the root;
// - each component that does not exist as written is looked up in its folder without
//   regard to case (ASCII); when several match, the first in byte order is taken; when
//   none does, the rest stands as written, so a new file gets the game's spelling.
// The result is "" for a name that can never be a path (empty, or holding a NUL byte), and
// for a name relative to the working folder when that cannot be found (removed while the
// game runs): such a name never leads anywhere else, and one line on standard error names
// it and gives the reason.
std::string Path_FromGame(const std::string& name, const std::string& baseFolder);

// Where a path really leads, every symbolic link on it followed: the file itself when it
// exists, else its folder's real path with the name appended, so that a file about to be
// made resolves to where it would be made (a link that points at nothing is followed
// too). "" when the folder does not exist or the links go round.
std::string Path_Resolve(const std::string& path);

// True when `path`, resolved, is `folder`, resolved, or lies inside it.
[[nodiscard]] bool Path_ResolvesInside(const std::string& path, const std::string& folder);

// True when the name has a folder part, that is, contains "\" or "/". Secure mode allows
// writing only names without one.
[[nodiscard]] bool Path_HasFolder(const std::string& name);

}  // namespace platform
