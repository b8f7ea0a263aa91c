#pragma once
// Decoded pictures as the layers above receive them: 32-bit pixels, bytes b, g, r, a,
// rows from the top with no gap between them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;  // width * height * 4 bytes
    // True when the file carried real transparency (a 32-bit file with alpha, a PNG with
    // an alpha channel); a picture without it has every alpha at 255.
    bool hasAlpha = false;
};

// Windows bitmap files. The decoder accepts what the writer below produces and the
// common variants of the format; it returns false for anything damaged or unknown.
bool Image_DecodeBmp(const uint8_t* data, size_t size, Image& out);
// A 32-bit bottom-up bitmap file with a plain info header.
std::vector<uint8_t> Image_EncodeBmp(const Image& image);

}  // namespace platform
