#pragma once
// Short videos written with FFmpeg's encoders: MPEG-4 pictures, one key frame each, in an
// AVI file, with an optional sound track of 16-bit mono samples. Only the tools link it
// (test videos, fuzz seeds); the runner reads videos through its movie module
// (platform/Movie.h) and never links an encoder.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace platform {

struct MovieContent {
    int width = 64, height = 48;  // every picture's size
    int framesPerSecond = 10;
    std::vector<Image> frames;  // opaque pictures in display order
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // the sound track; none when empty
};

// False when an encoder or the file could not be made, or a picture is not of the size.
[[nodiscard]] bool Movie_Encode(const std::string& path, const MovieContent& content);

}  // namespace platform
