#pragma once
// What the image tests share: colours written r, g, b, a, readable colour messages, and
// writing test files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"
#include "platform/Files.h"

namespace bvtest {

constexpr TColor32 C(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {b, g, r, a}; }

inline std::string Str(TColor32 c)
{
    return "(r" + std::to_string(c.r) + " g" + std::to_string(c.g) + " b" + std::to_string(c.b) + " a" +
           std::to_string(c.a) + ")";
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    ASSERT_TRUE(platform::File_WriteAll(path, bytes.data(), bytes.size())) << path;
}

inline void WritePng(const std::string& path, const TBitmap32& img)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BM32_EncodePng(&img, bytes));
    WriteBytes(path, bytes);
}

}  // namespace bvtest

#define EXPECT_COLOR(actual, expected) EXPECT_EQ(bvtest::Str(actual), bvtest::Str(expected))
