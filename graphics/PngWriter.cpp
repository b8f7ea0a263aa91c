#include "graphics/PngWriter.h"

#include <zlib.h>

#include "core/CStream.h"
#include "graphics/TBitmap32.h"
#include "platform/Files.h"

namespace {

// A chunk: length, type, data, and the CRC of type and data.
void WriteChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> body(type, type + 4);
    BM32_CopyStream(body, data);
    BM32_WriteBigEndian(out, static_cast<uint32_t>(data.size()));
    BM32_CopyStream(out, body);
    BM32_WriteBigEndian(out, BM32_Crc32(body.data(), body.size()));
}

}  // namespace

void BM32_WriteByte(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

void BM32_WriteBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        BM32_WriteByte(out, static_cast<uint8_t>(value >> shift));
}

uint32_t BM32_Crc32(const uint8_t* data, size_t size) { return CStream::CalcCRC(data, size); }

void BM32_CopyStream(std::vector<uint8_t>& out, const std::vector<uint8_t>& source)
{
    out.insert(out.end(), source.begin(), source.end());
}

bool BM32_DeflateStream(const std::vector<uint8_t>& source, std::vector<uint8_t>& out)
{
    uLongf size = compressBound(static_cast<uLong>(source.size()));
    out.resize(size);
    if (compress2(out.data(), &size, source.data(), static_cast<uLong>(source.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

void BM32_WritePngSignature(std::vector<uint8_t>& out)
{
    static const uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    out.insert(out.end(), kSignature, kSignature + 8);
}

void BM32_WritePngHeader(std::vector<uint8_t>& out, int width, int height)
{
    std::vector<uint8_t> data;
    BM32_WriteBigEndian(data, static_cast<uint32_t>(width));
    BM32_WriteBigEndian(data, static_cast<uint32_t>(height));
    for (uint8_t b : {8, 6, 0, 0, 0})  // depth 8, RGBA, deflate, filter 0, no interlace
        BM32_WriteByte(data, b);
    WriteChunk(out, "IHDR", data);
}

bool BM32_WritePngData(std::vector<uint8_t>& out, const TBitmap32& image)
{
    std::vector<uint8_t> raw;
    raw.reserve(size_t(image.Height()) * (1 + size_t(image.Width()) * 4));
    const TColor32* p = image.Data();
    for (int y = 0; y < image.Height(); ++y) {
        BM32_WriteByte(raw, 0);
        for (int x = 0; x < image.Width(); ++x, ++p)
            raw.insert(raw.end(), {p->r, p->g, p->b, p->a});
    }
    std::vector<uint8_t> packed;
    if (!BM32_DeflateStream(raw, packed))
        return false;
    WriteChunk(out, "IDAT", packed);
    return true;
}

void BM32_WritePngEnd(std::vector<uint8_t>& out) { WriteChunk(out, "IEND", {}); }

bool BM32_EncodePng(const TBitmap32* image, std::vector<uint8_t>& out)
{
    out.clear();
    if (!image || image->Empty())
        return false;
    BM32_WritePngSignature(out);
    BM32_WritePngHeader(out, image->Width(), image->Height());
    if (!BM32_WritePngData(out, *image))
        return false;
    BM32_WritePngEnd(out);
    return true;
}

bool BM32_SavePng(const TBitmap32* image, const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    return BM32_EncodePng(image, bytes) && platform::File_WriteAll(fileName, bytes.data(), bytes.size());
}
