#pragma once
// Reads a PNG file back for the checks of written screenshots.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bvtest {

struct PngPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    // 0xAARRGGBB of one pixel.
    uint32_t At(int x, int y) const
    {
        const uint8_t* p = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

// False when the file is not a valid PNG.
inline bool Png_Read(const std::string& path, PngPixels& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.bgra.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, out.bgra.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace bvtest
