#pragma once
// The game's own constants as the game data stores them: a name and the text of the
// expression that gives its value.
#include <string>
#include <vector>

class CStream;

struct RGameConstant {
    std::string name;
    std::string value;
};

extern std::vector<RGameConstant> GameConstants;

bool Constant_LoadAll(CStream& stream);
void Constant_SaveAll(const std::vector<RGameConstant>& constants, CStream& stream);
void Constant_ClearAll();
