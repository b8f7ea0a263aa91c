#pragma once
// The file area: numbered binary and text files and the single text file, the file
// system, file names, programs, the command line and the environment, the registry, INI
// files and disks. Every file name from game code goes
// through the one translator of Windows-style names (platform/PathTranslate.h).
#include <cstdint>
#include <string>

#include "builtins/Registration.h"

// Registers the area in its fixed order; every file slot starts closed.
[[nodiscard]] bool Builtins_RegisterFiles();

// Closes every open file, the file search and the INI file (without writing it: every
// change was written when it was made), and chooses the current user's registry root again.
void Files_ResetAll();

// What execute_program runs while it waits for a program; nullptr: the platform's event
// pump, which is the runner's message pump.
void Files_SetWaitPump(void (*pump)());

// For every built-in that writes a file under a name from game code (text and binary
// files, images, models): in secure mode a name with a folder part is refused with the
// write text. Reports the refusal and returns true when the name may not be written.
[[nodiscard]] bool File_RefuseSecureWrite(const std::string& fname);

// The real path of a file name from game code ("" for a name that can never be one).
std::string File_GamePath(const std::string& fname);
// What a web-page splash is sent to: an address ("https://...") as it is, anything else
// as a file name from game code.
std::string File_GameAddress(const std::string& text);

// The handlers of each part of the area, found by name when the area registers.
extern const RBuiltinHandler kFileSlotHandlers[];
extern const int32_t kFileSlotHandlerCount;
extern const RBuiltinHandler kFileSystemHandlers[];
extern const int32_t kFileSystemHandlerCount;
extern const RBuiltinHandler kRegistryHandlers[];
extern const int32_t kRegistryHandlerCount;
extern const RBuiltinHandler kIniHandlers[];
extern const int32_t kIniHandlerCount;

// The parts' own resets, called by Files_ResetAll.
void FileSlots_Reset();
void FileSystem_Reset();
void Registry_ResetRoot();
void Ini_Reset();
