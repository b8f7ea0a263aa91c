// Preparing loaded pictures: background removal, smoothing, colour repair, alpha from
// brightness, and the gradient pictures.
#include <gtest/gtest.h>

#include "tests/graphics/ImageTestSupport.h"

#include "graphics/ImagePreparation.h"

namespace {

using bvtest::C;

// Checks picture preparation and gradient painting by running each function on tiny bitmaps and
// comparing exact pixels. The preparation functions change a bitmap in place, so later calls in a
// test work on what earlier ones left and the order of statements matters. Gradients come back as
// new bitmaps, and their colours are packed with red in the lowest byte, while C takes r, g, b, a.
// Row 0 is the top row. The tests share only constant colours, so they can run in any order.
const TColor32 kMagenta = C(255, 0, 255, 255);
const TColor32 kPreparedRed = C(255, 0, 0, 255);
const TColor32 kPreparedBlue = C(0, 0, 255, 255);

TEST(ImagePreparationTest, RemoveBackgroundTakesTheBottomLeftColour)
{
    TBitmap32 img(3, 2, kPreparedRed);
    img.SetPixel(0, 1, kMagenta);
    img.SetPixel(2, 0, kMagenta);
    img.SetPixel(1, 0, C(254, 0, 255, 255));  // near, but tolerance 0
    // The key colour is read from (0, 1), the bottom row of this two-row image. Matching pixels
    // lose their alpha but keep their colour.
    BM32_RemoveBackground(&img, 0);
    EXPECT_EQ(img.GetPixel(0, 1), C(255, 0, 255, 0));
    EXPECT_EQ(img.GetPixel(2, 0), C(255, 0, 255, 0));
    EXPECT_EQ(img.GetPixel(1, 0), C(254, 0, 255, 255));
    EXPECT_EQ(img.GetPixel(1, 1), kPreparedRed);
    // The key is read again from (0, 1), which is clear by now but still magenta; had the first
    // call wiped the colour, this one would look for something else.
    BM32_RemoveBackground(&img, 1);
    EXPECT_EQ(img.GetPixel(1, 0), C(255, 0, 255, 0));  // within the tolerance: the colour of the match
    // There is no bottom-left pixel to read here, so these calls only have to return.
    TBitmap32 empty;
    BM32_RemoveBackground(&empty, 0);
    BM32_RemoveBackground(nullptr, 0);
}

TEST(ImagePreparationTest, ReplaceColorWithAndWithoutAlpha)
{
    TBitmap32 img(2, 1, C(10, 10, 10, 100));
    img.SetPixel(1, 0, C(10, 10, 10, 200));
    // The first flag decides whether alpha is written, the second whether it is compared. The
    // colour is off by 2, 2 and 0, within the tolerance of 2, but the second pixel's alpha is off
    // by 100.
    BM32_ReplaceColor(&img, C(12, 8, 10, 100), C(1, 2, 3, 4), false, true, 2);
    EXPECT_EQ(img.GetPixel(0, 0), C(1, 2, 3, 100));   // colour replaced, alpha kept
    EXPECT_EQ(img.GetPixel(1, 0), C(10, 10, 10, 200));  // alpha too far off
    // With the flags swapped, alpha 200 matches a key of alpha 0, and the new alpha 6 is stored.
    BM32_ReplaceColor(&img, C(10, 10, 10, 0), C(5, 5, 5, 6), true, false, 0);
    EXPECT_EQ(img.GetPixel(1, 0), C(5, 5, 5, 6));
}

TEST(ImagePreparationTest, SmoothEdgesLowersNeighboursOfClearPixels)
{
    TBitmap32 img(3, 3, C(1, 1, 1, 255));
    img.SetPixel(1, 1, C(1, 1, 1, 0));
    // All eight neighbours, diagonal ones included, drop once by 32, from 255 to 223.
    BM32_SmoothEdges(&img);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(img.GetPixel(x, y).a, x == 1 && y == 1 ? 0 : 223) << x << "," << y;

    // A pixel lowered to 0 acts as clear when it is visited later.
    TBitmap32 row(3, 1);
    // Pixel 1 falls from 32 to 0, and only then does pixel 2 have a clear neighbour. Working from
    // a copy of the old alphas would leave pixel 2 at 255.
    row.SetPixel(1, 0, C(0, 0, 0, 32));
    row.SetPixel(2, 0, C(0, 0, 0, 255));
    BM32_SmoothEdges(&row);
    EXPECT_EQ(row.GetPixel(1, 0).a, 0);
    EXPECT_EQ(row.GetPixel(2, 0).a, 223);
}

TEST(ImagePreparationTest, FixTransparentColorsTakesAVisibleNeighbour)
{
    TBitmap32 img(3, 3, C(0, 0, 0, 0));
    img.SetPixel(0, 0, kPreparedRed);
    img.SetPixel(2, 0, kPreparedBlue);
    img.SetPixel(2, 1, C(0, 255, 0, 9));
    // Visible means alpha above 0, so the green pixel with alpha 9 counts. Repaired pixels keep
    // alpha 0 and pass nothing on: (0, 2) stays black although (0, 1) above it turns red.
    BM32_FixTransparentColors(&img);
    EXPECT_EQ(img.GetPixel(1, 0), C(255, 0, 0, 0));    // left first
    EXPECT_EQ(img.GetPixel(1, 1), C(0, 255, 0, 0));    // then right
    EXPECT_EQ(img.GetPixel(0, 1), C(255, 0, 0, 0));    // then above
    EXPECT_EQ(img.GetPixel(2, 2), C(0, 255, 0, 0));    // above
    EXPECT_EQ(img.GetPixel(0, 2), C(0, 0, 0, 0));      // no visible neighbour: unchanged
    // The pixel below is the last choice, used here because the other three sides lie outside the
    // image.
    TBitmap32 below(1, 2, C(0, 0, 0, 0));
    below.SetPixel(0, 1, kPreparedBlue);
    BM32_FixTransparentColors(&below);
    EXPECT_EQ(below.GetPixel(0, 0), C(0, 0, 255, 0));
}

TEST(ImagePreparationTest, OpaqueAndAlphaFromLuminance)
{
    TBitmap32 img(3, 1, C(9, 9, 9, 5));
    BM32_MakeOpaque(&img);
    EXPECT_EQ(img.GetPixel(2, 0).a, 255);
    TBitmap32 source(2, 2, C(30, 60, 91, 0));
    // The expected 60 agrees with the plain mean, (30 + 60 + 91) / 3 = 60.33; the source's own
    // alpha of 0 plays no part.
    BM32_AlphaFromLuminance(&img, &source);
    EXPECT_EQ(img.GetPixel(0, 0), C(9, 9, 9, 60));
    EXPECT_EQ(img.GetPixel(1, 0).a, 60);
    EXPECT_EQ(img.GetPixel(2, 0).a, 255);  // outside the source
    BM32_AlphaFromLuminance(&img, nullptr);
}

TEST(ImagePreparationTest, PrepareLoadedRemovesSmoothsAndRepairs)
{
    TBitmap32 img(3, 1, kPreparedRed);
    img.SetPixel(0, 0, kMagenta);
    // Removal has to come first: it makes the clear pixel that smoothing reacts to and that colour
    // repair then fills with red. The last pixel keeps 255 because its neighbour is only lowered
    // to 223, not cleared.
    BM32_PrepareLoaded(&img, true, true);
    EXPECT_EQ(img.GetPixel(0, 0), C(255, 0, 0, 0));  // cleared, then given its neighbour's colour
    EXPECT_EQ(img.GetPixel(1, 0), C(255, 0, 0, 223));
    EXPECT_EQ(img.GetPixel(2, 0), kPreparedRed);
}

// ---- Gradients ----------------------------------------------------------------------

uint8_t Grey(const TBitmap32& img, int x, int y) { return img.GetPixel(x, y).r; }

TEST(GradientTest, HorizontalAndVerticalSteps)
{
    const TBitmap32 h = BM32_CreateGradient(4, 2, 0x000000, 0xFFFFFF, kGradientHorizontal);
    // Position i is mixed at i / 4, so 63.75, 127.5 and 191.25 round to 64, 128 and 191.
    const int mix[4] = {0, 64, 128, 191};  // 0.25 steps, the last not pure white
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Grey(h, x, 0), mix[x]) << x;
        EXPECT_EQ(Grey(h, x, 1), mix[x]) << x;
        EXPECT_EQ(h.GetPixel(x, 0).a, 255);
    }
    const TBitmap32 v = BM32_CreateGradient(1, 4, 0x000000, 0x0000FF, kGradientVertical);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(v.GetPixel(0, y).r, mix[y]) << y;
        EXPECT_EQ(v.GetPixel(0, y).b, 0);
    }
}

TEST(GradientTest, NestedRectanglesAndEllipses)
{
    // Three nested rings are mixed at 0, 1/3 and 2/3, giving 0, 85 and 170, so even the centre
    // stays short of white.
    const TBitmap32 r = BM32_CreateGradient(6, 6, 0x000000, 0xFFFFFF, kGradientRectangle);
    EXPECT_EQ(Grey(r, 0, 0), 0);
    EXPECT_EQ(Grey(r, 5, 5), 0);
    EXPECT_EQ(Grey(r, 1, 1), 85);
    EXPECT_EQ(Grey(r, 4, 1), 85);
    EXPECT_EQ(Grey(r, 2, 2), 170);
    EXPECT_EQ(Grey(r, 3, 3), 170);
    const TBitmap32 e = BM32_CreateGradient(6, 6, 0x000000, 0xFFFFFF, kGradientEllipse);
    EXPECT_EQ(Grey(e, 0, 0), 0);       // a corner lies outside every ellipse
    EXPECT_EQ(Grey(e, 2, 2), 170);
    EXPECT_EQ(Grey(e, 0, 2), 0);       // inside the first, painted in col1
    EXPECT_EQ(Grey(e, 1, 2), 85);
}

TEST(GradientTest, DoubleStripesMirror)
{
    const TBitmap32 h = BM32_CreateGradient(5, 1, 0x000000, 0xFFFFFF, kGradientDoubleHorizontal);
    // The rise reaches white at index 2 and the way back starts with white again, so the peak
    // appears twice and the last pixel stops at 128 instead of 0.
    const int mix[5] = {0, 128, 255, 255, 128};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(Grey(h, x, 0), mix[x]) << x;
    const TBitmap32 v = BM32_CreateGradient(1, 5, 0x000000, 0xFFFFFF, kGradientDoubleVertical);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(Grey(v, 0, y), mix[y]) << y;
}

TEST(GradientTest, DiagonalsAndCorners)
{
    const TBitmap32 d = BM32_CreateGradient(4, 4, 0x000000, 0xFFFFFF, kGradientDiagonal);
    EXPECT_EQ(Grey(d, 0, 0), 0);
    EXPECT_EQ(Grey(d, 0, 3), 191);
    const TBitmap32 o = BM32_CreateGradient(4, 4, 0x000000, 0xFFFFFF, kGradientOtherDiagonal);
    EXPECT_EQ(Grey(o, 0, 0), 255);
    EXPECT_EQ(Grey(o, 0, 3), 64);
    const struct {
        int kind;
        int x, y;   // the corner the gradient starts from
        int fx, fy; // the far corner
    } corners[] = {{kGradientTopLeft, 0, 0, 3, 3}, {kGradientTopRight, 3, 0, 0, 3},
                   {kGradientBottomLeft, 0, 3, 3, 0}, {kGradientBottomRight, 3, 3, 0, 0}};
    // These kinds run from near col2 at the named corner to col1 at the far one; 255 * 3/4 =
    // 191.25 gives the 191.
    for (const auto& c : corners) {
        const TBitmap32 g = BM32_CreateGradient(4, 4, 0x000000, 0xFFFFFF, c.kind);
        EXPECT_EQ(Grey(g, c.x, c.y), 191) << c.kind;  // the smallest ellipse: mix of col2 and col1 at 1/4
        EXPECT_EQ(Grey(g, c.fx, c.fy), 0) << c.kind;  // beyond the largest: the plain col1
    }
}

TEST(GradientTest, SmallSizesAndUnknownKindsPaintTheStartColour)
{
    for (int kind = 0; kind <= 12; ++kind)
        for (auto [w, h] : {std::pair{1, 1}, {0, 0}, {1, 5}, {5, 1}, {-3, 2}}) {
            // Sizes below 1 are raised to 1, so -3 by 2 yields a 1 by 2 picture.
            const TBitmap32 g = BM32_CreateGradient(w, h, 0x112233, 0xFFFFFF, kind);
            EXPECT_EQ(g.Width(), std::max(w, 1));
            EXPECT_EQ(g.Height(), std::max(h, 1));
            EXPECT_EQ(g.GetPixel(0, 0).a, 255);
            // Diagonal lines cross the corner from further steps; every other kind starts there.
            if (kind != kGradientDiagonal && kind != kGradientOtherDiagonal) {
                EXPECT_EQ(g.GetPixel(0, 0), C(0x33, 0x22, 0x11, 255)) << kind << " " << w << "x" << h;
            }
        }
    // Each channel is mixed by itself: 127.5 rounds up to 0x80, and the green channel stays 0.
    EXPECT_EQ(BM32_InterpolateColor(0x000000, 0xFF00FF, 0.5), 0x800080);
}

}  // namespace
