// Sound data as it comes in the game data or from a file a game adds: RIFF WAVE and
// standard MIDI bytes are checked and taken as a clip; anything else is refused.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Audio.h"

static void AudioTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int AudioTarget_TestOneInput(const uint8_t* data, size_t size)
{
    const int clip = platform::AudioClip_LoadMemory(data, size);
    if (clip >= 0)
        platform::AudioClip_Free(clip);
    return 0;
}

BV_FUZZ_TARGET(audio, AudioTarget_Initialise, AudioTarget_TestOneInput);
