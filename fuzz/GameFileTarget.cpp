// The whole game file: the runner's bytes, the appended scrambled data and the trailer
// that finds it, read as the runner reads its own executable.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "runner/GameData.h"

static void GameFileTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int GameFileTarget_TestOneInput(const uint8_t* data, size_t size)
{
    (void)Runner_LoadGameBytes(std::vector<uint8_t>(data, data + size));
    bvfuzz::ResetGame();
    return 0;
}

BV_FUZZ_TARGET(game_file, GameFileTarget_Initialise, GameFileTarget_TestOneInput);
