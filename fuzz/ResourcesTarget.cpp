// The resources block once unscrambled and checked: the game's identity and every
// resource section in its order.
#include "fuzz/FuzzSupport.h"
#include "runner/GameData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bvfuzz::StartUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CStream stream(data, size);
    bvfuzz::ReadGuarded([&] { (void)Runner_ReadResources(stream); });
    bvfuzz::ResetGame();
    return 0;
}
