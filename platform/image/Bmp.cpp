#include "platform/Image.h"

#include <cstring>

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

}  // namespace

bool Image_DecodeBmp(const uint8_t* data, size_t size, Image& out)
{
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return false;
    uint32_t pixelOffset = U32(data + 10);
    uint32_t headerSize = U32(data + 14);
    if (headerSize < 40 || 14 + size_t(headerSize) > size)
        return false;
    int32_t width = static_cast<int32_t>(U32(data + 18));
    int32_t height = static_cast<int32_t>(U32(data + 22));
    uint16_t bits = U16(data + 28);
    uint32_t compression = U32(data + 30);
    if (width <= 0 || height == 0 || height == INT32_MIN || compression != 0 || (bits != 24 && bits != 32))
        return false;
    bool topDown = height < 0;
    int64_t h = topDown ? -int64_t(height) : height;
    if (int64_t(width) * h > (int64_t(1) << 28))
        return false;
    size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    if (pixelOffset > size || stride * size_t(h) > size - pixelOffset)
        return false;
    out.width = width;
    out.height = static_cast<int>(h);
    out.hasAlpha = bits == 32;
    out.bgra.assign(size_t(width) * size_t(h) * 4, 255);
    for (int64_t y = 0; y < h; ++y) {
        const uint8_t* row = data + pixelOffset + stride * size_t(topDown ? y : h - 1 - y);
        uint8_t* dst = out.bgra.data() + size_t(y) * size_t(width) * 4;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* px = row + size_t(x) * (bits / 8);
            dst[x * 4 + 0] = px[0];
            dst[x * 4 + 1] = px[1];
            dst[x * 4 + 2] = px[2];
            if (bits == 32)
                dst[x * 4 + 3] = px[3];
        }
    }
    return true;
}

std::vector<uint8_t> Image_EncodeBmp(const Image& image)
{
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
