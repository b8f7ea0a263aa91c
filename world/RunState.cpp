/*
 * Ending or restarting only sets a pending code, the later request replacing the earlier; saving
 * runs at once.
 */
#include "world/RunState.h"

// Assigned in place, so the references bound to its members stay valid.
void RunState_Reset() { g_runState = RRunState(); }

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
    // Tested before adding, so INT32_MAX goes to `first` without signed overflow.
    last = last >= INT32_MAX || last < first ? first : last + 1;
    return last;
}
}  // namespace

int32_t Run_NextInstanceId() { return NextId(Run_LastInstanceId, kFirstInstanceId); }
int32_t Run_NextTileId() { return NextId(Run_LastTileId, kFirstTileId); }
