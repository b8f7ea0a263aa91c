#pragma once
// Short videos for tests and fuzz seeds: each frame one colour, encoded with MPEG-4 in
// an AVI file, optionally with a sound track of a steady tone.
#include <cstdint>
#include <string>
#include <vector>

struct RMovieRecipe {
    int width = 64, height = 48;
    int framesPerSecond = 10;
    std::vector<int32_t> colors;  // one per frame, red in the low byte
    bool sound = false;           // a 440 Hz tone as long as the pictures
};

// False when the encoder or the file could not be made.
[[nodiscard]] bool Movie_Write(const std::string& path, const RMovieRecipe& recipe);
