#pragma once
// The TimeLine section of the game data.
class CStream;

bool TimeLine_LoadAll(CStream& stream);
void TimeLine_ClearAll();
