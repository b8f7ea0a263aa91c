#include <array>
#include <cstring>

#include "platform/Image.h"

// Windows bitmap files, read and written by our own code: the format is small, and its
// variants (depths, RLE, bit fields, row order, the old OS/2 core header) are all
// spelled out in the headers.

namespace platform {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
void Put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(x & 0xFF); v.push_back(x >> 8); }
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

// One channel of a bit-field pixel: where it sits and how wide it is.
struct RChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit RChannel(uint32_t m = 0) : mask(m)
    {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    // The channel scaled to 0..255.
    uint8_t Get(uint32_t px) const
    {
        if (!bits)
            return 0;
        uint64_t v = (px & mask) >> shift;
        if (bits > 8)
            return static_cast<uint8_t>(v >> (bits - 8));
        const uint64_t max = (uint64_t(1) << bits) - 1;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

struct RBmpHeader {
    int64_t width = 0;
    int64_t height = 0;  // always positive here
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kBiRgb;
    uint32_t colorsUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    size_t paletteAt = 0;
    int paletteEntrySize = 4;
    size_t pixelOffset = 0;
};

bool ReadHeader(const uint8_t* data, size_t size, RBmpHeader& h)
{
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        return false;
    h.pixelOffset = U32(data + 10);
    const uint32_t headerSize = U32(data + 14);
    if (headerSize < 12 || headerSize > size - 14)
        return false;
    const uint8_t* p = data + 14;
    if (headerSize < 40) {
        // The old core header: 16-bit sizes, 3-byte palette entries, rows from the bottom.
        if (headerSize != 12 && headerSize != 16)
            return false;
        h.width = U16(p + 4);
        h.height = U16(p + 6);
        h.bits = U16(p + 10);
        h.paletteEntrySize = headerSize == 12 ? 3 : 4;
        h.paletteAt = 14 + headerSize;
        return true;
    }
    const int32_t w = static_cast<int32_t>(U32(p + 4));
    const int32_t ht = static_cast<int32_t>(U32(p + 8));
    h.width = w;
    h.topDown = ht < 0;
    h.height = ht < 0 ? -int64_t(ht) : ht;
    h.bits = U16(p + 14);
    h.compression = U32(p + 16);
    h.colorsUsed = U32(p + 32);
    size_t after = 14 + size_t(headerSize);
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
        const size_t count = h.compression == kBiAlphaBitfields ? 4 : 3;
        if (headerSize >= 40 + 4 * count) {
            for (size_t i = 0; i < count; ++i)
                h.masks[i] = U32(p + 40 + 4 * i);
        } else {
            // A plain info header is followed by the masks.
            if (after + 4 * count > size)
                return false;
            for (size_t i = 0; i < count; ++i)
                h.masks[i] = U32(data + after + 4 * i);
            after += 4 * count;
        }
        if (headerSize >= 56)
            h.masks[3] = U32(p + 52);
    }
    h.paletteAt = after;
    return true;
}

using RPalette = std::array<uint32_t, 256>;  // b | g << 8 | r << 16, alpha added on use

void ReadPalette(const uint8_t* data, size_t size, const RBmpHeader& h, RPalette& pal)
{
    pal.fill(0);
    if (h.bits > 8)
        return;
    size_t count = h.colorsUsed ? h.colorsUsed : size_t(1) << h.bits;
    count = std::min<size_t>(count, 256);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = h.paletteAt + i * size_t(h.paletteEntrySize);
        if (at + 3 > size)
            break;
        pal[i] = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16);
    }
}

void PutColor(Image& out, int64_t x, int64_t y, uint32_t bgr, uint8_t alpha)
{
    uint8_t* d = out.bgra.data() + (size_t(y) * size_t(out.width) + size_t(x)) * 4;
    d[0] = uint8_t(bgr);
    d[1] = uint8_t(bgr >> 8);
    d[2] = uint8_t(bgr >> 16);
    d[3] = alpha;
}

// The index of pixel x in a packed row of 1, 2, 4 or 8 bits per pixel.
uint8_t PackedIndex(const uint8_t* row, int64_t x, int bits)
{
    const int64_t bit = x * bits;
    const int shift = 8 - bits - int(bit % 8);
    return static_cast<uint8_t>((row[bit / 8] >> shift) & ((1 << bits) - 1));
}

bool DecodeUncompressed(const uint8_t* data, size_t size, const RBmpHeader& h, const RPalette& pal, Image& out)
{
    const size_t stride = ((size_t(h.width) * size_t(h.bits) + 31) / 32) * 4;
    if (h.pixelOffset > size || stride * size_t(h.height) > size - h.pixelOffset)
        return false;
    uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    const bool fields = h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
    if (!fields && h.bits == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    const RChannel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
    // A plain 32-bit file keeps its fourth byte as alpha.
    const bool plain32 = !fields && h.bits == 32;
    bool anyAlpha = false;
    for (int64_t y = 0; y < h.height; ++y) {
        const uint8_t* row = data + h.pixelOffset + stride * size_t(h.topDown ? y : h.height - 1 - y);
        for (int64_t x = 0; x < h.width; ++x) {
            if (h.bits <= 8) {
                PutColor(out, x, y, pal[PackedIndex(row, x, h.bits)], 255);
            } else if (h.bits == 24 || plain32) {
                const uint8_t* px = row + size_t(x) * size_t(h.bits / 8);
                const uint8_t alpha = plain32 ? px[3] : 255;
                PutColor(out, x, y, px[0] | (px[1] << 8) | (px[2] << 16), alpha);
                anyAlpha |= plain32 && alpha != 0;
            } else {
                const uint8_t* px = row + size_t(x) * size_t(h.bits / 8);
                const uint32_t v = h.bits == 16 ? U16(px) : U32(px);
                const uint8_t alpha = a.bits ? a.Get(v) : 255;
                PutColor(out, x, y, b.Get(v) | (g.Get(v) << 8) | (r.Get(v) << 16), alpha);
                anyAlpha |= a.bits && alpha != 0;
            }
        }
    }
    // A fourth byte or alpha field that is 0 everywhere is padding, not transparency.
    if ((plain32 || a.bits) && !anyAlpha)
        for (size_t i = 3; i < out.bgra.size(); i += 4)
            out.bgra[i] = 255;
    out.hasAlpha = anyAlpha;
    return true;
}

// Run-length encoded indices; the rows count from the bottom. Pixels the runs skip keep
// colour index 0. Data that ends before the end-of-bitmap mark (with rows still to come)
// is damaged.
bool DecodeRle(const uint8_t* data, size_t size, const RBmpHeader& h, const RPalette& pal, Image& out)
{
    if (h.pixelOffset > size)
        return false;
    const bool four = h.compression == kBiRle4;
    std::vector<uint8_t> idx(size_t(h.width) * size_t(h.height), 0);
    auto put = [&](int64_t x, int64_t y, uint8_t v) {
        if (x >= 0 && x < h.width && y >= 0 && y < h.height)
            idx[size_t(y) * size_t(h.width) + size_t(x)] = v;
    };
    size_t p = h.pixelOffset;
    int64_t x = 0, y = 0;
    bool done = false;
    while (!done && y < h.height) {
        if (p + 2 > size)
            return false;
        const uint8_t count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i, ++x)
                put(x, y, four ? uint8_t((i & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            done = true;
        } else if (value == 2) {
            if (p + 2 > size)
                return false;
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (p + bytes > size)
                return false;
            for (int i = 0; i < value; ++i, ++x) {
                const uint8_t v = four ? data[p + size_t(i) / 2] : data[p + size_t(i)];
                put(x, y, four ? uint8_t((i & 1) ? v & 0x0F : v >> 4) : v);
            }
            p += (bytes + 1) & ~size_t(1);  // absolute runs are padded to 16 bits
        }
    }
    for (int64_t row = 0; row < h.height; ++row)
        for (int64_t col = 0; col < h.width; ++col)
            PutColor(out, col, h.topDown ? row : h.height - 1 - row,
                     pal[idx[size_t(row) * size_t(h.width) + size_t(col)]], 255);
    return true;
}

bool ValidDepth(const RBmpHeader& h)
{
    switch (h.compression) {
    case kBiRgb:
        return h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 ||
               h.bits == 32;
    case kBiRle8: return h.bits == 8;
    case kBiRle4: return h.bits == 4;
    case kBiBitfields:
    case kBiAlphaBitfields: return h.bits == 16 || h.bits == 32;
    default: return false;
    }
}

}  // namespace

bool Image_DecodeBmp(const uint8_t* data, size_t size, Image& out)
{
    RBmpHeader h;
    if (!data || !ReadHeader(data, size, h) || !ValidDepth(h))
        return false;
    // Data that cannot hold the rows it claims fails before anything is allocated; a run
    // of RLE data paints at most 255 pixels per byte pair, or skips to the next row.
    const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
    if (h.pixelOffset > size || h.width <= 0 || h.height <= 0)
        return false;
    const uint64_t stride = ((uint64_t(h.width) * uint64_t(h.bits) + 31) / 32) * 4;
    const uint64_t available = size - h.pixelOffset;
    if (rle ? uint64_t(h.height) > available * 128 : stride * uint64_t(h.height) > available)
        return false;
    Image image;
    if (!Image_Allocate(image, h.width, h.height))
        return false;
    RPalette pal;
    ReadPalette(data, size, h, pal);
    if (!(rle ? DecodeRle(data, size, h, pal, image) : DecodeUncompressed(data, size, h, pal, image)))
        return false;
    out = std::move(image);
    return true;
}

std::vector<uint8_t> Image_EncodeBmp(const Image& given)
{
    // An image whose pixels do not match its size is written as having none.
    static const Image kEmpty;
    const bool valid = given.width >= 0 && given.height >= 0 &&
                       given.bgra.size() == size_t(given.width) * size_t(given.height) * 4;
    const Image& image = valid ? given : kEmpty;
    const uint32_t pixelBytes = uint32_t(image.width) * uint32_t(image.height) * 4;
    std::vector<uint8_t> v;
    v.reserve(54 + pixelBytes);
    v.push_back('B');
    v.push_back('M');
    Put32(v, 54 + pixelBytes);
    Put32(v, 0);
    Put32(v, 54);
    Put32(v, 40);
    Put32(v, uint32_t(image.width));
    Put32(v, uint32_t(image.height));
    Put16(v, 1);
    Put16(v, 32);
    Put32(v, 0);
    Put32(v, pixelBytes);
    Put32(v, 2835);
    Put32(v, 2835);
    Put32(v, 0);
    Put32(v, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = image.bgra.data() + size_t(y) * size_t(image.width) * 4;
        v.insert(v.end(), row, row + size_t(image.width) * 4);
    }
    return v;
}

}  // namespace platform
