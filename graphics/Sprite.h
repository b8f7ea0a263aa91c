#pragma once
// The Sprite section of the game data.
class CStream;

bool Sprite_LoadAll(CStream& stream);
void Sprite_ClearAll();
