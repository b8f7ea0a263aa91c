/*
 * Decodes a Photoshop file's flattened picture from memory into 8-bit b, g, r, a pixels.
 * Image_DecodePsd reads the header into an RPsd, steps over three length-prefixed sections with
 * one running position, keeping only the palette, and has ReadPlanes gather the needed channels as
 * consecutive planes. ToPixels then interleaves those planes according to the colour mode. The
 * caller's image is replaced only after every step has succeeded.
 */
#include <algorithm>
#include <array>

#include "platform/Image.h"

// The merged image of a Photoshop file: the flattened picture stored after the layers.
// Bitmap, grey, duotone, indexed, RGB and CMYK documents of 1, 8 and 16 bits, raw or
// PackBits-compressed. The first extra channel is the merged transparency; Photoshop
// stores the colours matted against white there, which is undone.

namespace platform {
namespace {

uint16_t BigU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t BigU32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

enum : int { kBitmap = 0, kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4, kDuotone = 8 };

// Width and height are 64-bit so that the header's full unsigned 32-bit range fits without turning
// negative before it is checked.
struct RPsd {
    int channels = 0;
    int64_t width = 0;
    int64_t height = 0;
    int depth = 0;
    int mode = 0;
    std::array<std::array<uint8_t, 3>, 256> palette{};  // r, g, b
};

// Skips one section that starts with its 32-bit length.
bool SkipSection(const uint8_t* data, size_t size, size_t& pos, const uint8_t** start = nullptr,
                 uint32_t* length = nullptr)
{
    // The caller starts pos at 26 with at least 26 bytes, and a section moves it by no more than
    // what is left, so size - pos cannot wrap.
    if (size - pos < 4)
        return false;
    const uint32_t n = BigU32(data + pos);
    pos += 4;
    if (n > size - pos)
        return false;
    if (start)
        *start = data + pos;
    if (length)
        *length = n;
    pos += n;
    return true;
}

// The colour channels each mode needs before the transparency channel.
int ColorChannels(int mode) { return mode == kRgb ? 3 : mode == kCmyk ? 4 : 1; }

// Lets through only the mode and depth pairs ToPixels can convert: RGB at 16 bits passes, indexed
// at 16 bits does not. ColorChannels answers 1 for an unknown mode, so the default case is what
// turns such a mode away.
bool ValidHeader(const RPsd& p)
{
    if (p.channels < ColorChannels(p.mode) || p.channels > 56)
        return false;
    switch (p.mode) {
    case kBitmap: return p.depth == 1;
    case kGrey:
    case kDuotone:
    case kIndexed:
    case kRgb:
    case kCmyk: return p.depth == 8 || (p.depth == 16 && p.mode != kIndexed);
    default: return false;
    }
}

// PackBits: n in 0..127 copies n + 1 bytes, n in -127..-1 repeats the next byte 1 - n
// times, -128 does nothing.
bool UnpackRow(const uint8_t* src, size_t n, uint8_t* out, size_t want)
{
    // Stops once want bytes are out and ignores the rest of the source. For want = 6, the bytes FE
    // 07 02 01 02 03 give 7 7 7 (FE is -2, so three copies), then 1 2 3.
    size_t i = 0, done = 0;
    while (done < want) {
        if (i >= n)
            return false;
        const int8_t c = static_cast<int8_t>(src[i++]);
        if (c >= 0) {
            const size_t k = size_t(c) + 1;
            if (k > n - i || k > want - done)
                return false;
            std::copy(src + i, src + i + k, out + done);
            i += k;
            done += k;
        } else if (c != -128) {
            const size_t k = size_t(1 - c);
            if (i >= n || k > want - done)
                return false;
            std::fill(out + done, out + done + k, src[i++]);
            done += k;
        }
    }
    return true;
}

// The stored planes of the channels used, each height rows of rowBytes.
bool ReadPlanes(const uint8_t* data, size_t size, size_t pos, const RPsd& p, int used, size_t rowBytes,
                std::vector<uint8_t>& planes)
{
    if (size - pos < 2)
        return false;
    const int compression = BigU16(data + pos);
    pos += 2;
    // The table of row lengths covers all stored channels, even unused ones, so it is sized by
    // channels while the output is sized by used.
    const size_t rows = size_t(p.height) * size_t(p.channels);
    planes.assign(rowBytes * size_t(p.height) * size_t(used), 0);
    if (compression == 0) {
        if (rowBytes * size_t(p.height) * size_t(used) > size - pos)
            return false;
        std::copy(data + pos, data + pos + planes.size(), planes.begin());
        return true;
    }
    if (compression != 1 || rows * 2 > size - pos)
        return false;
    const uint8_t* counts = data + pos;
    pos += rows * 2;
    // Rows are stored channel by channel with the used channels first, so the loop can end before
    // the rest.
    for (size_t r = 0; r < size_t(p.height) * size_t(used); ++r) {
        const size_t n = BigU16(counts + r * 2);
        if (n > size - pos || !UnpackRow(data + pos, n, planes.data() + r * rowBytes, rowBytes))
            return false;
        pos += n;
    }
    return true;
}

// Solves stored = (c * a + 255 * (255 - a)) / 255 for c. With stored 191 and a 128: 64 * 255 + 64
// = 16384, divided by 128 is 128, so c = 127. A stored value darker than the matte allows would
// fall below 0, hence the clamp; a = 0 must not reach the division.
uint8_t Unmatte(uint8_t stored, uint8_t a)
{
    if (a == 255)
        return stored;
    if (a == 0)
        return 0;
    const int c = 255 - ((255 - stored) * 255 + a / 2) / a;
    return static_cast<uint8_t>(std::clamp(c, 0, 255));
}

void ToPixels(const RPsd& p, const std::vector<uint8_t>& planes, size_t rowBytes, bool alpha, Image& out)
{
    const size_t plane = rowBytes * size_t(p.height);
    const size_t sample = p.depth == 16 ? 2 : 1;  // a 16-bit sample keeps its high byte
    auto at = [&](int ch, size_t x, size_t y) { return planes[size_t(ch) * plane + y * rowBytes + x * sample]; };
    const int alphaChannel = ColorChannels(p.mode);
    for (size_t y = 0; y < size_t(p.height); ++y)
        for (size_t x = 0; x < size_t(p.width); ++x) {
            uint8_t r, g, b;
            if (p.mode == kBitmap) {
                // The leftmost pixel is the highest bit, and a set bit is black: x = 10 reads bit
                // 5 of byte 1.
                const bool black = (planes[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
                r = g = b = black ? 0 : 255;
            } else if (p.mode == kIndexed) {
                const auto& c = p.palette[at(0, x, y)];
                r = c[0], g = c[1], b = c[2];
            } else if (p.mode == kRgb) {
                r = at(0, x, y), g = at(1, x, y), b = at(2, x, y);
            } else if (p.mode == kCmyk) {
                // Stored as 255 minus the ink.
                const int k = at(3, x, y);
                // On inverted values multiplying by k darkens: 200 with k = 128 gives 200 * 128 /
                // 255 = 100.
                r = uint8_t(at(0, x, y) * k / 255);
                g = uint8_t(at(1, x, y) * k / 255);
                b = uint8_t(at(2, x, y) * k / 255);
            } else {
                r = g = b = at(0, x, y);
            }
            uint8_t* d = out.bgra.data() + (y * size_t(p.width) + x) * 4;
            const uint8_t a = alpha ? at(alphaChannel, x, y) : 255;
            d[0] = alpha ? Unmatte(b, a) : b;
            d[1] = alpha ? Unmatte(g, a) : g;
            d[2] = alpha ? Unmatte(r, a) : r;
            d[3] = a;
        }
}

}  // namespace

bool Image_DecodePsd(const uint8_t* data, size_t size, Image& out)
{
    if (!data || size < 26 || BigU32(data) != 0x38425053u || BigU16(data + 4) != 1)  // "8BPS", version 1
        return false;
    RPsd p;
    p.channels = BigU16(data + 12);
    p.height = BigU32(data + 14);
    p.width = BigU32(data + 18);
    p.depth = BigU16(data + 22);
    p.mode = BigU16(data + 24);
    if (!ValidHeader(p))
        return false;
    size_t pos = 26;
    const uint8_t* colorData = nullptr;
    uint32_t colorLength = 0;
    if (!SkipSection(data, size, pos, &colorData, &colorLength) || !SkipSection(data, size, pos) ||
        !SkipSection(data, size, pos))
        return false;
    // The palette holds 256 reds, then 256 greens, then 256 blues, hence 768 bytes.
    if (p.mode == kIndexed) {
        if (colorLength < 768)
            return false;
        for (int i = 0; i < 256; ++i)
            p.palette[size_t(i)] = {colorData[i], colorData[256 + i], colorData[512 + i]};
    }
    // A bitmap gets no alpha, as its samples are single bits and ToPixels fetches alpha as whole
    // bytes.
    const bool alpha = p.mode != kBitmap && p.channels > ColorChannels(p.mode);
    const int used = ColorChannels(p.mode) + (alpha ? 1 : 0);
    // Rounds up to whole bytes, which matters for 1-bit rows: 10 pixels take (10 + 7) / 8 = 2
    // bytes.
    const size_t rowBytes = (size_t(p.width) * size_t(p.depth) + 7) / 8;
    // PackBits turns two bytes into at most 128: data that cannot hold the planes fails
    // before anything is allocated.
    if (p.width > kImageMaxPixels || p.height > kImageMaxPixels ||
        uint64_t(rowBytes) * uint64_t(p.height) * uint64_t(used) > uint64_t(size - pos) * 64)
        return false;
    Image image;
    if (!Image_Allocate(image, p.width, p.height))
        return false;
    std::vector<uint8_t> planes;
    if (!ReadPlanes(data, size, pos, p, used, rowBytes, planes))
        return false;
    ToPixels(p, planes, rowBytes, alpha, image);
    image.hasAlpha = alpha;
    out = std::move(image);
    return true;
}

}  // namespace platform
