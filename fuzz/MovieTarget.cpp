// A splash video, as a game names it: any bytes. Opened from memory through the decoder,
// a few pictures and a short stretch of the sound track are decoded; whatever the bytes,
// each picture has the size the stream declared.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/Movie.h"

static int MovieTarget_TestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<platform::Movie> movie = platform::Movie::OpenMemory(std::vector<uint8_t>(data, data + size));
    if (!movie)
        return 0;
    platform::Image frame;
    int64_t time = 0;
    for (int k = 0; k < 8 && movie->NextFrame(frame, time); ++k) {
        if (frame.width != movie->Width() || frame.height != movie->Height() ||
            frame.bgra.size() != size_t(frame.width) * size_t(frame.height) * 4 || time < 0) {
            std::fprintf(stderr, "a picture does not match its stream\n");
            std::abort();
        }
    }
    if (movie->Rewind())
        (void)movie->NextFrame(frame, time);
    const std::vector<uint8_t> wave = movie->SoundTrack(1);
    if (!wave.empty() && wave.size() > 44 + 44100 * 4 + 8192) {
        std::fprintf(stderr, "the sound track is longer than asked\n");
        std::abort();
    }
    return 0;
}

BV_FUZZ_TARGET(movie, nullptr, MovieTarget_TestOneInput);
