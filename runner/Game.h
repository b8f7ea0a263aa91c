#pragma once
// The game's run: its start and finish, the timed main loop with its wait between
// steps, the step with its event phases in their fixed order, the control codes acted
// on between steps, the function keys, and the hooks the debugger pauses and single-
// steps the game with.
#include <cstdint>

#include "world/RunState.h"

// No limit on the loop's iterations.
constexpr int32_t kLoopUnlimited = -1;

// Starts a game when none runs, then plays it until it ends (and finishes it) or the
// loop is paused. A limit of iterations leaves the loop like a pause: the game stays as
// it is and a later call goes on with it (tests and benchmarks drive the game so).
// Removes and dispatches every waiting window message: the loop's pump, beside the loop.
void Runner_HandleMessages();
void Game_Run(int32_t maxIterations = kLoopUnlimited);
// Event lists, globals, score and lives, the random seed, the library initialisation
// code, the room states, then the first room of the room order.
void Game_Start();
// The room left with the game end event; every kept room state freed; no room.
void Game_Finish();
void Game_MainLoop(int32_t maxIterations = kLoopUnlimited);
// One iteration without the timing (while paused).
void Game_LoopOnce();
void Game_Step();
void Game_HandleFunctionKeys();

// Game_End and Game_Restart, which game code asks for too, are the world's run state.
void Game_Pause();
void Game_StepPaused();
void Game_Stop();
// Loads the saved game named by Run_LoadFileName; false when nothing was loaded.
bool Game_LoadPending();

// Whether the game window is the active window; the step freezes or drops the input
// by it. The window's focus events keep it, tests set it.
void Game_SetWindowActive(bool active);
[[nodiscard]] bool Game_WindowActive();

// Called for every frame the loop ends and presents, just before it is presented, so
// that the picture can be read back (tests). Called without a graphics device as well.
using TFramePresentHook = void (*)();
void Game_SetFramePresentHook(TFramePresentHook hook);

// The loop's state back to the start of the program (tests).
void Game_Reset();

// The library initialisation code that does not compile, as the player sees it.
inline constexpr const char* kErrorLibraryInitCompile = "COMPILATION ERROR in library initialization code";
inline constexpr const char* kErrorLibraryInitRun = "EXECUTION ERROR in library initialization code";
