#pragma once
// Where the world model's errors go: compile failures of actions, trigger conditions
// and time lines, and refusals of included-file exports. They are shown to the player
// with the running object, event and action, and kept for the caller to read.
#include <string>

// Reports an error of the running action; a fatal one ends the game.
void World_ReportActionError(const std::string& text, bool fatal);
// Reports an error with no action context (trigger conditions).
void World_ReportError(const std::string& text, bool fatal);

// The last text reported and whether it was fatal (for tests and the error state).
extern std::string World_LastError;
extern bool World_LastErrorFatal;
void WorldError_Reset();
