#pragma once
// The Background section of the game data.
class CStream;

bool Background_LoadAll(CStream& stream);
void Background_ClearAll();
