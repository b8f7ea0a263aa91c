#pragma once
// Secure mode: when the player's preferences ask for it, game code may not touch files,
// programs, the registry or libraries outside the game's own reach.
#include <string>

extern bool Run_SecureMode;

// Read once at start from the tool's preference key of the current user.
void SecureMode_Read();

// The one test every writer of a file named by game code makes (files, images, models):
// in secure mode a name with a folder part may not be written, nor a plain name that
// leads out of the working folder through a symbolic link. Gives the text to report
// when it is refused, else "".
std::string SecureMode_WriteRefusal(const std::string& fname);
