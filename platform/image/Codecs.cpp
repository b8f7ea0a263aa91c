// PNG, JPEG, GIF and TIFF are decoded by the codecs' module, loaded on the first such
// picture, so that a game that shows none loads none of their libraries. Without the
// module these formats decode to nothing, as damaged data would. PNG is written without it
// (PngEncode.cpp).
#include "platform/image/CodecModule.h"
#include "platform/Module.h"

namespace platform {
namespace {

const RCodecCalls* Codecs() { return static_cast<const RCodecCalls*>(Module_Calls("codecs")); }

}  // namespace

bool Image_DecodePng(const uint8_t* data, size_t size, Image& out)
{
    const RCodecCalls* calls = Codecs();
    return calls && calls->decodePng(data, size, out);
}

bool Image_DecodeJpeg(const uint8_t* data, size_t size, Image& out)
{
    const RCodecCalls* calls = Codecs();
    return calls && calls->decodeJpeg(data, size, out);
}

bool Image_DecodeTiff(const uint8_t* data, size_t size, Image& out)
{
    const RCodecCalls* calls = Codecs();
    return calls && calls->decodeTiff(data, size, out);
}

bool Image_DecodeGif(const uint8_t* data, size_t size, GifFile& out)
{
    const RCodecCalls* calls = Codecs();
    return calls && calls->decodeGif(data, size, out);
}

}  // namespace platform
