#pragma once
// The Sound section of the game data.
class CStream;

[[nodiscard]] bool Sound_LoadAll(CStream& stream);
void Sound_ClearAll();
