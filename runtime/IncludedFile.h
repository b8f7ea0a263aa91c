#pragma once
// The included-files section of the game data.
class CStream;

bool IncludedFile_LoadAll(CStream& stream);
void IncludedFile_ClearAll();
