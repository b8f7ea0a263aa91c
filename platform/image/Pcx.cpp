/*
 * Decodes a PCX file in steps: the header gives the layout and the window, the palette is read and
 * its place cut off the data, then the lines are unpacked in one go and turned into BGRA pixels.
 * The layout and the amount of data are checked before the buffers are allocated, and the pixel
 * loop relies on that when it indexes lines and palette. The caller's image is replaced on success
 * alone.
 */
#include <array>

#include "platform/Image.h"

// PCX files: 1, 2, 4 and 8 bits per plane, one to four planes (monochrome, EGA planar,
// packed 16 colour, 256 colour with the palette at the end, 24-bit and 32-bit planes).

namespace platform {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr size_t kHeaderSize = 128;
constexpr size_t kEndPaletteSize = 769;  // marker 0x0C and 256 RGB entries

using RPalette = std::array<std::array<uint8_t, 3>, 256>;  // r, g, b

// With rle, a byte with both top bits set holds a count in its low six bits, and the next byte is
// the value: C5 07 gives five times 07. Runs may cross lines and planes, as the buffer is filled
// as one stream; what the last run has left over is dropped.
bool Unpack(const uint8_t* data, size_t end, size_t pos, bool rle, std::vector<uint8_t>& out)
{
    size_t done = 0;
    while (done < out.size()) {
        if (pos >= end)
            return false;
        uint8_t b = data[pos++];
        size_t n = 1;
        if (rle && (b & 0xC0) == 0xC0) {
            if (pos >= end)
                return false;
            n = b & 0x3F;
            b = data[pos++];
        }
        for (size_t i = 0; i < n && done < out.size(); ++i)
            out[done++] = b;
    }
    return true;
}

// False when a file of version 5 lacks the 256-colour palette it must end with.
bool ReadPalette(const uint8_t* data, size_t size, int bits, int planes, RPalette& pal, size_t& dataEnd)
{
    for (auto& c : pal)
        c = {0, 0, 0};
    if (bits == 8 && planes == 1) {
        if (size >= kHeaderSize + kEndPaletteSize && data[size - kEndPaletteSize] == 0x0C) {
            const uint8_t* p = data + size - kEndPaletteSize + 1;
            for (int i = 0; i < 256; ++i)
                pal[i] = {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]};
            // Pixel data must stop before the palette, or its entries could be unpacked as pixels.
            dataEnd = size - kEndPaletteSize;
        } else {
            if (data[1] >= 5)
                return false;
            // Older files have no palette: grey levels.
            for (int i = 0; i < 256; ++i)
                pal[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
        }
        return true;
    }
    // Two-colour files ignore the header's palette: index 0 stays black and 1 is white.
    if (bits == 1 && planes == 1) {
        pal[1] = {255, 255, 255};
        return true;
    }
    for (int i = 0; i < 16; ++i)
        pal[i] = {data[16 + i * 3], data[17 + i * 3], data[18 + i * 3]};
    return true;
}

bool ValidLayout(int bits, int planes)
{
    if (bits == 8)
        return planes == 1 || planes == 3 || planes == 4;
    if (bits == 1)
        return planes >= 1 && planes <= 4;
    return (bits == 2 || bits == 4) && planes == 1;
}

}  // namespace

bool Image_DecodePcx(const uint8_t* data, size_t size, Image& out)
{
    if (!data || size < kHeaderSize || data[0] != 0x0A || data[2] > 1)
        return false;
    const int bits = data[3], planes = data[65];
    // Both corners belong to the window: 0 to 319 is 320 pixels.
    const int64_t w = int64_t(U16(data + 8)) - U16(data + 4) + 1;
    const int64_t h = int64_t(U16(data + 10)) - U16(data + 6) + 1;
    const size_t bpl = U16(data + 66);
    // A line may be padded beyond the width but not fall short of it: at 4 bits, 321 pixels need
    // 161 bytes.
    if (!ValidLayout(bits, planes) || bpl * 8 < size_t(w > 0 ? w : 0) * size_t(bits))
        return false;
    RPalette pal;
    size_t dataEnd = size;
    if (!ReadPalette(data, size, bits, planes, pal, dataEnd))
        return false;
    const size_t lineBytes = bpl * size_t(planes);
    // A run of two bytes gives at most 63.
    if (h <= 0 || uint64_t(lineBytes) * uint64_t(h) > uint64_t(dataEnd - kHeaderSize) * 32)
        return false;
    Image image;
    if (!Image_Allocate(image, w, h))
        return false;
    std::vector<uint8_t> lines(lineBytes * size_t(h));
    if (!Unpack(data, dataEnd, kHeaderSize, data[2] == 1, lines))
        return false;
    bool anyAlpha = false;
    for (int64_t y = 0; y < h; ++y) {
        const uint8_t* line = lines.data() + size_t(y) * lineBytes;
        for (int64_t x = 0; x < w; ++x) {
            uint8_t* p = image.bgra.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            if (bits == 8 && planes >= 3) {
                p[2] = line[size_t(x)];
                p[1] = line[bpl + size_t(x)];
                p[0] = line[2 * bpl + size_t(x)];
                if (planes == 4) {
                    p[3] = line[3 * bpl + size_t(x)];
                    anyAlpha |= p[3] != 0;
                }
                continue;
            }
            int index = 0;
            if (bits == 1) {
                // Plane k supplies bit k of the index: planes holding 1, 0, 1, 1 give 1 + 4 + 8 =
                // 13.
                for (int k = 0; k < planes; ++k)
                    index |= ((line[size_t(k) * bpl + size_t(x / 8)] >> (7 - x % 8)) & 1) << k;
            } else {
                const int64_t bit = x * bits;
                index = (line[size_t(bit / 8)] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            }
            p[2] = pal[size_t(index)][0];
            p[1] = pal[size_t(index)][1];
            p[0] = pal[size_t(index)][2];
        }
    }
    image.hasAlpha = anyAlpha;
    // A fourth plane of zeros is taken as unused, so the picture becomes opaque instead of
    // invisible.
    if (planes == 4 && bits == 8 && !anyAlpha)
        for (size_t i = 3; i < image.bgra.size(); i += 4)
            image.bgra[i] = 255;
    out = std::move(image);
    return true;
}

}  // namespace platform
