// Every picture decoder, as the packer and the game's file functions hand them files:
// the first byte picks the format, the rest is the file. A decoded picture must be as
// large as it says.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Image.h"

namespace {

void CheckSize(const platform::Image& image)
{
    if (image.width < 0 || image.height < 0 ||
        image.bgra.size() != size_t(image.width) * size_t(image.height) * 4) {
        std::fprintf(stderr, "a decoded picture's pixels do not match its size\n");
        std::abort();
    }
}

}  // namespace

static void ImageTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int ImageTarget_TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    using K = bvfuzz::ImageKind;
    const auto kind = static_cast<K>(data[0] % static_cast<uint8_t>(K::Count));
    const uint8_t* file = data + 1;
    const size_t n = size - 1;
    platform::Image image;
    bool ok = false;
    switch (kind) {
    case K::Bmp: ok = platform::Image_DecodeBmp(file, n, image); break;
    case K::Png: ok = platform::Image_DecodePng(file, n, image); break;
    case K::Jpeg: ok = platform::Image_DecodeJpeg(file, n, image); break;
    case K::Tiff: ok = platform::Image_DecodeTiff(file, n, image); break;
    case K::Targa: ok = platform::Image_DecodeTarga(file, n, image); break;
    case K::Pcx: ok = platform::Image_DecodePcx(file, n, image); break;
    case K::Psd: ok = platform::Image_DecodePsd(file, n, image); break;
    case K::Gif: {
        platform::GifFile gif;
        if (platform::Image_DecodeGif(file, n, gif))
            for (const platform::GifFrame& frame : gif.frames)
                CheckSize(frame.image);
        break;
    }
    case K::Count: break;
    }
    if (ok)
        CheckSize(image);
    return 0;
}

BV_FUZZ_TARGET(image, ImageTarget_Initialise, ImageTarget_TestOneInput);
