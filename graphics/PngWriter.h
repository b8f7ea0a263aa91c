#pragma once
// The small PNG writer of the runner: 8-bit RGBA, one IDAT chunk holding one zlib stream
// at the default level, no interlace, filter 0 on every row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TBitmap32;

// The whole file as bytes; false for none or an image of no pixels (PNG has no 0 x 0 image).
[[nodiscard]] bool BM32_EncodePng(const TBitmap32* image, std::vector<uint8_t>& out);
[[nodiscard]] bool BM32_SavePng(const TBitmap32* image, const std::string& fileName);

// The steps, each appending to the memory stream `out`.
void BM32_WritePngSignature(std::vector<uint8_t>& out);
void BM32_WritePngHeader(std::vector<uint8_t>& out, int width, int height);
[[nodiscard]] bool BM32_WritePngData(std::vector<uint8_t>& out, const TBitmap32& image);
void BM32_WritePngEnd(std::vector<uint8_t>& out);
void BM32_WriteBigEndian(std::vector<uint8_t>& out, uint32_t value);
void BM32_WriteByte(std::vector<uint8_t>& out, uint8_t value);
// The standard CRC-32 (reflected 0xEDB88320, initial all ones, final complement).
uint32_t BM32_Crc32(const uint8_t* data, size_t size);
void BM32_CopyStream(std::vector<uint8_t>& out, const std::vector<uint8_t>& source);
// One zlib stream of the bytes at the default level; false when zlib fails.
[[nodiscard]] bool BM32_DeflateStream(const std::vector<uint8_t>& source, std::vector<uint8_t>& out);
