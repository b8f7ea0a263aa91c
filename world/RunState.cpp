#include "world/RunState.h"

#include "core/Ids.h"

int32_t Run_GameId = 0;
std::array<uint8_t, 16> Run_GameGuid{};
bool Run_DebugMode = false;
bool Run_Running = false;
bool Run_Paused = false;
int32_t Run_LastInstanceId = kFirstInstanceId;
int32_t Run_LastTileId = kFirstTileId;
int32_t Run_PendingCode = kPendingNone;
std::string Run_LoadFileName;
int32_t Run_StepCount = 0;
int32_t Run_Fps = 0;
bool Run_AutomaticDraw = true;
int32_t Run_TransitionKind = 0;
CRoom* Run_CurrentRoom = nullptr;
int32_t Run_CurrentRoomIndex = -1;
int32_t Game_Score = 0;
int32_t Game_Lives = -1;
double Game_Health = 100;
int32_t Game_CursorSprite = -1;
bool Game_ShowScore = true;
bool Game_ShowScoreAssigned = false;
bool Game_ShowLives = false;
bool Game_ShowHealth = false;
std::string Game_CaptionScore = "Score: ";
std::string Game_CaptionLives = "Lives: ";
std::string Game_CaptionHealth = "Health: ";

void RunState_Reset()
{
    Run_GameId = 0;
    Run_GameGuid = {};
    Run_DebugMode = false;
    Run_Running = false;
    Run_Paused = false;
    Run_LastInstanceId = kFirstInstanceId;
    Run_LastTileId = kFirstTileId;
    Run_PendingCode = kPendingNone;
    Run_LoadFileName.clear();
    Run_StepCount = 0;
    Run_Fps = 0;
    Run_AutomaticDraw = true;
    Run_TransitionKind = 0;
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    Game_Score = 0;
    Game_Lives = -1;
    Game_Health = 100;
    Game_CursorSprite = -1;
    Game_ShowScore = true;
    Game_ShowScoreAssigned = false;
    Game_ShowLives = false;
    Game_ShowHealth = false;
    Game_CaptionScore = "Score: ";
    Game_CaptionLives = "Lives: ";
    Game_CaptionHealth = "Health: ";
}

namespace {
TGameSaver g_saver = nullptr;
}

void Game_End() { Run_PendingCode = kPendingEndGame; }
void Game_Restart() { Run_PendingCode = kPendingRestart; }

void Game_SetSaver(TGameSaver saver) { g_saver = saver; }
bool Game_SaveNow(const std::string& fileName) { return g_saver && g_saver(fileName); }

namespace {
int32_t NextId(int32_t& last, int32_t first)
{
    last = last >= INT32_MAX || last < first ? first : last + 1;
    return last;
}
}  // namespace

int32_t Run_NextInstanceId() { return NextId(Run_LastInstanceId, kFirstInstanceId); }
int32_t Run_NextTileId() { return NextId(Run_LastTileId, kFirstTileId); }
