#pragma once
// The Script section of the game data.
class CStream;

bool Script_LoadAll(CStream& stream);
void Script_ClearAll();
