// The resources block once unscrambled and checked: the game's identity and every
// resource section in its order.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "runner/GameData.h"

static void ResourcesTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int ResourcesTarget_TestOneInput(const uint8_t* data, size_t size)
{
    CStream stream(data, size);
    bvfuzz::ReadGuarded([&] { (void)Runner_ReadResources(stream); });
    bvfuzz::ResetGame();
    return 0;
}

BV_FUZZ_TARGET(resources, ResourcesTarget_Initialise, ResourcesTarget_TestOneInput);
