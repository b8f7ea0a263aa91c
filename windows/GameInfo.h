#pragma once
// The game information: a rich-text document and how its window looks.
#include <cstdint>
#include <string>

class CStream;

struct RGameInfo {
    int32_t backgroundColor = 16777215;
    bool showInGameWindow = false;
    std::string caption = "Game Information";
    int32_t left = -1, top = -1, width = 600, height = 400;
    bool showBorder = true, sizeable = true, stayOnTop = false, pauseGame = true;
    std::string document;  // the RTF bytes
};

extern RGameInfo GameInfo;

[[nodiscard]] bool GameInfo_Load(CStream& stream);
void GameInfo_Save(const RGameInfo& info, CStream& stream);
void GameInfo_Clear();
