#pragma once
// This run's temporary folder: made at start-up, deleted with its contents at the end.
#include <string>

extern std::string Run_TempFolder;

// Makes the folder: the base is the first line of "tempdir.txt" beside the program,
// else TEMP, TMP or TMPDIR, then /tmp, then the current folder. On failure the player
// is told once and the run goes on without a folder. Returns whether one was made. The
// folder names this run's process in an empty file, and the folders beside it that killed
// runs of this user left (their process is gone) are removed.
bool Temp_Init(const std::string& programDirectory);
// Tries one base: a fresh "bv_ttt_" + number folder inside it, mode 0700.
[[nodiscard]] bool Temp_TryCreateDirectory(const std::string& base);
const std::string& Temp_GetDirectory();
// A file name in the folder that does not exist yet: "a" + number + extension.
std::string Temp_MakeFileName(const std::string& extension);
// Deletes the folder this run made, with everything in it; nothing when none was made.
void Temp_Remove();
