/*
 * Sizes a picture's pixel buffer at four bytes a pixel and starts it as opaque black.
 */
#include "platform/Image.h"

namespace platform {

bool Image_Allocate(Image& image, int64_t width, int64_t height)
{
    // Bounding each side first keeps huge values out of the multiplication.
    if (width <= 0 || height <= 0 || width > kImageMaxPixels || height > kImageMaxPixels ||
        width * height > kImageMaxPixels)
        return false;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.hasAlpha = false;
    image.bgra.assign(size_t(width * height) * 4, 0);
    for (size_t i = 3; i < image.bgra.size(); i += 4)
        image.bgra[i] = 255;
    return true;
}

}  // namespace platform
