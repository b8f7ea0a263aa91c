// The PNG writer's bytes, checked chunk by chunk with zlib's own CRC and inflate.
#include <gtest/gtest.h>
#include <zlib.h>

#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"

namespace {

// Encodes bitmaps with BM32_EncodePng and takes the bytes apart again with helpers of the test's
// own. Chunks cuts what follows the 8-byte signature into type, data and stored CRC, ZlibCrc works
// the CRC out anew, and Inflate unpacks the IDAT data for comparison with rows the test builds. A
// bad length is reported as a failure, yet Chunks still returns what it has, so a test must assert
// the chunk count before it indexes the result.
uint32_t BE32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

struct RChunk {
    std::string type;
    std::vector<uint8_t> data;
    uint32_t crc;
};

// Splits a file after its signature into chunks, checking each length against the file.
std::vector<RChunk> Chunks(const std::vector<uint8_t>& file)
{
    std::vector<RChunk> out;
    size_t p = 8;
    // Besides its data a chunk takes 12 bytes: length, type and CRC, 4 each. IHDR with its 13 data
    // bytes moves p from 8 to 33.
    while (p + 12 <= file.size()) {
        const uint32_t n = BE32(&file[p]);
        EXPECT_LE(p + 12 + n, file.size());
        // EXPECT_LE carries on after a failure, so this break is what keeps the copies below
        // inside the file.
        if (p + 12 + n > file.size())
            break;
        RChunk c{std::string(file.begin() + std::ptrdiff_t(p + 4), file.begin() + std::ptrdiff_t(p + 8)),
                 std::vector<uint8_t>(file.begin() + std::ptrdiff_t(p + 8), file.begin() + std::ptrdiff_t(p + 8 + n)),
                 BE32(&file[p + 8 + n])};
        out.push_back(c);
        p += 12 + n;
    }
    EXPECT_EQ(p, file.size()) << "bytes after the last chunk";
    return out;
}

// The CRC covers type and data but not the length, so it is started over the 4 type bytes and
// carried on over the data.
uint32_t ZlibCrc(const RChunk& c)
{
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.type.data()), 4);
    // zlib answers 0 for a null buffer, so an empty chunk keeps the CRC of its type.
    return c.data.empty() ? uint32_t(crc) : uint32_t(crc32(crc, c.data.data(), uInt(c.data.size())));
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& data, size_t expected)
{
    // The 16 spare bytes let a stream that is slightly too long unpack, so it shows up as a wrong
    // size or content. n goes in as the capacity and comes back as the length written.
    std::vector<uint8_t> out(expected + 16);
    uLongf n = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &n, data.data(), uLong(data.size())), Z_OK);
    out.resize(n);
    return out;
}

TEST(PngWriterTest, FileStructureCrcsAndPixels)
{
    TBitmap32 img(3, 2);
    // The braces give b, g, r, a: pixel (2, 1) is {20, 20, 103, 101}. Channels that differ in most
    // pixels make a swapped order visible.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            img.SetPixel(x, y, {uint8_t(x * 10), uint8_t(y * 20), uint8_t(100 + x + y), uint8_t(50 * x + y)});
    std::vector<uint8_t> file;
    ASSERT_TRUE(BM32_EncodePng(&img, file));
    const uint8_t signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    ASSERT_GE(file.size(), 8u);
    EXPECT_TRUE(std::equal(signature, signature + 8, file.begin()));

    const auto chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    for (const auto& c : chunks)
        EXPECT_EQ(c.crc, ZlibCrc(c)) << c.type;
    EXPECT_EQ(chunks[2].crc, 0xAE426082u);
    EXPECT_TRUE(chunks[2].data.empty());

    const auto& h = chunks[0].data;
    ASSERT_EQ(h.size(), 13u);
    EXPECT_EQ(BE32(&h[0]), 3u);
    EXPECT_EQ(BE32(&h[4]), 2u);
    // After the two sizes come bit depth 8, colour type 6 (RGB with alpha), then compression,
    // filter and interlace, each 0.
    EXPECT_EQ(std::vector<uint8_t>(h.begin() + 8, h.end()), (std::vector<uint8_t>{8, 6, 0, 0, 0}));

    // Per row a filter byte 0, then R, G, B, A of each pixel.
    std::vector<uint8_t> expected;
    for (int y = 0; y < 2; ++y) {
        expected.push_back(0);
        for (int x = 0; x < 3; ++x) {
            const TColor32 c = img.GetPixel(x, y);
            expected.insert(expected.end(), {c.r, c.g, c.b, c.a});
        }
    }
    EXPECT_EQ(Inflate(chunks[1].data, expected.size()), expected);
}

TEST(PngWriterTest, OnePixelImageHasFiveRawBytes)
{
    TBitmap32 img(1, 1, {1, 2, 3, 4});
    std::vector<uint8_t> file;
    ASSERT_TRUE(BM32_EncodePng(&img, file));
    const auto chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(Inflate(chunks[1].data, 5), (std::vector<uint8_t>{0, 3, 2, 1, 4}));
}

TEST(PngWriterTest, NoPngForAnEmptyImage)
{
    // Starts with stale bytes, so the test sees that a refused image also empties the output.
    std::vector<uint8_t> file = {1, 2, 3};
    TBitmap32 empty;
    EXPECT_FALSE(BM32_EncodePng(&empty, file));
    EXPECT_TRUE(file.empty());
    EXPECT_FALSE(BM32_EncodePng(nullptr, file));
}

TEST(PngWriterTest, PiecesWriteBigEndianAndStandardCrc)
{
    std::vector<uint8_t> out;
    BM32_WriteBigEndian(out, 0x01020304u);
    BM32_WriteByte(out, 9);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 9}));
    const char* text = "123456789";
    EXPECT_EQ(BM32_Crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
}

TEST(PngWriterTest, LargeImageDecodesBackThroughThePictureReader)
{
    // The raw rows take 200 * (1 + 300 * 4) = 240200 bytes, more than the 65535 one stored deflate
    // block can hold. Where x + y is 256 the alpha wraps to 0, and the colour under it must still
    // come back unchanged.
    TBitmap32 img(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            img.SetPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x + y)});
    std::vector<uint8_t> file;
    ASSERT_TRUE(BM32_EncodePng(&img, file));
    platform::Image pic;
    ASSERT_TRUE(platform::Image_DecodePng(file.data(), file.size(), pic));
    const TBitmap32 back(pic, false);
    EXPECT_EQ(std::vector<uint8_t>(back.Bytes(), back.Bytes() + back.ByteCount()),
              std::vector<uint8_t>(img.Bytes(), img.Bytes() + img.ByteCount()));
}

}  // namespace
