#pragma once
// The Font section of the game data.
class CStream;

bool Font_LoadAll(CStream& stream);
void Font_ClearAll();
