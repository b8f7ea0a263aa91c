#pragma once
// Saved games: the game-wide state, the global variables and the kept live state of
// every room (the current one always among them) in one file, written and read back
// whole. Loading runs no events.
#include <string>

inline constexpr const char* kSaveErrorSecure = "In secure mode you cannot save game to file ";
inline constexpr const char* kSaveErrorWrite = "Failed to save game to file ";
inline constexpr const char* kLoadErrorRead = "Failed to load game from file ";
inline constexpr const char* kLoadErrorVersion = "Cannot load game saved with other version.";
inline constexpr const char* kLoadErrorGame = "This is a save file for a different game!";

// Writes to a file beside the old save and then takes its place, so a failed write
// leaves the previous save as it was. False (with the error) when nothing was saved.
bool Game_Save(const std::string& fileName);
// Reads and checks the whole file before any state is replaced: a damaged file, another
// number of rooms or a missing current room leave the game exactly as it was. A file
// that does not exist is no error. False when nothing was loaded.
bool Game_Load(const std::string& fileName);
// The file name of the F5 and F6 keys: "_save" + game id + ".sav".
std::string Game_SaveFileName();
