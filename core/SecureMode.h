#pragma once
// Secure mode: when the player's preferences ask for it, game code may not touch files,
// programs, the registry or libraries outside the game's own reach.
extern bool Run_SecureMode;

// Read once at start from the tool's preference key of the current user.
void SecureMode_Read();
