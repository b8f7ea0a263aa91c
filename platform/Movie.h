#pragma once
// Videos of splash screens: a file (or bytes) opened, its pictures decoded one after the
// other in display order, and its sound track decoded whole for the audio layer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace platform {

class Movie {
public:
    // Null when the data holds no video stream that decodes.
    static std::unique_ptr<Movie> OpenFile(const std::string& path);
    static std::unique_ptr<Movie> OpenMemory(std::vector<uint8_t> bytes);
    virtual ~Movie() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The next picture (opaque, bgra) and its time from the start in microseconds;
    // false at the end of the stream or where the data is damaged.
    [[nodiscard]] virtual bool NextFrame(Image& frame, int64_t& timeUs) = 0;
    // Back to the first picture; false when the stream cannot go back.
    [[nodiscard]] virtual bool Rewind() = 0;
    // The sound track as a RIFF WAVE file (16-bit stereo at the output rate), at most
    // `maxSeconds` long; empty when there is none.
    virtual std::vector<uint8_t> SoundTrack(int maxSeconds) = 0;
};

}  // namespace platform
