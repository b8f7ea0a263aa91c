#pragma once
// The Trigger section of the game data.
class CStream;

bool Trigger_LoadAll(CStream& stream);
void Trigger_ClearAll();
