#pragma once
// The Path section of the game data.
class CStream;

bool Path_LoadAll(CStream& stream);
void Path_ClearAll();
