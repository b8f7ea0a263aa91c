// The whole game file: the runner's bytes, the appended scrambled data and the trailer
// that finds it, read as the runner reads its own executable.
#include "fuzz/FuzzSupport.h"
#include "runner/GameData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bvfuzz::StartUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)Runner_LoadGameBytes(std::vector<uint8_t>(data, data + size));
    bvfuzz::ResetGame();
    return 0;
}
