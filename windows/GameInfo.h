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

// Reads the section and applies it: the window's size is cut to the screen and a
// negative left or top is centred on it, and the settings keep the values computed.
[[nodiscard]] bool GameInfo_Load(CStream& stream);
void GameInfo_Save(const RGameInfo& info, CStream& stream);
void GameInfo_Clear();
// Says that GameInfo's document changed, so that a view of it reads it again when next
// shown; the count of such changes tells a view whether the document it holds is current.
void GameInfo_DocumentChanged();
[[nodiscard]] uint64_t GameInfo_DocumentChanges();
// Sizes cut to the screen, negative left and top centred on it.
void GameInfo_Place(RGameInfo& info, int screenWidth, int screenHeight);
