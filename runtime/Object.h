#pragma once
// The Object section of the game data.
class CStream;

bool Object_LoadAll(CStream& stream);
void Object_ClearAll();
