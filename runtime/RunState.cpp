/*
 * Holds the state shared by the whole run; the reset repeats the starting values below, so a
 * changed default must be changed in both places.
 */
#include "runtime/RunState.h"

int32_t Run_GameId = 0;
std::array<uint8_t, 16> Run_GameGuid{};
bool Run_DebugMode = false;
bool Run_Running = false;
bool Run_Paused = false;
int32_t Run_LastInstanceId = 100000;
int32_t Run_LastTileId = 10000000;

void RunState_Reset()
{
    Run_GameId = 0;
    Run_GameGuid = {};
    Run_DebugMode = false;
    Run_Running = false;
    Run_Paused = false;
    Run_LastInstanceId = 100000;
    Run_LastTileId = 10000000;
}
