#pragma once
// Run state that every subsystem reads: the game's identity and the flags of the run.
#include <array>
#include <cstdint>
#include <string>

class CRoom;

extern int32_t Run_GameId;
extern std::array<uint8_t, 16> Run_GameGuid;
extern bool Run_DebugMode;
extern bool Run_Running;
extern bool Run_Paused;
extern int32_t Run_LastInstanceId;
extern int32_t Run_LastTileId;
constexpr int32_t kFirstTileId = 10000000;
// The next id of a new instance or tile. After the largest 32-bit id the count starts
// again at the first id of its kind, so no run and no saved game can make it overflow or
// leave its range.
int32_t Run_NextInstanceId();
int32_t Run_NextTileId();

// What the main loop is asked to do after the current phase. While it is not
// kPendingNone no event starts and running action lists stop.
enum : int32_t {
    kPendingNone = -1,      // 0 and above: the room to go to
    kPendingEndGame = -100,
    kPendingRestart = -200,
    kPendingLoadGame = -300,  // the saved game named by Run_LoadFileName
    kPendingAbort = -400,     // a fatal error was reported
};
extern int32_t Run_PendingCode;
extern std::string Run_LoadFileName;
extern int32_t Run_StepCount;
// Steps finished in the last whole second of the loop's clock.
extern int32_t Run_Fps;
// The room is drawn and presented every step.
extern bool Run_AutomaticDraw;
// The transition of the next room change; back to 0 after each change.
extern int32_t Run_TransitionKind;

// The room being played (its live state) and its index; none outside a game.
extern CRoom* Run_CurrentRoom;
extern int32_t Run_CurrentRoomIndex;

// Score, lives and the cursor sprite start again with every game; health keeps its
// value from one game to the next.
extern int32_t Game_Score;
extern int32_t Game_Lives;
extern double Game_Health;
extern int32_t Game_CursorSprite;
// What the window caption shows besides the room caption.
extern bool Game_ShowScore;
extern bool Game_ShowScoreAssigned;
extern bool Game_ShowLives;
extern bool Game_ShowHealth;
extern std::string Game_CaptionScore;
extern std::string Game_CaptionLives;
extern std::string Game_CaptionHealth;

// What game code asks of the game in play: the loop ends or restarts the game when the
// running phase is over.
void Game_End();
void Game_Restart();
// Saves the game now, through the saver the runner installs (the runner alone sees every
// part of a game); false when nothing was saved, and always without a saver.
using TGameSaver = bool (*)(const std::string& fileName);
void Game_SetSaver(TGameSaver saver);
bool Game_SaveNow(const std::string& fileName);

// Back to the state before any game was loaded (for tests and restarts of the runner).
void RunState_Reset();
