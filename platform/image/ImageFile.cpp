/*
 * Turns picture files into pixels: the extension of the name picks a format, the whole file is
 * read into memory, and the decoder of that format fills an image. The contents play no part in
 * that choice, so a PNG named .bmp goes to the bitmap decoder and fails there. GIF has two ways
 * in: as a still picture flattened onto its screen, or with its frames kept apart.
 */
#include <algorithm>
#include <cctype>

#include "platform/Files.h"
#include "platform/Image.h"

namespace platform {
namespace {

struct RExtension {
    const char* ext;
    ImageFormat format;
};

const RExtension kExtensions[] = {
    {".bmp", ImageFormat::Bmp},   {".dib", ImageFormat::Bmp},  {".png", ImageFormat::Png},
    {".jpg", ImageFormat::Jpeg},  {".jpeg", ImageFormat::Jpeg}, {".jpe", ImageFormat::Jpeg},
    {".jfif", ImageFormat::Jpeg}, {".gif", ImageFormat::Gif},  {".tif", ImageFormat::Tiff},
    {".tiff", ImageFormat::Tiff}, {".tga", ImageFormat::Targa}, {".vda", ImageFormat::Targa},
    {".icb", ImageFormat::Targa}, {".vst", ImageFormat::Targa}, {".pcx", ImageFormat::Pcx},
    {".pcc", ImageFormat::Pcx},   {".psd", ImageFormat::Psd},  {".pdd", ImageFormat::Psd},
};

// The result keeps its dot, as the table's entries do: "Map.Old.JPG" gives ".jpg". A name without
// a dot gives an empty string, which matches no entry.
std::string LowerExtension(const std::string& fileName)
{
    const std::string name = Path_FileName(fileName);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = name.substr(dot);
    // tolower is undefined for negative values other than EOF, so each char passes as unsigned.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// A still GIF is its first image drawn on a transparent screen.
bool DecodeGifStill(const uint8_t* data, size_t size, Image& out)
{
    GifFile gif;
    if (!Image_DecodeGif(data, size, gif) || gif.frames.empty() || !Image_Allocate(out, gif.width, gif.height))
        return false;
    // Image_Allocate leaves the pixels opaque, so alpha has to be cleared too.
    std::fill(out.bgra.begin(), out.bgra.end(), 0);
    const GifFrame& f = gif.frames[0];
    for (int y = 0; y < f.image.height; ++y)
        for (int x = 0; x < f.image.width; ++x) {
            const int tx = f.left + x, ty = f.top + y;
            // A frame may reach past the screen; the part outside is dropped.
            if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height)
                continue;
            const uint8_t* s = f.image.bgra.data() + (size_t(y) * size_t(f.image.width) + size_t(x)) * 4;
            if (s[3] != 0)
                std::copy(s, s + 4, out.bgra.data() + (size_t(ty) * size_t(out.width) + size_t(tx)) * 4);
        }
    // Pixels the first frame leaves uncovered count as well: an opaque 8x8 frame on a 10x10 screen
    // leaves 36 of them at alpha 0.
    for (size_t i = 3; i < out.bgra.size() && !out.hasAlpha; i += 4)
        out.hasAlpha = out.bgra[i] != 255;
    return true;
}

}  // namespace

ImageFormat Image_FormatFromName(const std::string& fileName)
{
    const std::string ext = LowerExtension(fileName);
    for (const auto& e : kExtensions)
        if (ext == e.ext)
            return e.format;
    return ImageFormat::Unknown;
}

bool Image_Decode(ImageFormat format, const uint8_t* data, size_t size, Image& out)
{
    switch (format) {
    case ImageFormat::Bmp: return Image_DecodeBmp(data, size, out);
    case ImageFormat::Png: return Image_DecodePng(data, size, out);
    case ImageFormat::Jpeg: return Image_DecodeJpeg(data, size, out);
    case ImageFormat::Gif: return DecodeGifStill(data, size, out);
    case ImageFormat::Tiff: return Image_DecodeTiff(data, size, out);
    case ImageFormat::Targa: return Image_DecodeTarga(data, size, out);
    case ImageFormat::Pcx: return Image_DecodePcx(data, size, out);
    case ImageFormat::Psd: return Image_DecodePsd(data, size, out);
    case ImageFormat::Unknown: break;
    }
    return false;
}

bool Image_LoadFile(const std::string& fileName, Image& out)
{
    const ImageFormat format = Image_FormatFromName(fileName);
    std::vector<uint8_t> bytes;
    if (format == ImageFormat::Unknown || !File_ReadAll(fileName, bytes, kFileBoundPicture))
        return false;
    // Decoding into a local image leaves the caller's picture as it was on failure.
    Image image;
    if (!Image_Decode(format, bytes.data(), bytes.size(), image))
        return false;
    out = std::move(image);
    return true;
}

// The extension is not checked here; data that is not GIF fails in the decoder.
bool Image_LoadGifFile(const std::string& fileName, GifFile& out)
{
    std::vector<uint8_t> bytes;
    if (!File_ReadAll(fileName, bytes, kFileBoundPicture))
        return false;
    GifFile gif;
    if (!Image_DecodeGif(bytes.data(), bytes.size(), gif))
        return false;
    out = std::move(gif);
    return true;
}

}  // namespace platform
