// 32-bit images and colours: the colour routines, the blend modes, resizing, cropping,
// stretching, painting into pictures, the stream form and the picture files.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/graphics/ImageTestSupport.h"

#include "core/CStream.h"
#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"
#include "platform/Files.h"
#include "tests/support/Harness.h"

namespace {

using bvtest::C;
using bvtest::Str;



// ---- Colours -----------------------------------------------------------------------

TEST(Color32Test, LayoutIsBgraAndReadsAsArgb)
{
    const TColor32 c = C(1, 2, 3, 4);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&c);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 4);
    // The bytes in memory are 3, 2, 1, 4; read as one little-endian word they give alpha, red,
    // green, blue from the top byte down, which is 0x04010203.
    EXPECT_EQ(c.Value(), 0x04010203u);
    EXPECT_COLOR(TColor32::FromValue(0x04010203u), c);
}

TEST(Color32Test, GameColourConversions)
{
    EXPECT_EQ(BM32_MakeColorRGB(255, 0, 0), 255);
    // Arguments beyond a byte lose their high bits and are not clamped: 0x1FF becomes 0xFF and
    // 0x102 becomes 0x02. Red sits in the low byte of a game colour and blue in the third.
    EXPECT_EQ(BM32_MakeColorRGB(0x1FF, 0x102, 3), 0x0302FF);
    // Red and blue, 0xDD and 0xBB, change places, green stays, and the top byte 0xAA is dropped.
    EXPECT_EQ(BM32_SwapRedBlue(0xAABBCCDDu), 0x00DDCCBBu);
    EXPECT_COLOR(BM32_MakeColor32(0x0000FF, 128), C(255, 0, 0, 128));
    EXPECT_COLOR(BM32_MakeColor32(0x123456, 7), C(0x56, 0x34, 0x12, 7));
    EXPECT_COLOR(BM32_PackColor32(1, 2, 3, 4), C(1, 2, 3, 4));
}

// One row serves both directions: the first table goes from the colour to h, s, v, the second from
// h, s, v to the colour. The values are held as int, so the second test narrows them to uint8_t
// for the call.
struct RHsvCase {
    TColor32 color;
    int h, s, v;
};

TEST(Color32Test, ToHsvTable)
{
    // Hue is the angle scaled by 255/360, and fractions are cut off. (255, 128, 0) lies at about
    // 30.1 degrees, which gives 21.3 and so 21; the saturation of (200, 100, 100) is 255 * 100 /
    // 200 = 127.5, so 127. Greys and black have no spread between their channels, so hue and
    // saturation are 0.
    const RHsvCase cases[] = {
        {C(255, 0, 0, 9), 0, 255, 255},    {C(0, 255, 0, 9), 85, 255, 255},  {C(0, 0, 255, 9), 170, 255, 255},
        {C(255, 128, 0, 9), 21, 255, 255}, {C(128, 128, 128, 9), 0, 0, 128}, {C(0, 0, 0, 9), 0, 0, 0},
        {C(200, 100, 100, 9), 0, 127, 200},
    };
    for (const auto& c : cases) {
        const RHSV hsv = BM32_Color32ToHSV(c.color);
        EXPECT_EQ(hsv.h, c.h) << Str(c.color);
        EXPECT_EQ(hsv.s, c.s) << Str(c.color);
        EXPECT_EQ(hsv.v, c.v) << Str(c.color);
        // Alpha takes no part in the conversion and is carried through unchanged.
        EXPECT_EQ(hsv.a, 9);
    }
    // Pure blue as a game colour: hue byte Trunc(240 * 255 / 360).
    EXPECT_EQ(BM32_ColorToHSV(0xFF0000).h, 170);
}

TEST(Color32Test, FromHsvTable)
{
    // Hue 42 is 42 * 6 / 255 = 252/255 of the way through the first sixth of the circle, so green
    // has risen to 252. For (128, 128, 200) the lowest channel is 200 * (1 - 128/255) = 99.6, cut
    // to 99, and the falling one is 198.8, cut to 198.
    const RHsvCase cases[] = {
        {C(0, 255, 0, 5), 85, 255, 255},   {C(128, 128, 128, 5), 0, 0, 128}, {C(0, 0, 255, 5), 170, 255, 255},
        {C(255, 252, 0, 5), 42, 255, 255}, {C(252, 0, 255, 5), 212, 255, 255}, {C(99, 198, 200, 5), 128, 128, 200},
        {C(255, 0, 0, 5), 255, 255, 255},  // hue 360 counts as 0
    };
    for (const auto& c : cases)
        EXPECT_COLOR(BM32_HSVToColor32(uint8_t(c.h), uint8_t(c.s), uint8_t(c.v), 5), c.color) << c.h;
    EXPECT_EQ(BM32_MakeColorHSV(0, 255, 255), 255);
}

TEST(Color32Test, MergingRoundsHalvesToEven)
{
    // Each channel, alpha included, is mixed: half of 255 is 127.5, which goes to the even 128.
    EXPECT_COLOR(BM32_MergeColor32(C(0, 0, 0, 0), C(255, 255, 255, 255), 0.5), C(128, 128, 128, 128));
    // The halves here are 1.5 and 3.5, whose even neighbours are 2 and 4.
    EXPECT_COLOR(BM32_MergeColor32(C(1, 3, 0, 0), C(2, 4, 0, 0), 0.5), C(2, 4, 0, 0));
    // 255 * 0.25 = 63.75 is rounded to 64; cutting the fraction off would give 63.
    EXPECT_EQ(BM32_MergeColor(0x000000, 0x0000FF, 0.25), 64);
    EXPECT_EQ(BM32_MergeColor(0x102030, 0x102030, 0.7), 0x102030);
    // Beyond 0..1 the channels stay within a byte.
    EXPECT_EQ(BM32_MergeColor(0x000000, 0x0000FF, 2.0), 255);
}

// ---- Blend modes ----------------------------------------------------------------

struct RBlendCase {
    const char* name;
    // Held as a plain int so that a row can also carry a number that stands for no mode, such as
    // 8.
    int mode;
    TColor32 target;
    TColor32 source;
    TColor32 expected;
};

// Apart from copy and alpha, the modes use the source's alpha as their strength. Darken takes 16
// away at alpha 255 and 1 at alpha 15, and leaves the pixel alone at 0. Results stop at the ends
// of a byte: 5 - 16 gives 0, 250 + 16 gives 255, and alpha 200 + 100 gives 255. Colourize, darken,
// lighten and saturate keep the target's alpha. Saturate holds the strongest channel and pushes
// the others away from it, so a grey has nothing to push.
TEST(Bitmap32BlendTest, FillRectTable)
{
    const TColor32 blue = C(0, 0, 255, 255);
    // Worked for source alpha 128 over target alpha 100: the result's alpha is 128 + 100 * 127 /
    // 255 = 177.8, cut to 177. The source's share of the colour is then 128/177, so red is 255 *
    // 128 / 177 = 184 and blue 255 * 49 / 177 = 70. Over a fully transparent target the source's
    // colour is taken whole, so the 9s left in the target do not tint it.
    const RBlendCase cases[] = {
        {"copy writes even alpha 0", kBlendCopy, blue, C(10, 20, 30, 0), C(10, 20, 30, 0)},
        {"alpha half red over blue", kBlendAlpha, blue, C(255, 0, 0, 128), C(127, 0, 127, 255)},
        {"alpha over transparent", kBlendAlpha, C(9, 9, 9, 0), C(255, 0, 0, 128), C(255, 0, 0, 128)},
        {"alpha over alpha 100", kBlendAlpha, C(0, 0, 255, 100), C(255, 0, 0, 128), C(184, 0, 70, 177)},
        {"alpha opaque replaces", kBlendAlpha, blue, C(1, 2, 3, 255), C(1, 2, 3, 255)},
        {"alpha 0 skipped", kBlendAlpha, blue, C(1, 2, 3, 0), blue},
        {"subtract alpha", kBlendSubtractAlpha, C(5, 5, 5, 200), C(0, 0, 0, 50), C(5, 5, 5, 150)},
        {"subtract alpha to 0", kBlendSubtractAlpha, C(5, 5, 5, 200), C(0, 0, 0, 250), C(5, 5, 5, 0)},
        {"add alpha", kBlendAddAlpha, C(5, 5, 5, 200), C(0, 0, 0, 100), C(5, 5, 5, 255)},
        {"colourize", kBlendColorize, C(255, 0, 0, 77), C(0, 255, 0, 255), C(0, 255, 0, 77)},
        {"darken by 16", kBlendDarken, C(100, 100, 5, 40), C(0, 0, 0, 255), C(84, 84, 0, 40)},
        {"darken by 1", kBlendDarken, C(100, 100, 5, 40), C(0, 0, 0, 15), C(99, 99, 4, 40)},
        {"lighten", kBlendLighten, C(250, 100, 0, 40), C(0, 0, 0, 255), C(255, 116, 16, 40)},
        {"saturate", kBlendSaturate, C(200, 100, 100, 33), C(0, 0, 0, 255), C(200, 87, 87, 33)},
        {"saturate leaves grey", kBlendSaturate, C(90, 90, 90, 33), C(0, 0, 0, 255), C(90, 90, 90, 33)},
        {"unknown mode", 8, blue, C(1, 1, 1, 255), blue},
        {"darken skipped at alpha 0", kBlendDarken, C(100, 100, 5, 40), C(0, 0, 0, 0), C(100, 100, 5, 40)},
    };
    // Each row starts from a fresh one-pixel image for the fill and another for the draw, so
    // neither result feeds the other.
    for (const auto& c : cases) {
        TBitmap32 fill(1, 1, c.target);
        fill.FillRect(0, 0, 1, 1, c.source, c.mode);
        EXPECT_COLOR(fill.GetPixel(0, 0), c.expected) << c.name << " (fill)";
        // Drawing an image of that pixel blends the same way.
        TBitmap32 draw(1, 1, c.target);
        const TBitmap32 src(1, 1, c.source);
        draw.Draw(0, 0, &src, c.mode);
        EXPECT_COLOR(draw.GetPixel(0, 0), c.expected) << c.name << " (draw)";
    }
}

TEST(Bitmap32BlendTest, FillRectClipsToTheImage)
{
    TBitmap32 img(3, 3);
    // The last two sizes are a width and a height, not a corner: the rectangle covers -1 to 1 both
    // ways, leaving the 2 x 2 pixels at 0 and 1. Each is written with alpha 1, so the sum of the
    // alphas counts the pixels touched.
    img.FillRect(-1, -1, 3, 3, C(1, 1, 1, 1), kBlendCopy);
    int set = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            set += img.GetPixel(x, y).a;
    EXPECT_EQ(set, 4);
    EXPECT_EQ(img.GetPixel(1, 1).a, 1);
    EXPECT_EQ(img.GetPixel(2, 2).a, 0);
    img.FillRect(2, 2, 100, 100, C(2, 2, 2, 2), kBlendCopy);
    EXPECT_EQ(img.GetPixel(2, 2).a, 2);
    img.FillRect(5, 0, 1, 1, C(3, 3, 3, 3), kBlendCopy);  // outside: nothing
    img.DrawPixel(0, 2, C(4, 4, 4, 4), kBlendCopy);
    EXPECT_EQ(img.GetPixel(0, 2).a, 4);
}

TEST(Bitmap32BlendTest, DrawPartClipsBothSides)
{
    // Each source pixel holds its own x in red and y in green, so a pixel in the target tells
    // where it was read from.
    TBitmap32 src(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            src.SetPixel(x, y, C(uint8_t(x), uint8_t(y), 0, 255));
    TBitmap32 dst(4, 4);
    // The source rectangle starts one to the left of the source: the target moves along.
    dst.DrawPart(1, 1, &src, -1, 0, 3, 2, kBlendCopy);
    // Source columns -1, 0 and 1 map to target columns 1, 2 and 3. Column -1 does not exist, so
    // target column 1 stays clear, and source (1, 1) lands on (3, 2).
    EXPECT_EQ(dst.GetPixel(1, 1).a, 0);
    EXPECT_COLOR(dst.GetPixel(2, 1), C(0, 0, 0, 255));
    EXPECT_COLOR(dst.GetPixel(3, 2), C(1, 1, 0, 255));
    // A target to the left of the image moves the source along.
    TBitmap32 dst2(2, 2);
    dst2.DrawPart(-2, 0, &src, 0, 0, 3, 3, kBlendCopy);
    // Target columns -2 and -1 are cut off together with source columns 0 and 1, so the first
    // visible pixel is source column 2. The width of 3 is then used up, which leaves (1, 0) clear.
    EXPECT_COLOR(dst2.GetPixel(0, 0), C(2, 0, 0, 255));
    EXPECT_EQ(dst2.GetPixel(1, 0).a, 0);
    dst2.DrawPart(0, 0, nullptr, 0, 0, 1, 1, kBlendCopy);  // none: nothing
    // Drawing an image onto itself reads the old pixels.
    src.Draw(1, 0, &src, kBlendCopy);
    // The pixel at 2 takes the old pixel 1, red 1. A plain left-to-right copy in place would
    // already have overwritten pixel 1 and carried red 0 along the row.
    EXPECT_COLOR(src.GetPixel(2, 0), C(1, 0, 0, 255));
}

TEST(Bitmap32BlendTest, ColorMaskedPaintsThroughAlpha)
{
    TBitmap32 mask(3, 1);
    mask.SetPixel(0, 0, C(0, 0, 0, 0));
    mask.SetPixel(1, 0, C(0, 0, 0, 255));
    mask.SetPixel(2, 0, C(0, 0, 0, 128));
    TBitmap32 img(3, 1, C(0, 0, 0, 0));
    // The mask gives its alpha alone; its black colour does not show in the result.
    img.ColorMasked(0, 0, &mask, C(200, 100, 0, 255));
    EXPECT_COLOR(img.GetPixel(0, 0), C(0, 0, 0, 0));
    EXPECT_COLOR(img.GetPixel(1, 0), C(200, 100, 0, 255));
    // All four channels move halfway from the clear target to the paint: 200 to 100, 100 to 50,
    // and alpha 255 to 127. This differs from the alpha blend mode, which keeps the source's full
    // colour over a transparent target.
    EXPECT_COLOR(img.GetPixel(2, 0), C(100, 50, 0, 127));
}

// ---- Size changes -------------------------------------------------------------------

TEST(Bitmap32Test, ResizeKeepsOrDropsPixels)
{
    TBitmap32 img(2, 2, C(1, 2, 3, 4));
    img.Resize(2, 2);  // unchanged: nothing
    EXPECT_COLOR(img.GetPixel(1, 1), C(1, 2, 3, 4));
    // A size with a zero side is refused and the image keeps its old one.
    img.Resize(0, 5);
    EXPECT_EQ(img.Width(), 2);
    img.Resize(3, 1);
    EXPECT_EQ(img.Width(), 3);
    EXPECT_EQ(img.Height(), 1);
    img.Resize(3, 1, C(9, 9, 9, 9));  // filled even when the size is unchanged
    EXPECT_COLOR(img.GetPixel(2, 0), C(9, 9, 9, 9));
}

TEST(Bitmap32Test, ResizeWithCornerPlacesTheOldPicture)
{
    // The corners are numbered as on a numeric keypad: 7 is top left, 5 the centre, 3 bottom
    // right; 0 is placed like 7. Growing 4 x 4 to 8 x 6 leaves 4 columns and 2 rows over, so the
    // centre is at (2, 1) and the bottom right at (4, 2).
    const std::pair<int, std::pair<int, int>> cases[] = {
        {7, {0, 0}}, {8, {2, 0}}, {9, {4, 0}}, {4, {0, 1}}, {5, {2, 1}},
        {6, {4, 1}}, {1, {0, 2}}, {2, {2, 2}}, {3, {4, 2}}, {0, {0, 0}},
    };
    for (const auto& [corner, at] : cases) {
        TBitmap32 img(4, 4, C(1, 1, 1, 255));
        img.Resize(8, 6, corner, C(0, 0, 9, 9));
        EXPECT_EQ(img.Width(), 8);
        EXPECT_COLOR(img.GetPixel(at.first, at.second), C(1, 1, 1, 255)) << corner;
        EXPECT_COLOR(img.GetPixel(at.first + 3, at.second + 3), C(1, 1, 1, 255)) << corner;
        int old = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                old += img.GetPixel(x, y).a == 255;
        // The fill has alpha 9, so counting alpha 255 finds just the old picture; 16 means that
        // its 4 x 4 pixels were neither cut nor repeated.
        EXPECT_EQ(old, 16) << corner;
        // Probes a corner of the new image that the old picture does not reach: the far side when
        // it sits at 0, otherwise side 0.
        EXPECT_COLOR(img.GetPixel(at.first == 0 ? 7 : 0, at.second == 0 ? 5 : 0), C(0, 0, 9, 9)) << corner;
    }
    TBitmap32 img(4, 4, C(1, 1, 1, 255));
    // (10 - 4) / 2 = 3, so the old picture covers 3 to 6 both ways.
    img.Resize(10, 10, 5, C(0, 0, 0, 0));
    EXPECT_EQ(img.GetPixel(2, 3).a, 0);
    EXPECT_EQ(img.GetPixel(3, 3).a, 255);
    EXPECT_EQ(img.GetPixel(6, 6).a, 255);
    EXPECT_EQ(img.GetPixel(7, 6).a, 0);
}

TEST(Bitmap32Test, CropToTheVisiblePixels)
{
    TBitmap32 clear(8, 8);
    // With no visible pixel the box comes back inside out, left 7 beyond right 0. Crop leaves such
    // an image at its size.
    EXPECT_EQ(clear.BoundingBox(0), (TRect{7, 7, 0, 0}));
    clear.Crop(0);
    EXPECT_EQ(clear.Width(), 8);

    TBitmap32 img(8, 8);
    img.FillRect(2, 3, 3, 2, C(5, 5, 5, 255), kBlendCopy);
    img.SetPixel(6, 6, C(1, 1, 1, 10));  // within the tolerance of the box below
    // The edges are inclusive: width 3 from x = 2 ends at 4. A pixel counts when its alpha is
    // above the tolerance, so alpha 10 is ignored at 10 and widens the box at 0.
    EXPECT_EQ(img.BoundingBox(10), (TRect{2, 3, 4, 4}));
    EXPECT_EQ(img.BoundingBox(0), (TRect{2, 3, 6, 6}));
    img.SetPixel(6, 6, {});
    // The argument is a border of clear pixels around the box: 3 x 2 becomes 5 x 4, and the old
    // (2, 3) moves to (1, 1).
    img.Crop(1);
    EXPECT_EQ(img.Width(), 5);
    EXPECT_EQ(img.Height(), 4);
    EXPECT_EQ(img.GetPixel(0, 0).a, 0);
    EXPECT_EQ(img.GetPixel(1, 1).a, 255);
    EXPECT_EQ(img.GetPixel(3, 2).a, 255);
    EXPECT_EQ(img.GetPixel(4, 3).a, 0);
}

TEST(Bitmap32Test, StretchAveragesSamplesAndFadesEdges)
{
    TBitmap32 img(2, 1);
    img.SetPixel(0, 0, C(255, 255, 255, 255));
    // One opaque white and one clear pixel are averaged in every channel, alpha too: 127.5 becomes
    // 128.
    img.Stretch(1, 1, 2);
    EXPECT_COLOR(img.GetPixel(0, 0), C(128, 128, 128, 128));

    TBitmap32 two(2, 2);
    two.SetPixel(0, 0, C(10, 0, 0, 255));
    two.SetPixel(1, 0, C(20, 0, 0, 255));
    two.SetPixel(0, 1, C(30, 0, 0, 255));
    two.SetPixel(1, 1, C(40, 0, 0, 255));
    TBitmap32 big = two;
    big.Stretch(4, 4, 0);  // quality 0 counts as 1: nearest
    EXPECT_EQ(big.GetPixel(1, 1).r, 10);
    EXPECT_EQ(big.GetPixel(2, 1).r, 20);
    EXPECT_EQ(big.GetPixel(1, 2).r, 30);
    EXPECT_EQ(big.GetPixel(3, 3).r, 40);
    TBitmap32 small = two;
    small.Stretch(1, 1, 2);
    // The single pixel samples all four sources: (10 + 20 + 30 + 40) / 4 = 25.
    EXPECT_COLOR(small.GetPixel(0, 0), C(25, 0, 0, 255));
    small.Stretch(-1, 3, 1);  // nothing
    EXPECT_EQ(small.Width(), 1);
}

TEST(Bitmap32Test, SizesBeyondAnyPictureAreRefused)
{
    TBitmap32 img(2, 2, C(1, 1, 1, 1));
    // The product is 2 to the 40th pixels. In 32 bits it would wrap to 0 and slip under any upper
    // limit, so the check has to be made in a wider type.
    img.Resize(1 << 20, 1 << 20);
    EXPECT_EQ(img.Width(), 2);
    img.Stretch(1 << 20, 1 << 20, 1);
    EXPECT_EQ(img.Width(), 2);
    img.Resize(1 << 20, 1 << 20, 5, C(0, 0, 0, 0));
    EXPECT_EQ(img.Width(), 2);
    EXPECT_COLOR(img.GetPixel(1, 1), C(1, 1, 1, 1));
    // Resize reports a refusal as false; asking for the size the image already has counts as
    // success.
    EXPECT_FALSE(img.Resize(1 << 20, 1 << 20));
    EXPECT_TRUE(img.Resize(2, 2));
    EXPECT_TRUE(img.Resize(3, 2));
}

// A picture one row past the pixels any picture may hold, as a surface may be: the copy is
// empty, never a size without its pixels.
TEST(Bitmap32Test, APictureLargerThanAnyIsNotCopied)
{
    platform::Image pic;
    pic.width = 8192;
    // One more than the quotient puts width times height above the limit, whatever the division
    // leaves over.
    pic.height = int(platform::kImageMaxPixels / 8192) + 1;
    // The buffer is complete, so the refusal comes from the size and not from missing pixels. The
    // casts keep the byte count from being formed in int.
    pic.bgra.assign(size_t(pic.width) * size_t(pic.height) * 4, 7);
    for (const bool testalpha : {false, true}) {
        const TBitmap32 copy(pic, testalpha);
        EXPECT_TRUE(copy.Empty());
        EXPECT_EQ(copy.Width(), 0);
        EXPECT_EQ(copy.Height(), 0);
        TBitmap32 assigned(2, 2, C(1, 1, 1, 1));
        // A refused picture also clears what the image held before; the old 2 x 2 pixels do not
        // stay.
        assigned.Assign(pic, testalpha);
        EXPECT_TRUE(assigned.Empty());
        EXPECT_EQ(assigned.Width(), 0);
    }
}

// ---- Pictures -----------------------------------------------------------------------

TEST(Bitmap32Test, AssignFromPicturesTestsAlpha)
{
    platform::Image pic;
    pic.width = 2;
    pic.height = 1;
    // Both alphas are 0, as in a picture that does not use the channel. With the alpha test such a
    // picture becomes opaque; without it the zeros are kept.
    pic.bgra = {1, 2, 3, 0, 4, 5, 6, 0};
    TBitmap32 plain(pic, false);
    EXPECT_COLOR(plain.GetPixel(0, 0), C(3, 2, 1, 0));
    TBitmap32 tested(pic, true);
    EXPECT_COLOR(tested.GetPixel(1, 0), C(6, 5, 4, 255));
    pic.bgra[3] = 7;  // one alpha other than 0: the alphas stay
    tested.Assign(pic, true);
    EXPECT_EQ(tested.GetPixel(0, 0).a, 7);
    EXPECT_EQ(tested.GetPixel(1, 0).a, 0);
    platform::Image broken;
    broken.width = 5;
    broken.height = 5;  // no pixels
    tested.Assign(broken, true);
    EXPECT_TRUE(tested.Empty());
    // The cast selects the overload that takes a pointer to an image; null gives an empty image.
    tested.Assign(static_cast<const TBitmap32*>(nullptr));
    EXPECT_TRUE(tested.Empty());
}

TEST(Bitmap32Test, PaintIntoAPicture)
{
    TBitmap32 img(2, 1);
    img.SetPixel(0, 0, C(200, 0, 0, 128));
    img.SetPixel(1, 0, C(0, 0, 0, 0));
    platform::Image pic = TBitmap32(3, 1, C(0, 0, 100, 50)).CreateBitmap();
    img.Paint(pic, 1, 0, true);
    TBitmap32 back(pic, false);
    EXPECT_COLOR(back.GetPixel(0, 0), C(0, 0, 100, 50));
    // Red is 200 at half weight, 100, and the blue below drops from 100 to 50. Blended painting
    // leaves the pixel opaque although the picture had alpha 50 there.
    EXPECT_COLOR(back.GetPixel(1, 0), C(100, 0, 50, 255));
    EXPECT_COLOR(back.GetPixel(2, 0), C(0, 0, 100, 50));
    // Without blending the pixels are copied as they are, so the clear one now wipes out the blue
    // it left alone before.
    img.Paint(pic, 1, 0, false);
    back.Assign(pic, false);
    EXPECT_COLOR(back.GetPixel(2, 0), C(0, 0, 0, 0));
}

TEST(Bitmap32Test, StretchPaintTakesNearestColumns)
{
    TBitmap32 img(2, 1);
    img.SetPixel(0, 0, C(1, 0, 0, 255));
    img.SetPixel(1, 0, C(2, 0, 0, 255));
    platform::Image pic = TBitmap32(5, 2).CreateBitmap();
    img.StretchPaint(pic, 1, 0, 4, 2, false);
    TBitmap32 back(pic, false);
    // Two columns spread over four show twice each, starting at x = 1; column 0 lies outside the
    // painted area and stays 0. The single source row fills both target rows.
    const int expected[5] = {0, 1, 1, 2, 2};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(back.GetPixel(x, 0).r, expected[x]) << x;
        EXPECT_EQ(back.GetPixel(x, 1).r, expected[x]) << x;
    }
}

// ---- Stream form and files ----------------------------------------------------------

TEST(Bitmap32StreamTest, RoundTripAndBadRecords)
{
    TBitmap32 img(2, 3);
    img.SetPixel(1, 2, C(1, 2, 3, 4));
    CStream s;
    ASSERT_TRUE(img.SaveToStream(s));
    // Four 32-bit integers come first, the tag 800, width, height and byte count, then 2 * 3
    // pixels of 4 bytes.
    EXPECT_EQ(s.Size(), 16u + 24u);
    s.Seek(0);
    TBitmap32 back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_EQ(back.Width(), 2);
    EXPECT_COLOR(back.GetPixel(1, 2), C(1, 2, 3, 4));

    CStream wrongTag;
    wrongTag.WriteInteger(801);
    wrongTag.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(wrongTag));
    EXPECT_EQ(back.Width(), 2);  // unchanged

    CStream empty;
    // A width of 0 ends the record after three integers, so the count 12345 is never read and
    // cannot make the load fail.
    for (int32_t v : {800, 0, 7, 12345})
        empty.WriteInteger(v);
    empty.Seek(0);
    ASSERT_TRUE(back.LoadFromStream(empty));
    EXPECT_TRUE(back.Empty());
    EXPECT_EQ(empty.Position(), 12u);  // no pixel block for a width of 0

    CStream mismatch;
    // One pixel needs 4 bytes but the record claims 8. It is refused although all 8 are there,
    // because the count must agree with the size.
    for (int32_t v : {800, 1, 1, 8})
        mismatch.WriteInteger(v);
    mismatch.Write("12345678", 8);
    mismatch.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(mismatch));

    CStream truncated;
    // The count is right, 100 * 100 * 4 = 40000, but no pixels follow, so the load fails.
    for (int32_t v : {800, 100, 100, 40000})
        truncated.WriteInteger(v);
    truncated.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(truncated));
    EXPECT_TRUE(back.Empty());

    // A size whose byte count overflows even 64 bits is damage, refused before the
    // product is formed (the sanitizers catch the overflow otherwise).
    CStream huge;
    // In 32 bits the square of INT32_MAX wraps to 1, and times 4 gives 4: exactly the count
    // claimed and the bytes supplied. A check in wrapped arithmetic would accept this record.
    for (int32_t v : {800, INT32_MAX, INT32_MAX, 4})
        huge.WriteInteger(v);
    huge.Write("1234", 4);
    huge.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(huge));
}

TEST(Bitmap32FileTest, PngFileKeepsPixelsAndAlpha)
{
    bvtest::TempDir dir;
    TBitmap32 img(3, 2, C(10, 20, 30, 255));
    // The colour under alpha 0 has to survive as well, so the pixels must be saved without being
    // multiplied by their alpha.
    img.SetPixel(1, 1, C(1, 2, 3, 0));
    img.SetPixel(2, 0, C(200, 100, 50, 128));
    // The extension does not matter: the file is always PNG.
    const std::string name = dir.File("out.bmp");
    ASSERT_TRUE(BM32_SavePng(&img, name));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::File_ReadAll(name, bytes));
    // A PNG file begins with the byte 0x89 followed by the letters PNG.
    EXPECT_EQ(bytes[1], 'P');
    platform::Image pic;
    ASSERT_TRUE(platform::Image_DecodePng(bytes.data(), bytes.size(), pic));
    TBitmap32 back(pic, false);
    EXPECT_COLOR(back.GetPixel(1, 1), C(1, 2, 3, 0));
    EXPECT_COLOR(back.GetPixel(2, 0), C(200, 100, 50, 128));

    ASSERT_TRUE(platform::File_WriteAll(dir.File("copy.png"), bytes.data(), bytes.size()));
    TBitmap32 loaded;
    ASSERT_TRUE(loaded.LoadFromImageFile(dir.File("copy.png")));
    EXPECT_COLOR(loaded.GetPixel(2, 0), C(200, 100, 50, 128));
    EXPECT_FALSE(loaded.LoadFromImageFile(dir.File("missing.png")));
    const TBitmap32 empty;
    // An image without pixels is refused before any file is created.
    EXPECT_FALSE(BM32_SavePng(&empty, dir.File("empty.png")));
    EXPECT_FALSE(platform::File_Exists(dir.File("empty.png")));
}

TEST(Bitmap32FileTest, PicturesWithoutAlphaLoadOpaque)
{
    bvtest::TempDir dir;
    platform::Image pic;
    pic.width = 1;
    pic.height = 1;
    pic.bgra = {9, 8, 7, 0};
    const auto bmp = platform::Image_EncodeBmp(pic);
    ASSERT_TRUE(platform::File_WriteAll(dir.File("a.bmp"), bmp.data(), bmp.size()));
    TBitmap32 img;
    ASSERT_TRUE(img.LoadFromImageFile(dir.File("a.bmp")));
    // The stored bytes 9, 8, 7 are blue, green, red. The alpha of 0 is raised to 255, or the
    // loaded picture would be invisible.
    EXPECT_COLOR(img.GetPixel(0, 0), C(7, 8, 9, 255));
}

TEST(Bitmap32Test, PixelAccessOutsideIsHarmless)
{
    TBitmap32 img(2, 2, C(1, 1, 1, 1));
    EXPECT_COLOR(img.GetPixel(-1, 0), TColor32{});
    EXPECT_COLOR(img.GetPixel(2, 0), TColor32{});
    img.SetPixel(0, 2, C(5, 5, 5, 5));
    EXPECT_COLOR(TBitmap32().GetPixel(0, 0), TColor32{});
    BM32_EnsureAlpha(nullptr);
    TBitmap32 clear(2, 1);
    // No pixel of this image is visible, so its alpha is raised to 255 throughout.
    BM32_EnsureAlpha(&clear);
    EXPECT_EQ(clear.GetPixel(1, 0).a, 255);
}

}  // namespace

namespace {

TEST(Bitmap32Test, MovedFromImageIsEmpty)
{
    TBitmap32 a(3, 2, {1, 2, 3, 4});
    TBitmap32 b(std::move(a));
    // A move that just copied the width and height would leave a size without pixels behind it,
    // and the bounds check in a later read would let it through to freed or empty storage.
    EXPECT_EQ(a.Width(), 0);  // NOLINT(bugprone-use-after-move): the state after a move is defined
    EXPECT_EQ(a.Height(), 0);
    EXPECT_EQ(a.GetPixel(0, 0), TColor32{});
    TBitmap32 c;
    c = std::move(b);
    EXPECT_EQ(b.Width(), 0);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(c.Width(), 3);
    EXPECT_EQ(c.GetPixel(2, 1), (TColor32{1, 2, 3, 4}));
}

}  // namespace

// Every picture's pixel memory is counted as it is made, copied, moved, resized and freed,
// whatever way the picture goes (a picture made smaller keeps its memory).
TEST(Bitmap32HeldTest, ThePixelsHeldFollowThePictures)
{
    // The counter is shared by the whole program, so the checks look at differences from its value
    // at the start. It counts pixels, not bytes.
    const int64_t before = Bitmap32_PixelsHeld();
    {
        TBitmap32 a(10, 20);
        EXPECT_EQ(Bitmap32_PixelsHeld() - before, 200);
        TBitmap32 b = a;
        EXPECT_EQ(Bitmap32_PixelsHeld() - before, 400);
        TBitmap32 c = std::move(b);
        // A move hands the 200 pixels over, so the sum stays; counting them for both images would
        // show 600.
        EXPECT_EQ(Bitmap32_PixelsHeld() - before, 400);
        c.Resize(30, 10);
        // The 200 pixels of c give way to 30 * 10 = 300, beside the 200 of a.
        EXPECT_EQ(Bitmap32_PixelsHeld() - before, 500);
        c.Resize(3, 3);
        EXPECT_EQ(Bitmap32_PixelsHeld() - before, 500);
        a.Clear();
        EXPECT_EQ(Bitmap32_PixelsHeld() - before, 300);
        CStream s;
        ASSERT_TRUE(c.SaveToStream(s));
        s.Seek(0);
        ASSERT_TRUE(a.LoadFromStream(s));
        // c still holds memory for 300 pixels at its size of 3 x 3, but saves just 9, and a takes
        // memory for those 9.
        EXPECT_EQ(Bitmap32_PixelsHeld() - before, 309);
    }
    EXPECT_EQ(Bitmap32_PixelsHeld(), before);
}
