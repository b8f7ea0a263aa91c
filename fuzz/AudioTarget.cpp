// Sound data as it comes in the game data or from a file a game adds: RIFF WAVE and
// standard MIDI bytes are checked and taken as a clip; anything else is refused.
#include "fuzz/FuzzSupport.h"
#include "platform/Audio.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bvfuzz::StartUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int clip = platform::AudioClip_LoadMemory(data, size);
    if (clip >= 0)
        platform::AudioClip_Free(clip);
    return 0;
}
