#pragma once
// Decoded pictures as the layers above receive them: 32-bit pixels, bytes b, g, r, a,
// rows from the top with no gap between them. Every decoder checks what it reads and
// returns false for damaged, truncated or unknown data; none of them throws.
#include <cstddef>
#include <cstdint>
#include <string>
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

// The picture formats read by file extension.
enum class ImageFormat { Unknown, Bmp, Png, Jpeg, Gif, Tiff, Targa, Pcx, Psd };

// By the extension of the name, compared without case (".jpg", ".jpeg", ".jpe" and
// ".jfif" are JPEG, ".tif" and ".tiff" TIFF, ".tga" Targa, ...).
ImageFormat Image_FormatFromName(const std::string& fileName);
// The decoder of a format; Unknown decodes nothing.
[[nodiscard]] bool Image_Decode(ImageFormat format, const uint8_t* data, size_t size, Image& out);
// Reads and decodes a file by its extension. A GIF gives its first frame.
[[nodiscard]] bool Image_LoadFile(const std::string& fileName, Image& out);

// Windows bitmap files: 1, 4, 8, 16, 24 and 32 bits, RLE4 and RLE8, bit fields, rows
// stored from the top or the bottom, the old core header and the info headers up to V5.
[[nodiscard]] bool Image_DecodeBmp(const uint8_t* data, size_t size, Image& out);
// A 32-bit bottom-up bitmap file with a plain info header.
std::vector<uint8_t> Image_EncodeBmp(const Image& image);

[[nodiscard]] bool Image_DecodePng(const uint8_t* data, size_t size, Image& out);
// A PNG file of the pixels (`width` * `height`, bytes b, g, r, a, rows from the top) as
// 8-bit RGBA without interlace: every row filtered with none, all of them in one IDAT
// chunk holding one zlib stream at the default level. False for no pixels (PNG has no
// empty picture, errno EINVAL) or when the encoder fails (ENOMEM); `out` is then empty.
// Written by the program itself: it needs no module.
[[nodiscard]] bool Image_EncodePng(const uint8_t* bgra, int width, int height, std::vector<uint8_t>& out);
[[nodiscard]] bool Image_DecodeJpeg(const uint8_t* data, size_t size, Image& out);
[[nodiscard]] bool Image_DecodeTiff(const uint8_t* data, size_t size, Image& out);
[[nodiscard]] bool Image_DecodeTarga(const uint8_t* data, size_t size, Image& out);
[[nodiscard]] bool Image_DecodePcx(const uint8_t* data, size_t size, Image& out);
// The merged (flattened) image of a Photoshop file.
[[nodiscard]] bool Image_DecodePsd(const uint8_t* data, size_t size, Image& out);

// One image of a GIF file, in its own rectangle of the logical screen. Its pixels carry
// the palette colour everywhere; pixels of the transparent colour have alpha 0, all
// others 255, so it can be drawn with its transparency (skip alpha 0) or without it
// (take every pixel as opaque).
struct GifFrame {
    int left = 0;
    int top = 0;
    Image image;
    bool transparent = false;  // the image has a transparent colour
    int disposal = 0;          // 0 unspecified, 1 keep, 2 restore background, 3 restore previous
    int delay = 0;             // hundredths of a second
};

struct GifFile {
    int width = 0;   // the logical screen
    int height = 0;
    std::vector<GifFrame> frames;
};

[[nodiscard]] bool Image_DecodeGif(const uint8_t* data, size_t size, GifFile& out);
[[nodiscard]] bool Image_LoadGifFile(const std::string& fileName, GifFile& out);

// The largest picture any decoder accepts, in pixels; it bounds what a damaged header
// can make us allocate.
constexpr int64_t kImageMaxPixels = int64_t(1) << 26;
// The most all the frames of one animated picture may take together, in bytes, each
// frame counted as large as the picture's screen; a larger picture is refused before
// any frame is made.
constexpr int64_t kImageMaxFramesBytes = int64_t(1) << 30;
// Sets the size and allocates the pixels (alpha 255); false beyond the limit.
[[nodiscard]] bool Image_Allocate(Image& image, int64_t width, int64_t height);

}  // namespace platform
