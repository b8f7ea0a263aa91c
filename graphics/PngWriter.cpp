/*
 * Encodes pictures in memory and hands the finished bytes to the platform layer, which writes them
 * to disk. BM32_SavePng and BM32_SaveBmp both end in BM32_Write, so a file is touched only once
 * its whole content exists.
 */
#include "graphics/PngWriter.h"

#include "core/CStream.h"
#include "graphics/TBitmap32.h"
#include "platform/Files.h"
#include "platform/Image.h"

void BM32_WriteByte(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

void BM32_WriteBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    // The shift must be signed: it ends the loop by reaching -8. The value 0x12345678 is appended
    // as 12, 34, 56, 78.
    for (int shift = 24; shift >= 0; shift -= 8)
        BM32_WriteByte(out, static_cast<uint8_t>(value >> shift));
}

uint32_t BM32_Crc32(const uint8_t* data, size_t size) { return CStream::CalcCRC(data, size); }

bool BM32_EncodePng(const TBitmap32* image, std::vector<uint8_t>& out)
{
    out.clear();
    if (!image || image->Empty())
        return false;
    return platform::Image_EncodePng(image->Bytes(), image->Width(), image->Height(), out);
}

namespace {

// The kept file, or the line that says why not.
bool BM32_Write(const std::string& fileName, const std::vector<uint8_t>& bytes)
{
    if (platform::File_WriteAtomic(fileName, bytes.data(), bytes.size()))
        return true;
    platform::File_ReportWriteFailure(fileName);
    return false;
}

}  // namespace

bool BM32_SavePng(const TBitmap32* image, const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    if (BM32_EncodePng(image, bytes))
        return BM32_Write(fileName, bytes);
    // Encoding also fails for a missing or empty image, and that case stays silent, so the same
    // test is repeated here to separate the two.
    if (image && !image->Empty())
        platform::File_ReportWriteFailure(fileName);  // the encoder's own reason (memory)
    return false;
}

bool BM32_SaveBmp(const platform::Image& image, const std::string& fileName)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    return BM32_Write(fileName, platform::Image_EncodeBmp(image));
}
