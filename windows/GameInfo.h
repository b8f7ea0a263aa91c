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

// Replaces the document with a rich-text or plain text file; false (the document as it
// was) when the file is missing or cannot be read. The window settings stay.
[[nodiscard]] bool GameInfo_LoadFile(const std::string& fileName);
// Shows the document: inside the game window until Escape or its close ends it, or in
// a window of its own, which the game waits for when the pause setting is on. Without a
// display nothing is shown.
void GameInfo_Show();
[[nodiscard]] bool GameInfo_IsEmbeddedShown();
void GameInfo_CloseEmbedded();
// The window of its own without waiting: true while it is shown.
[[nodiscard]] bool GameInfo_IsWindowShown();
void GameInfo_CloseWindow();
