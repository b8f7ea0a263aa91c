#pragma once
// The calls of the picture codecs' module: PNG, JPEG, GIF and TIFF on their libraries,
// loaded the first time a picture of one of those formats is decoded or a PNG is written.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Image.h"

namespace platform {

struct RCodecCalls {
    bool (*decodePng)(const uint8_t* data, size_t size, Image& out);
    bool (*decodeJpeg)(const uint8_t* data, size_t size, Image& out);
    bool (*decodeTiff)(const uint8_t* data, size_t size, Image& out);
    bool (*decodeGif)(const uint8_t* data, size_t size, GifFile& out);
    bool (*encodePng)(const uint8_t* bgra, int width, int height, std::vector<uint8_t>& out);
};

}  // namespace platform
