/*
 * Holds the one global game information record and moves it to and from a stream as a version
 * number followed by a nested block. Loading fills a local record, fits it to the screen and only
 * then replaces the global one. Loading and clearing also raise a change count, which a view
 * compares with the count it last saw.
 */
#include "windows/GameInfo.h"

#include <algorithm>

#include "core/CStream.h"
#include "platform/Window.h"

RGameInfo GameInfo;

namespace {
constexpr int32_t kGameInfoVersion = 800;
uint64_t g_documentChanges = 0;
}

void GameInfo_DocumentChanged()
{
    ++g_documentChanges;
}

uint64_t GameInfo_DocumentChanges()
{
    return g_documentChanges;
}

bool GameInfo_Load(CStream& s)
{
    if (s.ReadInteger() != kGameInfoVersion)
        return false;
    std::unique_ptr<CStream> block = s.ReadStreamC();
    RGameInfo info;
    // The block carries no field names, so these reads must keep the order and types of the writes
    // in GameInfo_Save.
    info.backgroundColor = block->ReadInteger();
    info.showInGameWindow = block->ReadBoolean();
    info.caption = block->ReadString();
    info.left = block->ReadInteger();
    info.top = block->ReadInteger();
    info.width = block->ReadInteger();
    info.height = block->ReadInteger();
    info.showBorder = block->ReadBoolean();
    info.sizeable = block->ReadBoolean();
    info.stayOnTop = block->ReadBoolean();
    info.pauseGame = block->ReadBoolean();
    std::unique_ptr<CStream> document = block->ReadStream();
    info.document.assign(reinterpret_cast<const char*>(document->Data()), document->Size());
    GameInfo_Place(info, platform::Display_GetWidth(), platform::Display_GetHeight());
    // A section of another version has returned before this, leaving the old record and the count
    // untouched.
    GameInfo = std::move(info);
    GameInfo_DocumentChanged();
    return true;
}

void GameInfo_Save(const RGameInfo& info, CStream& s)
{
    CStream block;
    block.WriteInteger(info.backgroundColor);
    block.WriteBoolean(info.showInGameWindow);
    block.WriteString(info.caption);
    block.WriteInteger(info.left);
    block.WriteInteger(info.top);
    block.WriteInteger(info.width);
    block.WriteInteger(info.height);
    block.WriteBoolean(info.showBorder);
    block.WriteBoolean(info.sizeable);
    block.WriteBoolean(info.stayOnTop);
    block.WriteBoolean(info.pauseGame);
    block.WriteStream(CStream(info.document.data(), info.document.size()));
    s.WriteInteger(kGameInfoVersion);
    s.WriteStreamC(block);
}

void GameInfo_Clear()
{
    GameInfo = RGameInfo();
    GameInfo_DocumentChanged();
}

void GameInfo_Place(RGameInfo& info, int screenWidth, int screenHeight)
{
    if (screenWidth > 0)
        info.width = std::min(info.width, screenWidth);
    if (screenHeight > 0)
        info.height = std::min(info.height, screenHeight);
    // Centred after the cut, so the final width counts: on a screen 1280 wide, width 600 gives
    // left 340, and width 2000 is cut to 1280 and gives 0.
    if (info.left < 0)
        info.left = (screenWidth - info.width) / 2;
    if (info.top < 0)
        info.top = (screenHeight - info.height) / 2;
}
