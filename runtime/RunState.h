#pragma once
// Run state that every subsystem reads: the game's identity and the flags of the run.
#include <array>
#include <cstdint>

extern int32_t Run_GameId;
extern std::array<uint8_t, 16> Run_GameGuid;
extern bool Run_DebugMode;
extern bool Run_Running;
extern bool Run_Paused;
extern int32_t Run_LastInstanceId;
extern int32_t Run_LastTileId;

// Back to the state before any game was loaded (for tests and restarts of the runner).
void RunState_Reset();
