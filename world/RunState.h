#pragma once
// Run state that every subsystem reads: the game's identity and the flags of the run.
#include <array>
#include <cstdint>
#include <string>

#include "core/Ids.h"

class CRoom;

constexpr int32_t kFirstTileId = 10000000;

// What the main loop is asked to do after the current phase. While it is not
// kPendingNone no event starts and running action lists stop.
enum : int32_t {
    kPendingNone = -1,      // 0 and above: the room to go to
    kPendingEndGame = -100,
    kPendingRestart = -200,
    kPendingLoadGame = -300,  // the saved game named by Run_LoadFileName
    kPendingAbort = -400,     // a fatal error was reported
};

// The run state in one object: its values here are those before any game is loaded,
// and a reset assigns a fresh one. Every subsystem reads it through the names below.
struct RRunState {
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
    // Steps finished in the last whole second of the loop's clock.
    int32_t Run_Fps = 0;
    // The room is drawn and presented every step.
    bool Run_AutomaticDraw = true;
    // The transition of the next room change; back to 0 after each change.
    int32_t Run_TransitionKind = 0;
    // Game code under way: a step, a room change, the game's start or end, or code the
    // debugger runs. Above 0 while a window that code opened (a message box, a menu, a
    // dialog) serves the pump: the loop must then run no step inside it.
    int32_t Run_GameCodeDepth = 0;

    // The room being played (its live state) and its index; none outside a game.
    CRoom* Run_CurrentRoom = nullptr;
    int32_t Run_CurrentRoomIndex = -1;

    // Score, lives and the cursor sprite start again with every game; health keeps its
    // value from one game to the next.
    int32_t Game_Score = 0;
    int32_t Game_Lives = -1;
    double Game_Health = 100;
    int32_t Game_CursorSprite = -1;
    // What the window caption shows besides the room caption.
    bool Game_ShowScore = true;
    bool Game_ShowScoreAssigned = false;
    bool Game_ShowLives = false;
    bool Game_ShowHealth = false;
    std::string Game_CaptionScore = "Score: ";
    std::string Game_CaptionLives = "Lives: ";
    std::string Game_CaptionHealth = "Health: ";
};
inline RRunState g_runState;

inline int32_t& Run_GameId = g_runState.Run_GameId;
inline std::array<uint8_t, 16>& Run_GameGuid = g_runState.Run_GameGuid;
inline bool& Run_DebugMode = g_runState.Run_DebugMode;
inline bool& Run_Running = g_runState.Run_Running;
inline bool& Run_Paused = g_runState.Run_Paused;
inline int32_t& Run_LastInstanceId = g_runState.Run_LastInstanceId;
inline int32_t& Run_LastTileId = g_runState.Run_LastTileId;
inline int32_t& Run_PendingCode = g_runState.Run_PendingCode;
inline std::string& Run_LoadFileName = g_runState.Run_LoadFileName;
inline int32_t& Run_StepCount = g_runState.Run_StepCount;
inline int32_t& Run_Fps = g_runState.Run_Fps;
inline bool& Run_AutomaticDraw = g_runState.Run_AutomaticDraw;
inline int32_t& Run_TransitionKind = g_runState.Run_TransitionKind;
inline int32_t& Run_GameCodeDepth = g_runState.Run_GameCodeDepth;
inline CRoom*& Run_CurrentRoom = g_runState.Run_CurrentRoom;
inline int32_t& Run_CurrentRoomIndex = g_runState.Run_CurrentRoomIndex;
inline int32_t& Game_Score = g_runState.Game_Score;
inline int32_t& Game_Lives = g_runState.Game_Lives;
inline double& Game_Health = g_runState.Game_Health;
inline int32_t& Game_CursorSprite = g_runState.Game_CursorSprite;
inline bool& Game_ShowScore = g_runState.Game_ShowScore;
inline bool& Game_ShowScoreAssigned = g_runState.Game_ShowScoreAssigned;
inline bool& Game_ShowLives = g_runState.Game_ShowLives;
inline bool& Game_ShowHealth = g_runState.Game_ShowHealth;
inline std::string& Game_CaptionScore = g_runState.Game_CaptionScore;
inline std::string& Game_CaptionLives = g_runState.Game_CaptionLives;
inline std::string& Game_CaptionHealth = g_runState.Game_CaptionHealth;

// Marks game code under way for as long as it lives.
struct RGameCodeScope {
    RGameCodeScope() { ++Run_GameCodeDepth; }
    // A reset of the run state inside the scope leaves the count at 0.
    ~RGameCodeScope() { Run_GameCodeDepth = Run_GameCodeDepth > 0 ? Run_GameCodeDepth - 1 : 0; }
    RGameCodeScope(const RGameCodeScope&) = delete;
    RGameCodeScope& operator=(const RGameCodeScope&) = delete;
};
// True while game code waits in a window it opened (the game is held there).
inline bool Run_GameCodeWaits() { return Run_GameCodeDepth > 0; }

// The next id of a new instance or tile. After the largest 32-bit id the count starts
// again at the first id of its kind, so no run and no saved game can make it overflow or
// leave its range.
int32_t Run_NextInstanceId();
int32_t Run_NextTileId();

// What game code asks of the game in play: the loop ends or restarts the game when the
// running phase is over.
void Game_End();
void Game_Restart();
// Saves the game now, through the saver the runner installs (the runner alone sees every
// part of a game); false when nothing was saved, and always without a saver.
using TGameSaver = bool (*)(const std::string& fileName);
void Game_SetSaver(TGameSaver saver);
bool Game_SaveNow(const std::string& fileName);

// Back to the state before any game was loaded (for tests and restarts of the runner):
// a fresh run state; the saver stays installed.
void RunState_Reset();
