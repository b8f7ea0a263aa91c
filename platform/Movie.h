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
    // Decodes the next picture as far as the format needs, without making an image of it:
    // its time from the start and the time its showing ends (when the next is due), in
    // microseconds; false at the end of the stream or where the data is damaged. A picture
    // whose time has passed is skipped by advancing again.
    [[nodiscard]] virtual bool Advance(int64_t& timeUs, int64_t& endUs) = 0;
    // The picture the last Advance decoded (opaque, bgra); false when there is none or it
    // cannot be converted.
    [[nodiscard]] virtual bool TakePicture(Image& frame) = 0;
    // The next picture and its time: Advance, then TakePicture.
    [[nodiscard]] bool NextFrame(Image& frame, int64_t& timeUs)
    {
        int64_t endUs = 0;
        return Advance(timeUs, endUs) && TakePicture(frame);
    }
    // Back to the first picture; false when the stream cannot go back.
    [[nodiscard]] virtual bool Rewind() = 0;
    // The sound track as a RIFF WAVE file (16-bit stereo at the output rate), at most
    // `maxSeconds` long; empty when there is none.
    virtual std::vector<uint8_t> SoundTrack(int maxSeconds) = 0;
};

}  // namespace platform
