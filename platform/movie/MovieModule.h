#pragma once
// The calls of the video module (FFmpeg's decoders), loaded on the first video.
#include "platform/Module.h"
#include "platform/Movie.h"

namespace platform {

struct RMovieCalls {
    std::unique_ptr<Movie> (*openFile)(const std::string& path);
    std::unique_ptr<Movie> (*openMemory)(std::vector<uint8_t> bytes);
};

}  // namespace platform
