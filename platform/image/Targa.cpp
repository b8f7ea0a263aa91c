#include <array>

#include "platform/Image.h"

// Targa files: colour-mapped, true-colour and grey images, plain or run-length encoded,
// 8, 15, 16, 24 and 32 bits, in any of the four row and column orders.

namespace platform {
namespace {

struct RTgaHeader {
    int idLength, mapType, type, mapFirst, mapLength, mapDepth, width, height, depth, descriptor;
};

uint16_t TgaU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// One stored pixel or palette entry as b, g, r, a.
std::array<uint8_t, 4> Color(const uint8_t* p, int depth)
{
    switch (depth) {
    case 15:
    case 16: {
        const uint16_t v = TgaU16(p);
        auto five = [](int x) { return uint8_t((x * 255 + 15) / 31); };
        const uint8_t alpha = depth == 16 && (v & 0x8000) ? 255 : 0;
        return {five(v & 31), five((v >> 5) & 31), five((v >> 10) & 31), alpha};
    }
    case 24: return {p[0], p[1], p[2], 255};
    case 32: return {p[0], p[1], p[2], p[3]};
    default: return {p[0], p[0], p[0], 255};  // 8-bit grey
    }
}

bool ValidTgaHeader(const RTgaHeader& h)
{
    const int base = h.type & ~8;
    if ((h.type & 8) && h.type > 11)
        return false;
    // A colour map is read (or skipped) whatever the image type, so its entries must have
    // one of the colour depths even where the pixels do not use it.
    if (h.mapType == 1 && h.mapDepth != 15 && h.mapDepth != 16 && h.mapDepth != 24 && h.mapDepth != 32)
        return false;
    if (base == 1)
        return h.mapType == 1 && h.depth == 8;
    if (base == 2)
        return h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32;
    if (base == 3)
        return h.depth == 8;
    return false;
}

// The stored pixel values in file order, unpacking the runs of RLE images.
bool ReadValues(const uint8_t* data, size_t size, size_t pos, const RTgaHeader& h, size_t count, size_t bytes,
                std::vector<uint8_t>& values)
{
    values.resize(count * bytes);
    if (!(h.type & 8)) {
        if (pos > size || count * bytes > size - pos)
            return false;
        std::copy(data + pos, data + pos + count * bytes, values.begin());
        return true;
    }
    size_t done = 0;
    while (done < count) {
        if (pos >= size)
            return false;
        const uint8_t packet = data[pos++];
        const size_t n = std::min<size_t>((packet & 0x7F) + 1, count - done);
        const size_t stored = (packet & 0x80) ? bytes : n * bytes;
        if (stored > size - pos)
            return false;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* from = data + pos + ((packet & 0x80) ? 0 : i * bytes);
            std::copy(from, from + bytes, values.begin() + (done + i) * bytes);
        }
        pos += stored;
        done += n;
    }
    return true;
}

}  // namespace

bool Image_DecodeTarga(const uint8_t* data, size_t size, Image& out)
{
    if (!data || size < 18)
        return false;
    RTgaHeader h{data[0], data[1], data[2], TgaU16(data + 3), TgaU16(data + 5), data[7], TgaU16(data + 12), TgaU16(data + 14),
                 data[16], data[17]};
    if (!ValidTgaHeader(h))
        return false;
    const bool mapped = (h.type & ~8) == 1;
    const size_t mapBytes = size_t(h.mapDepth + 7) / 8;
    size_t pos = 18 + size_t(h.idLength);
    std::vector<std::array<uint8_t, 4>> map;
    if (h.mapType == 1) {
        if (pos > size || size_t(h.mapLength) * mapBytes > size - pos)
            return false;
        for (int i = 0; i < h.mapLength; ++i)
            map.push_back(Color(data + pos + size_t(i) * mapBytes, h.mapDepth));
        pos += size_t(h.mapLength) * mapBytes;
    }
    const size_t bytes = size_t(h.depth + 7) / 8;
    const size_t count = size_t(h.width) * size_t(h.height);
    // A packet of 1 + bytes bytes holds at most 128 pixels.
    if (pos > size || count > (size - pos) * ((h.type & 8) ? 128 : 1) / bytes)
        return false;
    Image image;
    if (!Image_Allocate(image, h.width, h.height))
        return false;
    std::vector<uint8_t> values;
    if (!ReadValues(data, size, pos, h, count, bytes, values))
        return false;
    const bool topDown = (h.descriptor & 0x20) != 0, rightToLeft = (h.descriptor & 0x10) != 0;
    const int alphaDepth = mapped ? h.mapDepth : h.depth;
    bool anyAlpha = false;
    for (size_t i = 0; i < count; ++i) {
        std::array<uint8_t, 4> c{0, 0, 0, 255};
        if (mapped) {
            const int index = values[i] - h.mapFirst;
            if (index >= 0 && size_t(index) < map.size())
                c = map[size_t(index)];
        } else {
            c = Color(values.data() + i * bytes, h.depth);
        }
        const size_t fx = i % size_t(h.width), fy = i / size_t(h.width);
        const size_t x = rightToLeft ? size_t(h.width) - 1 - fx : fx;
        const size_t y = topDown ? fy : size_t(h.height) - 1 - fy;
        std::copy(c.begin(), c.end(), image.bgra.begin() + (y * size_t(h.width) + x) * 4);
        anyAlpha |= c[3] != 0;
    }
    // An alpha that is 0 everywhere (or a format without one) means an opaque picture.
    image.hasAlpha = (alphaDepth == 32 || alphaDepth == 16) && anyAlpha;
    if (!image.hasAlpha)
        for (size_t i = 3; i < image.bgra.size(); i += 4)
            image.bgra[i] = 255;
    out = std::move(image);
    return true;
}

}  // namespace platform
