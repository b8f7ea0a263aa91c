// The picture decoders against files made here: every BMP variant built byte by byte,
// PNG, GIF, JPEG and TIFF written by their own libraries, Targa, PCX and PSD built by
// hand; and damaged or cut-off files of every format, which must fail without harm.
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>


#include "platform/Image.h"
#include "tests/platform/TestImageFiles.h"
#include "tests/support/Harness.h"
#include "platform/Sanitizers.h"

using bvtest::Pixel;
using platform::Image;

namespace {

// Appends the low 16 bits of x, low byte first, the order that the BMP and Targa headers below
// use; higher bits are dropped.
void Put16(std::vector<uint8_t>& v, uint32_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
// Low byte first. A negative value cast to uint32_t goes in as two's complement, which BuildBmp
// relies on for its top-down heights.
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
}
// High byte first: the Photoshop format is big-endian, including the row counts in front of its
// packed data.
void PutBE16(std::vector<uint8_t>& v, uint32_t x) { v.insert(v.end(), {uint8_t(x >> 8), uint8_t(x)}); }
// High byte first, for the 32-bit sizes and section lengths that PsdFile writes.
void PutBE32(std::vector<uint8_t>& v, uint32_t x)
{
    v.insert(v.end(), {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
}

// ---- BMP ---------------------------------------------------------------------------------

// The test picture: 4 x 3 indices into a palette of four colours (two for 1-bit files).
const int kIdx[3][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 1, 0, 0}};
// Opaque black, red, green and blue as 0xAARRGGBB. Stored on a little-endian machine such a value
// has the bytes blue, green, red, alpha, which is a BMP's own order, so BuildBmp can copy pixels
// straight from it. Channels are 0 or 255 so that they survive narrow bit fields exactly.
const uint32_t kColors[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
// Alphas for the files that carry one.
uint8_t AlphaOf(int x, int y) { return uint8_t(30 + 60 * ((x + y) % 4)); }

// One kind of BMP file. BuildBmp turns it into bytes and ExpectedAt tells which pixels must come
// back, so a new variant normally needs no more than a new row in BmpVariants.
struct RBmpVariant {
    const char* name;
    int headerSize;  // 12 core, 40 info, 108 V4, 124 V5
    int bits;
    uint32_t compression;
    bool topDown;
    // Left empty, no masks are written, and 16-bit pixels are packed as 5-5-5. A fourth mask gives
    // the file an alpha field, which makes the decoded picture count as having alpha.
    std::vector<uint32_t> masks;  // red, green, blue[, alpha]
    // May be false although a fourth mask exists: the pixels then carry the 255 of kColors, as in
    // the 4444 variant.
    bool alpha;                   // the file's pixels carry AlphaOf
};

// A 1-bit palette has room for two colours, so indices are taken modulo this number: the first row
// 0 1 2 3 becomes 0 1 0 1. BuildBmp and ExpectedAt both go through here and so stay in step.
int Levels(const RBmpVariant& v) { return v.bits == 1 ? 2 : 4; }

// Serves both sides of the test: BuildBmp writes these colours and the test expects them back.
// With alpha, pixel (1, 0) is red with AlphaOf = 30 + 60 = 90, that is 0x5AFF0000; without it the
// alpha stays 255.
uint32_t ExpectedAt(const RBmpVariant& v, int x, int y)
{
    uint32_t c = kColors[kIdx[y][x] % Levels(v)];
    if (v.alpha)
        c = (c & 0xFFFFFF) | (uint32_t(AlphaOf(x, y)) << 24);
    return c;
}

// Places each channel in the bit field its mask describes and ors the fields together. A mask must
// be one unbroken group of fewer than 32 set bits and must not be 0, since the search for its
// lowest set bit would find no end.
uint32_t PackMasked(uint32_t argb, const std::vector<uint32_t>& masks)
{
    // Same order as the masks: red, green, blue, alpha. With three masks the loop stops before
    // alpha, which is then not stored.
    const uint8_t ch[4] = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
    uint32_t v = 0;
    for (size_t i = 0; i < masks.size(); ++i) {
        uint32_t m = masks[i];
        int shift = 0, bits = 0;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
        // Scales 0..255 to the width of the field, rounding to nearest. For 255 and mask 0xF800,
        // shift is 11 and bits is 5: (255 * 31 + 127) / 255 = 31, and 31 << 11 gives 0xF800. An
        // eight-bit field keeps its value unchanged.
        v |= ((uint32_t(ch[i]) * ((1u << bits) - 1) + 127) / 255) << shift;
    }
    return v;
}

// Collects the info header, masks and palette in one buffer and the pixel rows in another, and
// writes the 14-byte file header last, because its total size and pixel offset depend on the
// lengths of both.
std::vector<uint8_t> BuildBmp(const RBmpVariant& v)
{
    const int w = 4, h = 3;
    std::vector<uint8_t> info;
    // The core header has 16-bit sizes and no compression field, so neither masks nor the top-down
    // flag have a place in it; variants with this header must leave them unset.
    if (v.headerSize == 12) {
        Put32(info, 12);
        Put16(info, w);
        Put16(info, h);
        Put16(info, 1);
        Put16(info, uint32_t(v.bits));
    } else {
        Put32(info, uint32_t(v.headerSize));
        Put32(info, w);
        // A negative height marks rows stored from the top: -3 is written as 0xFFFFFFFD.
        Put32(info, uint32_t(v.topDown ? -h : h));
        Put16(info, 1);
        Put16(info, uint32_t(v.bits));
        Put32(info, v.compression);
        // Image size, two resolutions and two colour counts. A count of 0 used colours stands for
        // the full palette of 1 << bits entries, which is what gets written below. These five
        // fields bring the header to 40 bytes.
        for (int i = 0; i < 5; ++i)
            Put32(info, 0);
        // V4 and V5 headers hold the four masks inside, right after the first 40 bytes; an alpha
        // mask of 0 says that there is no alpha.
        if (v.headerSize > 40) {
            for (size_t i = 0; i < 4; ++i)
                Put32(info, i < v.masks.size() ? v.masks[i] : 0);
            // Fills the remaining V4 or V5 fields with zeros up to the length stated in the first
            // field.
            info.resize(size_t(v.headerSize), 0);
        } else if (!v.masks.empty()) {
            // After a 40-byte header the masks are separate data, three or four of them. They
            // count towards the pixel offset, since they are part of info.
            for (uint32_t m : v.masks)
                Put32(info, m);
        }
    }
    // The palette is written in full, with the four colours repeating, so an 8-bit file has 256
    // entries although its pixels use the first four.
    if (v.bits <= 8)
        for (int i = 0; i < (1 << v.bits); ++i) {
            const uint32_t c = kColors[i % 4];
            info.insert(info.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            // Core palettes have three bytes per entry, later ones four. The fourth is written as
            // 0 and must not make the colour transparent.
            if (v.headerSize != 12)
                info.push_back(0);
        }
    std::vector<uint8_t> pixels;
    // Rows are padded to a multiple of four bytes. Four 24-bit pixels are 96 bits, (96 + 31) / 32
    // = 3 words or 12 bytes; four 1-bit pixels still take 4 bytes.
    const size_t stride = ((size_t(w) * size_t(v.bits) + 31) / 32) * 4;
    for (int r = 0; r < h; ++r) {
        // r counts rows in file order and y in picture order. Stored from the bottom, the first
        // row written is y = 2.
        const int y = v.topDown ? r : h - 1 - r;
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            const uint32_t c = ExpectedAt(v, x, y);
            const int idx = kIdx[y][x] % Levels(v);
            if (v.bits <= 8) {
                const int bit = x * v.bits;
                // The leftmost pixel sits in the highest bits of its byte. With 2 bits, pixel x =
                // 1 and index 1 give bit = 2 and a shift of 8 - 2 - 2 = 4, so 0x10 is added to the
                // byte.
                row[size_t(bit / 8)] |= uint8_t(idx << (8 - v.bits - bit % 8));
            } else if (v.bits == 24) {
                // The three low bytes of c are blue, green and red on a little-endian machine;
                // alpha is left behind.
                std::memcpy(&row[size_t(x) * 3], &c, 3);
            } else if (v.bits == 32 && v.masks.empty()) {
                // Without masks the fourth byte is the alpha itself: 255 for a plain colour, or
                // AlphaOf when the variant asks for it.
                std::memcpy(&row[size_t(x) * 4], &c, 4);
            } else {
                // A 16-bit file without masks means five bits each for red, green and blue with
                // the top bit unused, so the same packing code serves it with these defaults.
                const std::vector<uint32_t> masks =
                    v.masks.empty() ? std::vector<uint32_t>{0x7C00, 0x03E0, 0x001F} : v.masks;
                const uint32_t px = PackMasked(c, masks);
                std::memcpy(&row[size_t(x) * size_t(v.bits / 8)], &px, size_t(v.bits / 8));
            }
        }
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    std::vector<uint8_t> file = {'B', 'M'};
    // File header of 14 bytes: the signature above, the total size, a reserved zero, and the
    // offset at which the pixels start.
    Put32(file, uint32_t(14 + info.size() + pixels.size()));
    Put32(file, 0);
    Put32(file, uint32_t(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Samples() further down picks rows 3, 6 and 14 by position, so a row put in before them changes
// which files the damage tests run on; new ones belong at the end. The static vector also gives
// callers a reference that stays valid.
const std::vector<RBmpVariant>& BmpVariants()
{
    static const std::vector<RBmpVariant> v = {
        {"1bit", 40, 1, 0, false, {}, false},
        {"2bit", 40, 2, 0, false, {}, false},
        {"4bit", 40, 4, 0, false, {}, false},
        {"8bit", 40, 8, 0, false, {}, false},
        {"8bitTopDown", 40, 8, 0, true, {}, false},
        {"16bit555", 40, 16, 0, false, {}, false},
        {"16bit565Fields", 40, 16, 3, false, {0xF800, 0x07E0, 0x001F}, false},
        {"16bit4444AlphaFields", 40, 16, 6, false, {0x0F00, 0x00F0, 0x000F, 0xF000}, false},
        {"24bit", 40, 24, 0, false, {}, false},
        {"24bitTopDown", 40, 24, 0, true, {}, false},
        {"32bitWithAlpha", 40, 32, 0, false, {}, true},
        {"32bitFieldsV4", 108, 32, 3, false, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, true},
        {"32bitFieldsV5NoAlpha", 124, 32, 3, true, {0x000000FF, 0x0000FF00, 0x00FF0000}, false},
        {"32bitAlphaFields", 40, 32, 6, false, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, true},
        {"core8bit", 12, 8, 0, false, {}, false},
        {"core24bit", 12, 24, 0, false, {}, false},
        {"core1bit", 12, 1, 0, false, {}, false},
    };
    return v;
}

// Needs no setup of its own; it only binds the parameter type for TEST_P.
class BmpVariantTest : public testing::TestWithParam<RBmpVariant> {};

// Compares exactly, without tolerance. That works because colour channels are 0 or 255, which four
// or five bits can hold without loss, and the in-between AlphaOf values appear only in files with
// eight alpha bits.
TEST_P(BmpVariantTest, DecodesToThePixelsItWasMadeFrom)
{
    const RBmpVariant& v = GetParam();
    const std::vector<uint8_t> file = BuildBmp(v);
    Image img;
    ASSERT_TRUE(platform::Image_DecodeBmp(file.data(), file.size(), img)) << v.name;
    ASSERT_EQ(img.width, 4);
    ASSERT_EQ(img.height, 3);
    // A file with an alpha field counts as having alpha even when it is opaque.
    EXPECT_EQ(img.hasAlpha, v.alpha || v.masks.size() == 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(img, x, y), ExpectedAt(v, x, y)) << v.name << " at " << x << "," << y;
}

// The variant's name becomes part of the test's name, so googletest needs it to be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Variants, BmpVariantTest, testing::ValuesIn(BmpVariants()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpTest, ThirtyTwoBitFileWithoutAlphaIsOpaque)
{
    // This variant has neither palette nor masks, so its pixels start at 14 + 40 = 54 and the
    // fourth byte of the first one is at 57.
    RBmpVariant v{"x", 40, 32, 0, false, {}, false};
    std::vector<uint8_t> file = BuildBmp(v);
    // Every fourth byte 0: padding, not transparency.
    for (size_t i = 54 + 3; i < file.size(); i += 4)
        file[i] = 0;
    Image img;
    ASSERT_TRUE(platform::Image_DecodeBmp(file.data(), file.size(), img));
    EXPECT_FALSE(img.hasAlpha);
    // The colour must be left as it was while the alpha is raised from 0 to 255.
    EXPECT_EQ(Pixel(img, 1, 0), 0xFFFF0000u);
}

// An RLE file: a header with a four-colour palette, then the coded pixels.
std::vector<uint8_t> RleFile(int bits, uint32_t compression, const std::vector<uint8_t>& code, int w, int h)
{
    std::vector<uint8_t> file = {'B', 'M'};
    // Four bytes per entry: 1024 for 8 bits and 64 for 4 bits, so the codes start at offset 1078
    // or 118.
    const uint32_t paletteSize = (1u << bits) * 4;
    Put32(file, uint32_t(54 + paletteSize + code.size()));
    Put32(file, 0);
    Put32(file, 54 + paletteSize);
    Put32(file, 40);
    Put32(file, uint32_t(w));
    Put32(file, uint32_t(h));
    Put16(file, 1);
    Put16(file, uint32_t(bits));
    // 1 stands for run-length coding with 8-bit indices and 2 for the 4-bit kind; it has to match
    // bits.
    Put32(file, compression);
    // Coded data has no size that follows from width and height, so the image size field holds the
    // real number of bytes.
    Put32(file, uint32_t(code.size()));
    for (int i = 0; i < 4; ++i)
        Put32(file, 0);
    for (uint32_t i = 0; i < (1u << bits); ++i)
        Put32(file, kColors[i % 4] & 0xFFFFFF);
    file.insert(file.end(), code.begin(), code.end());
    return file;
}

// A pair with a non-zero count repeats one index. A zero count is an escape: 0 ends the line, 1
// ends the bitmap, 2 moves the position by the two bytes that follow, and 3 or more announces that
// many literal indices, padded to an even number of bytes.
TEST(BmpTest, Rle8RunsAbsoluteRunsDeltasAndLineEnds)
{
    // Rows from the bottom of a 5 x 3 picture.
    const std::vector<uint8_t> code = {
        3, 1, 0, 3, 2, 3, 1, 0,  // bottom row: red x3, absolute green blue red (padded), then...
        0, 0,                    // end of line
        0, 2, 2, 0,              // delta: two to the right (skipped pixels keep colour 0)
        2, 3,                    // blue x2 at x = 2, 3
        0, 0,                    // end of line
        5, 2,                    // top row: green x5
        0, 1,                    // end of bitmap
    };
    const std::vector<uint8_t> file = RleFile(8, 1, code, 5, 3);
    Image img;
    ASSERT_TRUE(platform::Image_DecodeBmp(file.data(), file.size(), img));
    const uint32_t K = kColors[0], R = kColors[1], G = kColors[2], B = kColors[3];
    // Listed from the top, so the order is the reverse of the code above. The middle row shows
    // colour 0 both where the delta skipped and after the line ended early, at x = 4.
    const uint32_t expected[3][5] = {{G, G, G, G, G}, {K, K, B, B, K}, {R, R, R, G, B}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel(img, x, y), expected[y][x]) << x << "," << y;
}

// In the 4-bit coding one byte holds two indices, high half first, and a run takes them in turn:
// count 5 with 0x12 gives 1 2 1 2 1. The literal run of three uses 3, 2 and 1 and ignores the last
// half byte.
TEST(BmpTest, Rle4RunsAlternateTheirTwoIndices)
{
    const std::vector<uint8_t> code = {
        5, 0x12,        // red green red green red
        0, 0,           // end of line
        0, 3, 0x32, 0x10, 0, 0,  // absolute: blue green red (padded to 16 bits), end of line
        0, 1,
    };
    const std::vector<uint8_t> file = RleFile(4, 2, code, 5, 2);
    Image img;
    ASSERT_TRUE(platform::Image_DecodeBmp(file.data(), file.size(), img));
    const uint32_t K = kColors[0], R = kColors[1], G = kColors[2], B = kColors[3];
    // The second coded row is the top one; its line ends after three pixels, so the last two keep
    // colour 0.
    const uint32_t expected[2][5] = {{B, G, R, K, K}, {R, G, R, G, R}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel(img, x, y), expected[y][x]) << x << "," << y;
}

TEST(BmpTest, RleThatEndsBeforeItsLastRowFails)
{
    // Two rows of three are coded and then the data stops, with no end-of-bitmap code. The missing
    // row has to make the decode fail instead of coming out in colour 0.
    const std::vector<uint8_t> file = RleFile(8, 1, {3, 1, 0, 0, 3, 1}, 3, 3);
    Image img;
    EXPECT_FALSE(platform::Image_DecodeBmp(file.data(), file.size(), img));
}

TEST(BmpTest, WriterAndReaderAgree)
{
    // Includes half transparent and fully transparent pixels with colour in them. The buffers must
    // be equal byte for byte, so neither direction may multiply by alpha or clear the colour where
    // alpha is 0.
    const Image img = bvtest::MakeImage(3, 2, {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFF123456, 0x01020304, 0xFFFFFFFF});
    const std::vector<uint8_t> file = platform::Image_EncodeBmp(img);
    Image back;
    ASSERT_TRUE(platform::Image_DecodeBmp(file.data(), file.size(), back));
    EXPECT_EQ(back.bgra, img.bgra);
    EXPECT_TRUE(back.hasAlpha);
}

TEST(BmpTest, UnknownCompressionAndDepthsFail)
{
    // Run-length coding for 8 bits on a 24-bit file, the 4-bit coding on an 8-bit file, a
    // compression number not decoded here, an impossible depth, and bit fields at 24 bits.
    for (auto [bits, compression] : {std::pair{24, 1u}, {8, 2u}, {32, 4u}, {7, 0u}, {24, 3u}}) {
        RBmpVariant v{"x", 40, 24, 0, false, {}, false};
        std::vector<uint8_t> file = BuildBmp(v);
        // Bits per pixel are at offset 14 + 14 = 28 and compression at 14 + 16 = 30. Both values
        // fit their low byte, and the rest of the file stays a sound 24-bit BMP, so the refusal
        // comes from the patched pair.
        file[28] = uint8_t(bits);
        file[30] = uint8_t(compression);
        Image img;
        EXPECT_FALSE(platform::Image_DecodeBmp(file.data(), file.size(), img)) << bits << " " << compression;
    }
}

// ---- PNG ---------------------------------------------------------------------------------

TEST(PngTest, KeepsAlpha)
{
    bvtest::RPngRecipe s;
    s.width = 2;
    s.height = 2;
    // Four bytes per pixel in the order red, green, blue, alpha. The last one, 10 20 30 40,
    // becomes 0x280A141E, and the third keeps its blue although its alpha is 0.
    s.rows = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    const auto file = bvtest::MakePng(s);
    Image img;
    ASSERT_TRUE(platform::Image_DecodePng(file.data(), file.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    EXPECT_EQ(Pixel(img, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(img, 1, 0), 0x8000FF00u);
    EXPECT_EQ(Pixel(img, 0, 1), 0x000000FFu);
    EXPECT_EQ(Pixel(img, 1, 1), 0x280A141Eu);
}

TEST(PngTest, PaletteTransparencyGreyAndSixteenBitsBecomeEightBitBgra)
{
    bvtest::RPngRecipe pal;
    pal.width = 3;
    pal.height = 1;
    pal.colorType = PNG_COLOR_TYPE_PALETTE;
    pal.palette = {{255, 0, 0}, {0, 0, 255}, {1, 2, 3}};
    // Shorter than the palette on purpose: index 2 has no entry here and must come out opaque.
    pal.trans = {0, 255};
    pal.rows = {0, 1, 2};
    auto file = bvtest::MakePng(pal);
    Image img;
    ASSERT_TRUE(platform::Image_DecodePng(file.data(), file.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    EXPECT_EQ(Pixel(img, 0, 0), 0x00FF0000u);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(img, 2, 0), 0xFF010203u);

    bvtest::RPngRecipe grey;
    grey.width = 8;
    grey.height = 1;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.depth = 1;
    // One bit per pixel from the top: 0xA0 is 1010 0000, so white, black, white and then five
    // black pixels.
    grey.rows = {0xA0};
    file = bvtest::MakePng(grey);
    ASSERT_TRUE(platform::Image_DecodePng(file.data(), file.size(), img));
    // img still holds the palette picture with its alpha, so the decoder has to reset the flag as
    // well as the pixels.
    EXPECT_FALSE(img.hasAlpha);
    EXPECT_EQ(Pixel(img, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(img, 2, 0), 0xFFFFFFFFu);

    bvtest::RPngRecipe deep;
    deep.width = 1;
    deep.height = 1;
    deep.colorType = PNG_COLOR_TYPE_RGB;
    deep.depth = 16;
    // Samples of 16 bits, high byte first: 0x1234, 0x5678, 0x9ABC. Their high bytes 12, 56 and 9A
    // are what remains.
    deep.rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    file = bvtest::MakePng(deep);
    ASSERT_TRUE(platform::Image_DecodePng(file.data(), file.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0xFF12569Au);
}

TEST(PngTest, InterlacedFileDecodes)
{
    bvtest::RPngRecipe s;
    // PNG interlacing works on tiles of 8 x 8 in seven passes. With 9 x 9 each pass has pixels and
    // the pattern also starts a second, incomplete tile to the right and below.
    s.width = 9;
    s.height = 9;
    s.colorType = PNG_COLOR_TYPE_RGB;
    s.interlace = true;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            s.rows.insert(s.rows.end(), {uint8_t(x * 20), uint8_t(y * 20), 7});
    const auto file = bvtest::MakePng(s);
    Image img;
    ASSERT_TRUE(platform::Image_DecodePng(file.data(), file.size(), img));
    // Red grows with x and green with y, so a pixel put in the wrong place by one of the passes
    // shows up as a wrong colour.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(Pixel(img, x, y), 0xFF000007u | uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8);
}

TEST(PngTest, WriterPutsAllPixelsOfALargePictureInOneIdatChunkAndReadsBack)
{
    // Noise, so that the compressed stream is far larger than libpng's own buffer.
    const int w = 200, h = 150;
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    uint32_t seed = 1;
    for (uint8_t& b : bgra) {
        // A fixed seed makes each run use the same picture. The top byte is taken because the low
        // bits of such a generator repeat after short periods and would compress.
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 24);
    }
    std::vector<uint8_t> file;
    ASSERT_TRUE(platform::Image_EncodePng(bgra.data(), w, h, file));
    // Confirms that the noise did not compress: with filter bytes and chunk headers on top, the
    // file is larger than the 120000 raw bytes.
    ASSERT_GT(file.size(), size_t(w) * h * 4);
    std::vector<std::string> types;
    // Walks the chunks after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte
    // type, n bytes of data and a 4-byte checksum, so the next one is 12 + n further on. The
    // condition keeps the length and type reads inside the file.
    for (size_t p = 8; p + 12 <= file.size();) {
        const uint32_t n =
            uint32_t(file[p]) << 24 | uint32_t(file[p + 1]) << 16 | uint32_t(file[p + 2]) << 8 | file[p + 3];
        types.emplace_back(file.begin() + std::ptrdiff_t(p + 4), file.begin() + std::ptrdiff_t(p + 8));
        p += 12 + size_t(n);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    Image back;
    ASSERT_TRUE(platform::Image_DecodePng(file.data(), file.size(), back));
    EXPECT_TRUE(back.hasAlpha);
    EXPECT_EQ(back.bgra, bgra);

    // The reason of the failure is the encoder's own, never one left from an earlier call.
    errno = ENOENT;
    EXPECT_FALSE(platform::Image_EncodePng(bgra.data(), 0, h, file));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_TRUE(file.empty());
}

// ---- GIF ---------------------------------------------------------------------------------

TEST(GifTest, FramesKeepPlaceTransparencyAndDisposal)
{
    // Position, size, indices, transparent index (-1 for none), disposal and interlacing, in that
    // order.
    bvtest::RGifImage a{0, 0, 2, 2, {0, 1, 1, 0}, -1, 1, false};
    // Covers columns 1 and 2 of the screen's second row. Its decoded image is 2 x 1, so the pixels
    // checked below are counted from the frame's own corner and not from the screen's.
    bvtest::RGifImage b{1, 1, 2, 1, {2, 3}, 3, 2, false};
    const auto file = bvtest::MakeGif(3, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}, {a, b});
    platform::GifFile gif;
    ASSERT_TRUE(platform::Image_DecodeGif(file.data(), file.size(), gif));
    EXPECT_EQ(gif.width, 3);
    EXPECT_EQ(gif.height, 2);
    ASSERT_EQ(gif.frames.size(), 2u);
    const auto& f0 = gif.frames[0];
    EXPECT_FALSE(f0.transparent);
    EXPECT_EQ(f0.disposal, 1);
    EXPECT_EQ(Pixel(f0.image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(f0.image, 1, 0), 0xFF00FF00u);
    const auto& f1 = gif.frames[1];
    EXPECT_TRUE(f1.transparent);
    EXPECT_EQ(f1.disposal, 2);
    EXPECT_EQ(f1.left, 1);
    EXPECT_EQ(f1.top, 1);
    EXPECT_EQ(Pixel(f1.image, 0, 0), 0xFF0000FFu);
    // The transparent index keeps its colour with alpha 0, for drawing without transparency.
    EXPECT_EQ(Pixel(f1.image, 1, 0), 0x00090909u);
}

// The frames of one animated picture, each as large as its screen, may take 1 GiB
// together: four frames of 8192 x 8192 fit, a fifth (or forty) do not, and the file
// is refused before any frame is made, however small its own images are.
TEST(GifTest, AllFramesTogetherAreBoundedBeforeAnyIsMade)
{
    // One pixel per image keeps the file and the decoded images tiny; what reaches the limit is
    // the screen size times the number of frames.
    const bvtest::RGifImage dot{0, 0, 1, 1, {1}, -1, 1, false};
    const std::vector<GifColorType> colors = {{0, 0, 0}, {255, 255, 255}};
    platform::GifFile gif;
    // 8192 * 8192 pixels of four bytes are 256 MiB, so four frames come to exactly 1 GiB, which is
    // still accepted.
    const auto four = bvtest::MakeGif(8192, 8192, colors, std::vector<bvtest::RGifImage>(4, dot));
    ASSERT_TRUE(platform::Image_DecodeGif(four.data(), four.size(), gif));
    EXPECT_EQ(gif.frames.size(), 4u);
    // Five frames make 1.25 GiB, the first count above the limit; forty are far above it.
    for (size_t frames : {5, 40}) {
        const auto file = bvtest::MakeGif(8192, 8192, colors, std::vector<bvtest::RGifImage>(frames, dot));
        EXPECT_FALSE(platform::Image_DecodeGif(file.data(), file.size(), gif)) << frames;
    }
    // A small animation decodes as before.
    const auto fine = bvtest::MakeGif(64, 64, colors, std::vector<bvtest::RGifImage>(40, dot));
    ASSERT_TRUE(platform::Image_DecodeGif(fine.data(), fine.size(), gif));
    EXPECT_EQ(gif.frames.size(), 40u);
}

// Decodes in a child whose address space may grow by `bytes` only, so that a decoder
// that allocates what a header declares fails there (the sanitizer's own reservations
// do not allow the limit, so under it the decode runs as it is).
namespace {

// True when the decode ended without running out of memory, whether the file was accepted or
// refused; the caller checks that result separately. Running in a forked child keeps the limit
// away from the test process, which could not raise its hard limit again without privileges.
bool DecodesGifWithinBytes(const std::vector<uint8_t>& file, uint64_t bytes)
{
    if (BV_ADDRESS_SANITIZER)
        return true;
    const pid_t child = fork();
    if (child == 0) {
        long pages = 0;
        // The first number in statm is the process's whole virtual size in pages, the quantity
        // that RLIMIT_AS limits.
        FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
            _exit(3);
        std::fclose(statm);
        // The child starts with the address space it inherited, so the allowance is added to that
        // size and not used as the limit itself.
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + bytes;
        const rlimit r{limit, limit};
        if (setrlimit(RLIMIT_AS, &r) != 0)
            _exit(3);
        // Exit codes: 0 for a finished decode, 2 for a failed allocation, 3 for a setup that did
        // not work. _exit leaves out the exit handlers and buffered output copied from the parent,
        // which would otherwise run or print twice.
        try {
            platform::GifFile gif;
            (void)platform::Image_DecodeGif(file.data(), file.size(), gif);
        } catch (const std::bad_alloc&) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    // A child killed by a signal has no exit code, so WIFEXITED turns a crash into false as well.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// An image's pixels come from its LZW data, eight codes a byte at most and 4096 pixels a
// code: one that declares more than its few bytes can hold is refused before its pixels
// are made, whether it is the first or comes after a good one, while a large image of one
// colour, whose data is a hundredth of its pixels, still decodes.
TEST(GifTest, ImageLargerThanItsDataCanHoldIsRefused)
{
    const std::vector<GifColorType> colors = {{0, 0, 0}, {255, 255, 255}};
    const bvtest::RGifImage dot{0, 0, 1, 1, {1}, -1, 1, false};
    // With one image the oversized one comes first; with two it follows a good one. The declared
    // pixels stay at 512 MiB at most, below the limit on all frames together, so the refusal has
    // to come from the short data.
    for (size_t images : {1, 2}) {
        auto file = bvtest::MakeGif(8192, 8192, colors, std::vector<bvtest::RGifImage>(images, dot));
        // The last image's descriptor follows the last graphic control block.
        const uint8_t control[] = {0x21, 0xF9, 0x04};
        // The control block is 8 bytes long: three of introducer, label and size as searched for,
        // four of content and a closing zero. The search runs from the end to find the last
        // image's block, and the next line confirms the image separator 0x2C.
        const size_t at = size_t(std::find_end(file.begin(), file.end(), control, control + 3) - file.begin()) + 8;
        ASSERT_EQ(file.at(at), 0x2C) << images;
        // Counted from the separator, left and top take bytes 1 to 4, width 5 and 6, height 7 and
        // 8. 0x2000 is 8192, the size of the screen, so the image still fits on it. Its 67108864
        // pixels would need at least 67108864 / (8 * 4096) = 2048 bytes of data.
        for (size_t i : {5u, 7u}) {  // width and height, little-endian: 8192
            file[at + i] = 0x00;
            file[at + i + 1] = 0x20;
        }
        platform::GifFile gif;
        EXPECT_FALSE(platform::Image_DecodeGif(file.data(), file.size(), gif)) << images;
        // A good first image must not be handed out when the second is refused.
        EXPECT_TRUE(gif.frames.empty()) << images;
        // 128 MiB is half of what the declared image would take, so allocating before checking
        // would fail in the child.
        EXPECT_TRUE(DecodesGifWithinBytes(file, 128 << 20)) << images;
    }
    const int side = 1024;
    const bvtest::RGifImage plain{0, 0, side, side, std::vector<uint8_t>(size_t(side) * side, 1), -1, 1, false};
    const auto file = bvtest::MakeGif(side, side, colors, {plain});
    // Makes sure that the sample really is the extreme case: fewer than one byte of file for every
    // hundred pixels.
    ASSERT_LT(file.size() * 100, size_t(side) * side);
    platform::GifFile gif;
    ASSERT_TRUE(platform::Image_DecodeGif(file.data(), file.size(), gif));
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].image.width, side);
    EXPECT_EQ(Pixel(gif.frames[0].image, side - 1, side - 1), 0xFFFFFFFFu);
}

TEST(GifTest, InterlacedImageComesOutInRowOrder)
{
    // An interlaced GIF stores these ten rows in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. One pixel
    // per row is enough to see whether they are put back.
    bvtest::RGifImage a{0, 0, 1, 10, {}, -1, 0, true};
    for (int y = 0; y < 10; ++y)
        a.indices.push_back(uint8_t(y % 4));
    const auto file = bvtest::MakeGif(1, 10, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {a});
    platform::GifFile gif;
    ASSERT_TRUE(platform::Image_DecodeGif(file.data(), file.size(), gif));
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(Pixel(gif.frames[0].image, 0, y) & 0xFF, uint32_t(y % 4)) << y;
}

TEST(GifTest, StillPictureIsTheFirstFrameOnATransparentScreen)
{
    // The frame covers only the right pixel of a 2 x 1 screen. The left one stays 0, so the
    // picture has alpha although the frame has no transparent index.
    bvtest::RGifImage a{1, 0, 1, 1, {0}, -1, 0, false};
    const auto file = bvtest::MakeGif(2, 1, {{255, 0, 0}, {0, 0, 0}}, {a});
    Image img;
    ASSERT_TRUE(platform::Image_Decode(platform::ImageFormat::Gif, file.data(), file.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0u);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFFFF0000u);
    EXPECT_TRUE(img.hasAlpha);
}

// ---- JPEG --------------------------------------------------------------------------------

TEST(JpegTest, DecodesWithinTolerance)
{
    // Four flat blocks survive compression nearly unchanged away from their edges.
    const int w = 32, h = 32;
    const uint8_t colors[4][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {120, 120, 120}};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Picks one of four 16 x 16 quadrants: x = 20, y = 5 gives 0 * 2 + 1, the green one.
            const auto& c = colors[(y / 16) * 2 + x / 16];
            rgb.insert(rgb.end(), c, c + 3);
        }
    const auto file = bvtest::MakeJpeg(w, h, rgb);
    Image img;
    ASSERT_TRUE(platform::Image_DecodeJpeg(file.data(), file.size(), img));
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    EXPECT_FALSE(img.hasAlpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = Pixel(img, x, y);
            // Checked before the borders are skipped, so opacity is tested for each pixel, edges
            // included.
            EXPECT_EQ(p >> 24, 255u);
            // Leaves out the outer three pixels of each quadrant, where compression mixes
            // neighbouring colours; offsets 3 to 12 are compared.
            if (x % 16 < 3 || x % 16 > 12 || y % 16 < 3 || y % 16 > 12)
                continue;
            const auto& c = colors[(y / 16) * 2 + x / 16];
            EXPECT_NEAR(int((p >> 16) & 0xFF), c[0], 8) << x << "," << y;
            EXPECT_NEAR(int((p >> 8) & 0xFF), c[1], 8) << x << "," << y;
            EXPECT_NEAR(int(p & 0xFF), c[2], 8) << x << "," << y;
        }
}

TEST(JpegTest, GreyFileBecomesGreyBgra)
{
    // One sample per pixel, 64 for 8 x 8, in contrast to the three per pixel of the colour test.
    const auto file = bvtest::MakeJpeg(8, 8, std::vector<uint8_t>(64, 90), 95, true);
    Image img;
    ASSERT_TRUE(platform::Image_DecodeJpeg(file.data(), file.size(), img));
    const uint32_t p = Pixel(img, 3, 3);
    EXPECT_NEAR(int(p & 0xFF), 90, 3);
    // The level may be off by a little, but red and blue come from the same grey sample and must
    // be equal.
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
}

// ---- TIFF --------------------------------------------------------------------------------

TEST(TiffTest, RgbExactAndAlphaKeptStraight)
{
    bvtest::TempDir dir;
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 1, 2, 3, 250, 251, 252};
    // LZW loses nothing, so these colours are compared exactly.
    auto file = bvtest::MakeTiff(dir.File("a.tif"), 2, 2, 3, rgb, COMPRESSION_LZW);
    Image img;
    ASSERT_TRUE(platform::Image_DecodeTiff(file.data(), file.size(), img));
    EXPECT_FALSE(img.hasAlpha);
    EXPECT_EQ(Pixel(img, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(img, 0, 1), 0xFF010203u);
    EXPECT_EQ(Pixel(img, 1, 1), 0xFFFAFBFCu);

    // The same colour is stored once opaque and once at alpha 128; both must come back as 200,
    // 100, 50, not darkened by the alpha.
    const std::vector<uint8_t> rgba = {200, 100, 50, 255, 200, 100, 50, 128, 10, 20, 30, 0, 0, 0, 0, 255};
    file = bvtest::MakeTiff(dir.File("b.tif"), 2, 2, 4, rgba);
    ASSERT_TRUE(platform::Image_DecodeTiff(file.data(), file.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    EXPECT_EQ(Pixel(img, 0, 0), 0xFFC86432u);
    const uint32_t half = Pixel(img, 1, 0);
    EXPECT_EQ(half >> 24, 128u);
    // The tolerance leaves room for a colour that was multiplied by alpha and divided again: 50 *
    // 128 / 255 is stored as 25, and 25 * 255 / 128 gives 49.8.
    EXPECT_NEAR(int((half >> 16) & 0xFF), 200, 2);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 100, 2);
    EXPECT_NEAR(int(half & 0xFF), 50, 2);
    // Only alpha is checked here, because a colour multiplied by an alpha of 0 cannot be
    // recovered.
    EXPECT_EQ(Pixel(img, 0, 1) >> 24, 0u);
}

// ---- Targa -------------------------------------------------------------------------------

std::vector<uint8_t> TgaHeader(int idLength, int mapType, int type, int mapLength, int mapDepth, int w, int h,
                               int depth, int descriptor)
{
    // Builds the fixed 18 bytes and then the id text. A colour map, if announced, has to be
    // appended by the caller before the pixels.
    std::vector<uint8_t> v = {uint8_t(idLength), uint8_t(mapType), uint8_t(type)};
    Put16(v, 0);
    Put16(v, uint32_t(mapLength));
    v.push_back(uint8_t(mapDepth));
    Put16(v, 0);
    Put16(v, 0);
    Put16(v, uint32_t(w));
    Put16(v, uint32_t(h));
    v.push_back(uint8_t(depth));
    // The low four bits give the number of alpha bits, 0x10 means columns from the right and 0x20
    // rows from the top.
    v.push_back(uint8_t(descriptor));
    for (int i = 0; i < idLength; ++i)
        v.push_back('i');
    return v;
}

TEST(TargaTest, TrueColourRowsFromTheBottom)
{
    // The id length of 3 puts three bytes between header and pixels; a decoder that did not skip
    // them would shift the colours.
    auto f = TgaHeader(3, 0, 2, 0, 0, 2, 2, 24, 0);
    // Bottom row first: blue, white; then the top row: red, green.
    f.insert(f.end(), {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0});
    Image img;
    ASSERT_TRUE(platform::Image_DecodeTarga(f.data(), f.size(), img));
    EXPECT_FALSE(img.hasAlpha);
    EXPECT_EQ(Pixel(img, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(img, 0, 1), 0xFF0000FFu);
    EXPECT_EQ(Pixel(img, 1, 1), 0xFFFFFFFFu);
}

TEST(TargaTest, RunLengthThirtyTwoBitTopDownRightToLeft)
{
    // 0x28 is rows from the top with eight alpha bits, and 0x10 adds columns from the right, so
    // the first pixel in the file belongs at x = 2.
    auto f = TgaHeader(0, 0, 10, 0, 0, 3, 1, 32, 0x28 | 0x10);
    // A packet's high bit marks a run and its low seven bits hold the count less one: 0x81 repeats
    // the next pixel twice, 0x00 is followed by one literal pixel.
    f.insert(f.end(), {0x81, 1, 2, 3, 128, 0x00, 9, 8, 7, 255});  // a run of two, then one raw pixel
    Image img;
    ASSERT_TRUE(platform::Image_DecodeTarga(f.data(), f.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    EXPECT_EQ(Pixel(img, 2, 0), 0x80030201u);
    EXPECT_EQ(Pixel(img, 1, 0), 0x80030201u);
    EXPECT_EQ(Pixel(img, 0, 0), 0xFF070809u);
}

TEST(TargaTest, ColourMappedGreyAndSixteenBit)
{
    // Type 1 takes colours from the map: two entries of 24 bits, then one 8-bit index per pixel.
    auto f = TgaHeader(0, 1, 1, 2, 24, 2, 1, 8, 0x20);
    f.insert(f.end(), {0, 0, 255, 255, 0, 0, 1, 0});  // map: red, blue; pixels 1, 0
    Image img;
    ASSERT_TRUE(platform::Image_DecodeTarga(f.data(), f.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFFFF0000u);

    // Type 3 is grey: the single byte 77 (0x4D) goes into red, green and blue.
    f = TgaHeader(0, 0, 3, 0, 0, 1, 1, 8, 0);
    f.push_back(77);
    ASSERT_TRUE(platform::Image_DecodeTarga(f.data(), f.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0xFF4D4D4Du);

    // Descriptor 0x21 announces one attribute bit, so bit 15 of each pixel counts as alpha. The
    // five-bit value 31 must widen to the full 255.
    f = TgaHeader(0, 0, 2, 0, 0, 2, 1, 16, 0x21);
    Put16(f, 0x8000 | (31 << 10));  // opaque red
    Put16(f, 31);                   // blue, attribute bit clear: transparent
    ASSERT_TRUE(platform::Image_DecodeTarga(f.data(), f.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    EXPECT_EQ(Pixel(img, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(img, 1, 0), 0x000000FFu);
}

TEST(TargaTest, ColourMapWithoutAColourDepthIsRefused)
{
    // A true-colour picture carrying a map of 32 entries of depth 0: the map cannot be
    // read or skipped, so the file is damaged even though its pixels are complete.
    auto f = TgaHeader(0, 1, 2, 32, 0, 1, 1, 24, 0);
    // Taken as 32 * 0 bits the map would have no length and these three bytes would look like a
    // sound pixel, so the depth itself has to be checked.
    f.insert(f.end(), {1, 2, 3});
    Image img;
    EXPECT_FALSE(platform::Image_DecodeTarga(f.data(), f.size(), img));
    // The same map with a depth the pixels might have had is skipped.
    f = TgaHeader(0, 1, 2, 1, 24, 1, 1, 24, 0);
    // One map entry of three bytes, then the pixel in the order blue, green, red.
    f.insert(f.end(), {9, 9, 9, 1, 2, 3});
    ASSERT_TRUE(platform::Image_DecodeTarga(f.data(), f.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0xFF030201u);
}

// ---- PCX ---------------------------------------------------------------------------------

std::vector<uint8_t> PcxHeader(int bits, int planes, int w, int h, int bpl, const std::vector<uint8_t>& ega = {})
{
    // A PCX header is 128 bytes long. Fields that are not set stay 0, among them the left and top
    // edges of the picture window.
    std::vector<uint8_t> v(128, 0);
    v[0] = 0x0A;
    v[1] = 5;
    v[2] = 1;
    v[3] = uint8_t(bits);
    // The window edges are inclusive, so a width of 4 is stored as 3. Only the low bytes are
    // written, which limits pictures made here to 256 pixels each way.
    v[8] = uint8_t(w - 1);
    v[10] = uint8_t(h - 1);
    // The sixteen-colour palette sits at offset 16 and has three bytes for each colour, 48 in
    // total.
    std::copy(ega.begin(), ega.end(), v.begin() + 16);
    v[65] = uint8_t(planes);
    v[66] = uint8_t(bpl);
    return v;
}

TEST(PcxTest, TwoHundredFiftySixColoursWithRuns)
{
    auto f = PcxHeader(8, 1, 4, 2, 4);
    // A byte with both top bits set is a count in its low six bits: 0xC3 repeats the next byte
    // three times. Smaller bytes, such as the 2, stand for themselves.
    f.insert(f.end(), {0xC3, 1, 2,  0xC4, 0});  // row 0: 1 1 1 2; row 1: 0 0 0 0
    // The marker in front of the 256-colour palette, which takes up the last 768 bytes of the
    // file.
    f.push_back(0x0C);
    for (int i = 0; i < 256; ++i)
        f.insert(f.end(), {uint8_t(i * 10), uint8_t(i), 5});
    Image img;
    ASSERT_TRUE(platform::Image_DecodePcx(f.data(), f.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0xFF0A0105u);
    EXPECT_EQ(Pixel(img, 2, 0), 0xFF0A0105u);
    EXPECT_EQ(Pixel(img, 3, 0), 0xFF140205u);
    EXPECT_EQ(Pixel(img, 3, 1), 0xFF000005u);
}

TEST(PcxTest, TwentyFourBitPlanesAndSixteenColourEgaPlanes)
{
    // Each row holds its planes one after the other, two bytes each here. Pixel 0 takes the first
    // byte of the three planes: red 255, green 0, blue 7.
    auto f = PcxHeader(8, 3, 2, 1, 2);
    // Red plane, green plane, blue plane; 255 needs a run of one, as bytes from 0xC0 up count runs.
    f.insert(f.end(), {0xC1, 255, 0, 0, 0xC1, 255, 7, 9});
    Image img;
    ASSERT_TRUE(platform::Image_DecodePcx(f.data(), f.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0xFFFF0007u);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFF00FF09u);

    std::vector<uint8_t> ega(48, 0);
    ega[5 * 3] = 200;  // colour 5 is red 200
    // Four planes of one bit each. One byte would hold both pixels, but each plane's row is two
    // bytes long, so the second is padding to be skipped.
    f = PcxHeader(1, 4, 2, 1, 2, ega);
    // Pixel 0 has index 5 (planes 0 and 2 set), pixel 1 index 0.
    f.insert(f.end(), {0x80, 0, 0, 0, 0x80, 0, 0, 0});
    ASSERT_TRUE(platform::Image_DecodePcx(f.data(), f.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0xFFC80000u);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFF000000u);
}

// ---- PSD ---------------------------------------------------------------------------------

std::vector<uint8_t> PsdFile(int channels, int w, int h, int depth, int mode, const std::vector<uint8_t>& colorData,
                             int compression, const std::vector<uint8_t>& data)
{
    // The fixed header is followed by three sections, each with its length in front: colour data,
    // resources and layers. The compression code and the merged picture come last, one channel
    // after another.
    std::vector<uint8_t> v = {'8', 'B', 'P', 'S'};
    PutBE16(v, 1);
    v.insert(v.end(), 6, 0);
    PutBE16(v, uint32_t(channels));
    // Height comes before width in this format, the reverse of the parameter order.
    PutBE32(v, uint32_t(h));
    PutBE32(v, uint32_t(w));
    PutBE16(v, uint32_t(depth));
    PutBE16(v, uint32_t(mode));
    PutBE32(v, uint32_t(colorData.size()));
    v.insert(v.end(), colorData.begin(), colorData.end());
    // Four filler bytes make the section non-empty, so a decoder that assumed it empty would read
    // the compression code from the wrong place.
    PutBE32(v, 4);  // image resources, ignored
    v.insert(v.end(), {1, 2, 3, 4});
    PutBE32(v, 0);  // no layers
    PutBE16(v, uint32_t(compression));
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

TEST(PsdTest, RawRgbMergedImage)
{
    // Channels are stored whole: red 255 1, green 0 2, blue 0 3. The second pixel is therefore 1,
    // 2, 3.
    const auto f = PsdFile(3, 2, 1, 8, 3, {}, 0, {255, 1, 0, 2, 0, 3});
    Image img;
    ASSERT_TRUE(platform::Image_DecodePsd(f.data(), f.size(), img));
    EXPECT_FALSE(img.hasAlpha);
    EXPECT_EQ(Pixel(img, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFF010203u);
}

TEST(PsdTest, PackBitsWithTransparencyMattedAgainstWhite)
{
    // 2 x 1, four channels, each row a PackBits run; the counts table first.
    std::vector<uint8_t> data;
    // One 16-bit count for each row of each channel: 4 channels of 1 row, each packed into 2
    // bytes.
    for (int i = 0; i < 4; ++i)
        PutBE16(data, 2);
    // Red is stored as 255, the white of the background itself, and stays 255 when the white is
    // taken out; green and blue change.
    const uint8_t values[4] = {255, 128, 128, 128};  // r, g, b, alpha of both pixels
    // 0xFF is -1 as a signed byte, and PackBits repeats the next byte 1 - (-1) = 2 times, the
    // width of the picture.
    for (uint8_t v : values)
        data.insert(data.end(), {0xFF, v});  // repeat twice
    const auto f = PsdFile(4, 2, 1, 8, 3, {}, 1, data);
    Image img;
    ASSERT_TRUE(platform::Image_DecodePsd(f.data(), f.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    // Stored 128 over white at alpha 128 was (nearly) black: 255 - (127 * 255 + 64) / 128 = 2.
    EXPECT_EQ(Pixel(img, 1, 0), 0x80FF0202u);
}

TEST(PsdTest, GreyAndIndexedDocuments)
{
    // One grey sample of 16 bits, 0x7FFF, high byte first; it comes out as its high byte 0x7F.
    auto f = PsdFile(1, 1, 1, 16, 1, {}, 0, {0x7F, 0xFF});
    Image img;
    ASSERT_TRUE(platform::Image_DecodePsd(f.data(), f.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0xFF7F7F7Fu);

    // The palette of an indexed document is stored by channel: 256 reds, then 256 greens, then 256
    // blues.
    std::vector<uint8_t> palette(768, 0);
    palette[3] = 10;         // red of colour 3
    palette[256 + 3] = 20;   // green
    palette[512 + 3] = 30;   // blue
    f = PsdFile(1, 1, 1, 8, 2, palette, 0, {3});
    ASSERT_TRUE(platform::Image_DecodePsd(f.data(), f.size(), img));
    EXPECT_EQ(Pixel(img, 0, 0), 0xFF0A141Eu);
}

// ---- By name, and damaged files ------------------------------------------------------

TEST(ImageFileTest, FormatComesFromTheExtensionWithoutCase)
{
    using platform::ImageFormat;
    // Covers dots in folder names too: in "folder.png/x" the dot belongs to the folder, so the
    // file has no extension.
    const std::pair<const char*, ImageFormat> cases[] = {
        {"a.BMP", ImageFormat::Bmp},  {"dir.x/b.Png", ImageFormat::Png}, {"c.jpeg", ImageFormat::Jpeg},
        {"c.JPG", ImageFormat::Jpeg}, {"d.gif", ImageFormat::Gif},       {"e.tiff", ImageFormat::Tiff},
        {"f.tga", ImageFormat::Targa}, {"g.pcx", ImageFormat::Pcx},      {"h.psd", ImageFormat::Psd},
        {"noext", ImageFormat::Unknown}, {"i.txt", ImageFormat::Unknown}, {"folder.png/x", ImageFormat::Unknown},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(platform::Image_FormatFromName(name), format) << name;
}

TEST(ImageFileTest, LoadFileDecodesByExtension)
{
    bvtest::TempDir dir;
    const Image img = bvtest::MakeImage(1, 1, {0xFF112233});
    const auto bmp = platform::Image_EncodeBmp(img);
    ASSERT_TRUE(platform::File_WriteAll(dir.File("pic.bmp"), bmp.data(), bmp.size()));
    // The same bytes go under both names, so the different results below can only come from the
    // extension.
    ASSERT_TRUE(platform::File_WriteAll(dir.File("pic.png"), bmp.data(), bmp.size()));
    Image out;
    ASSERT_TRUE(platform::Image_LoadFile(dir.File("pic.bmp"), out));
    EXPECT_EQ(Pixel(out, 0, 0), 0xFF112233u);
    EXPECT_FALSE(platform::Image_LoadFile(dir.File("pic.png"), out));  // BMP bytes under a PNG name
    EXPECT_FALSE(platform::Image_LoadFile(dir.File("missing.bmp"), out));
}

// A small valid file with the decoder it belongs to; the damage tests cut and overwrite copies of
// its bytes.
struct RSample {
    const char* name;
    platform::ImageFormat format;
    std::vector<uint8_t> bytes;
};

// Files of a few pixels keep the tests below quick, as they decode each sample again for each cut
// and for hundreds of damaged copies. A new format needs an entry here to be covered by them.
std::vector<RSample> Samples()
{
    std::vector<RSample> s;
    // Rows 3, 6 and 14 are the plain 8-bit file, the 565 file with masks and the 8-bit one with a
    // core header.
    s.push_back({"bmp8", platform::ImageFormat::Bmp, BuildBmp(BmpVariants()[3])});
    s.push_back({"bmp16", platform::ImageFormat::Bmp, BuildBmp(BmpVariants()[6])});
    s.push_back({"bmpCore", platform::ImageFormat::Bmp, BuildBmp(BmpVariants()[14])});
    s.push_back({"rle8", platform::ImageFormat::Bmp, RleFile(8, 1, {3, 1, 0, 0, 3, 2, 0, 1}, 3, 2)});
    s.push_back({"rle4", platform::ImageFormat::Bmp, RleFile(4, 2, {0, 3, 0x12, 0x30, 0, 1}, 3, 1)});
    bvtest::RPngRecipe png;
    png.width = 5;
    png.height = 4;
    png.rows.assign(5 * 4 * 4, 0x5A);
    s.push_back({"png", platform::ImageFormat::Png, bvtest::MakePng(png)});
    // Two frames with a transparent index and disposal 2, so the damage can also hit the control
    // blocks and a second image.
    bvtest::RGifImage g{0, 0, 3, 3, {0, 1, 0, 1, 0, 1, 0, 1, 0}, 1, 2, false};
    s.push_back({"gif", platform::ImageFormat::Gif, bvtest::MakeGif(3, 3, {{1, 2, 3}, {4, 5, 6}}, {g, g})});
    s.push_back({"jpeg", platform::ImageFormat::Jpeg, bvtest::MakeJpeg(16, 16, std::vector<uint8_t>(16 * 16 * 3, 99))});
    bvtest::TempDir dir;
    s.push_back({"tiff", platform::ImageFormat::Tiff,
                 bvtest::MakeTiff(dir.File("s.tif"), 4, 4, 3, std::vector<uint8_t>(48, 7), COMPRESSION_LZW)});
    auto tga = TgaHeader(0, 0, 10, 0, 0, 3, 2, 24, 0);
    // 0x85 is a run of six, which fills both rows of three pixels from a single packet.
    tga.insert(tga.end(), {0x85, 1, 2, 3});
    s.push_back({"tga", platform::ImageFormat::Targa, tga});
    auto pcx = PcxHeader(8, 1, 4, 2, 4);
    pcx.insert(pcx.end(), {0xC4, 1, 0xC4, 2, 0x0C});
    pcx.insert(pcx.end(), 768, 3);
    s.push_back({"pcx", platform::ImageFormat::Pcx, pcx});
    std::vector<uint8_t> rle;
    // Three channels of two rows need six counts. Each row is 0xFD, or -3, and one value: 1 - (-3)
    // = 4 copies, the full width.
    for (int i = 0; i < 3 * 2; ++i)
        PutBE16(rle, 2);
    for (int i = 0; i < 3 * 2; ++i)
        rle.insert(rle.end(), {0xFD, uint8_t(i)});
    s.push_back({"psd", platform::ImageFormat::Psd, PsdFile(3, 4, 2, 8, 3, {}, 1, rle)});
    return s;
}

// Gives the two tests below their meaning: if a sample did not decode while whole, its cut or
// damaged copies would fail for the wrong reason.
TEST(ImageDamageTest, EverySampleDecodes)
{
    for (const auto& s : Samples()) {
        Image img;
        EXPECT_TRUE(platform::Image_Decode(s.format, s.bytes.data(), s.bytes.size(), img)) << s.name;
    }
}

TEST(ImageDamageTest, CutOffFilesFailCleanly)
{
    for (const auto& s : Samples()) {
        // Some formats end with bytes the picture does not need (a PNG's IEND, a GIF's
        // trailer is needed, a BMP's padding); a file cut anywhere in its first half lacks
        // pixels in every format.
        for (size_t n = 0; n < s.bytes.size(); ++n) {
            // Copied into a vector of its own length, so a read past the cut leaves the allocation
            // and a memory checker can report it.
            std::vector<uint8_t> cut(s.bytes.begin(), s.bytes.begin() + std::ptrdiff_t(n));
            Image img;
            // A width that no sample has, to show whether a failed decode wrote to the output.
            img.width = 77;
            const bool ok = platform::Image_Decode(s.format, cut.data(), cut.size(), img);
            // Longer cuts may succeed or fail, depending on the format; for them it is enough that
            // the decoder returns.
            if (n < s.bytes.size() / 2) {
                EXPECT_FALSE(ok) << s.name << " cut at " << n;
                EXPECT_EQ(img.width, 77) << s.name << ": a failed decode leaves the output alone";
            }
        }
    }
}

TEST(ImageDamageTest, DamagedFilesNeverCrash)
{
    // The fixed seed repeats the same damage in each run, so a failure can be reproduced.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const auto& s : Samples())
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bad = s.bytes;
            // One to four bytes are overwritten, few enough that many files get past the first
            // header checks and reach the inner parts of a decoder.
            const int hits = 1 + int(next() % 4);
            for (int k = 0; k < hits; ++k)
                bad[next() % bad.size()] = uint8_t(next() >> 16);
            Image img;
            const bool ok = platform::Image_Decode(s.format, bad.data(), bad.size(), img);
            if (ok) {
                // Success is allowed, as the damage may have changed nothing but colours. The
                // buffer must then match the stated size, since code that reads pixels by width
                // and height depends on it.
                EXPECT_EQ(img.bgra.size(), size_t(img.width) * size_t(img.height) * 4) << s.name;
            }
        }
}

TEST(ImageDamageTest, NullAndEmptyInputFail)
{
    using platform::ImageFormat;
    // Unknown is in the list as well: without a decoder to call, the result must be false too.
    for (ImageFormat f : {ImageFormat::Bmp, ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Gif, ImageFormat::Tiff,
                          ImageFormat::Targa, ImageFormat::Pcx, ImageFormat::Psd, ImageFormat::Unknown}) {
        Image img;
        EXPECT_FALSE(platform::Image_Decode(f, nullptr, 0, img));
        // One byte is too short for the header of any format, so a decoder that reads a field
        // before checking the size would run past it.
        const uint8_t one = 0;
        EXPECT_FALSE(platform::Image_Decode(f, &one, 1, img));
    }
}

TEST(ImageDamageTest, HugeDeclaredSizesAreRefusedBeforeAllocating)
{
    // A BMP header that claims 60000 x 60000 pixels in a few bytes.
    RBmpVariant v{"x", 40, 24, 0, false, {}, false};
    std::vector<uint8_t> bmp = BuildBmp(v);
    Put32(bmp, 0);
    std::vector<uint8_t> big = bmp;
    const uint32_t side = 60000;
    // Width is at offset 18 and height at 22. 60000 * 60000 * 4 is 14.4 billion bytes, more than
    // 32 bits can count, so the size check must not be done in 32-bit arithmetic.
    std::memcpy(&big[18], &side, 4);
    std::memcpy(&big[22], &side, 4);
    Image img;
    EXPECT_FALSE(platform::Image_DecodeBmp(big.data(), big.size(), img));
    // Same for a Targa and a PSD header.
    auto tga = TgaHeader(0, 0, 2, 0, 0, 65535, 65535, 24, 0);
    EXPECT_FALSE(platform::Image_DecodeTarga(tga.data(), tga.size(), img));
    // The PSD sizes are 32-bit fields, so here the number of pixels alone, 90 billion, is beyond
    // 32 bits.
    auto psd = PsdFile(3, 300000, 300000, 8, 3, {}, 0, {});
    EXPECT_FALSE(platform::Image_DecodePsd(psd.data(), psd.size(), img));
}

}  // namespace
