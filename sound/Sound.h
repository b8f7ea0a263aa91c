#pragma once
// The Sound section of the game data.
class CStream;

[[nodiscard]] bool Sound_LoadAll(CStream& stream);
void Sound_ClearAll();
// The sound subsystem back to the start of the program.
void Sound_ResetAll();
