#pragma once
// The calls of the picture codecs' module: PNG, JPEG, GIF and TIFF on their libraries,
// loaded the first time a picture of one of those formats is decoded.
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
};

}  // namespace platform
