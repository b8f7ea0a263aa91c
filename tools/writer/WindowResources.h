#pragma once
// The resources of the game description whose kinds the runner windows owns, and their section writers.
#include <string>
#include <vector>

#include "windows/GameInfo.h"

class CStream;

struct WindowResources {
    RGameInfo gameInfo;
};

void Writer_WriteGameInfo(const WindowResources& resources, CStream& stream);
