// The game data once unscrambled: the two leading Integers, the header, the settings,
// the library and the scrambled resources block with its check value. Damage here is
// not spread by the scrambling of the whole file, so it reaches these readers.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "runner/GameData.h"

static void GameDataTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int GameDataTarget_TestOneInput(const uint8_t* data, size_t size)
{
    CStream stream(data, size);
    bvfuzz::ReadGuarded([&] {
        stream.ReadInteger();
        stream.ReadInteger();
        (void)Runner_ReadGameHeader(stream);
    });
    bvfuzz::ResetGame();
    return 0;
}

BV_FUZZ_TARGET(game_data, GameDataTarget_Initialise, GameDataTarget_TestOneInput);
