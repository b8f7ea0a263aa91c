#pragma once
// The runner's PNG files: 8-bit RGBA, one IDAT chunk holding one zlib stream at the
// default level, no interlace, filter 0 on every row. The platform's image codec writes
// them (platform::Image_EncodePng).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TBitmap32;
namespace platform {
struct Image;
}

// The whole file as bytes; false for none or an image of no pixels (PNG has no 0 x 0 image).
[[nodiscard]] bool BM32_EncodePng(const TBitmap32* image, std::vector<uint8_t>& out);
// The saves write a temporary file beside the kept one and put it in its place: a kill or
// a full disk leaves the old file whole. False when nothing was written, after a line on
// standard error with the file and the reason (an image of no pixels gives false alone).
[[nodiscard]] bool BM32_SavePng(const TBitmap32* image, const std::string& fileName);
// A Windows bitmap of the image; false for an image of no pixels.
[[nodiscard]] bool BM32_SaveBmp(const platform::Image& image, const std::string& fileName);

// The format's pieces, each appending to the memory stream `out`.
void BM32_WriteBigEndian(std::vector<uint8_t>& out, uint32_t value);
void BM32_WriteByte(std::vector<uint8_t>& out, uint8_t value);
// The standard CRC-32 of its chunks (reflected 0xEDB88320, initial all ones, final complement).
uint32_t BM32_Crc32(const uint8_t* data, size_t size);
