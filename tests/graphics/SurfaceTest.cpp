// Surfaces: their life cycle, drawing into them and back to the screen, drawing them,
// copying between them with clipping, and reading them back.
#include "tests/graphics/ScreenFixture.h"

namespace {

using bvtest::Argb;
using bvtest::DrawModel;
using bvtest::RModelImage;

constexpr uint32_t kSurfaceBlack = Argb(0, 0, 0);

// Every pixel different: red from x, green from y.
RModelImage Gradient(int w, int h)
{
    // Each channel is one byte, so x * 10 and y * 10 fit up to 25; the 20 x 20 pictures below
    // reach 190. The fixed blue of 77 keeps every pixel different from the black used as
    // background.
    RModelImage img{w, h, std::vector<uint32_t>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.argb[size_t(y) * size_t(w) + size_t(x)] = Argb(x * 10, y * 10, 77);
    return img;
}

class SurfaceTest : public bvtest::ScreenFixture {
protected:
    // A surface holding the picture at its top-left corner, the rest `back`.
    int SurfaceWith(const RModelImage& img, int w, int h, int back)
    {
        int id = Surface_Create(w, h);
        EXPECT_GE(id, 0);
        EXPECT_TRUE(Surface_SetTarget(id));
        // Clearing and drawing act on the current target, so the surface has to be set first and
        // the screen brought back before returning. The picture's texture is only needed for this
        // one draw.
        Draw_Clear(back);
        int tex = MakeTexture(img.w, img.h, img.argb);
        GR_Texture_Draw_Simple(tex, 0, 0);
        GR_Texture_Free(tex);
        EXPECT_TRUE(Surface_ResetTarget());
        return id;
    }
    // The surface's pixels as ARGB values.
    static std::vector<uint32_t> Read(int id)
    {
        platform::Image img;
        // EXPECT is used here because the ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(Surface_GetBitmap(id, img));
        std::vector<uint32_t> out(size_t(img.width) * size_t(img.height));
        // The bytes lie in the order blue, green, red, alpha and are put together as 0xAARRGGBB,
        // the form in which Argb and the models give their colours.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = uint32_t(img.bgra[i * 4]) | uint32_t(img.bgra[i * 4 + 1]) << 8 | uint32_t(img.bgra[i * 4 + 2]) << 16 |
                     uint32_t(img.bgra[i * 4 + 3]) << 24;
        return out;
    }
};

TEST_F(SurfaceTest, LifeCycleReusesFreedSlots)
{
    EXPECT_EQ(Surface_Create(100, 60), 0);
    EXPECT_EQ(Surface_Create(3, 3), 1);
    // Depth buffers are powers of two of at least 4.
    ASSERT_TRUE(Surface_Items[0].pDepth && Surface_Items[1].pDepth);
    // 100 x 60 goes up to 128 x 64, and 3 x 3 to the minimum of 4 x 4. The surface itself keeps
    // the size asked for.
    EXPECT_EQ(Surface_Items[0].pDepth->Width(), 128);
    EXPECT_EQ(Surface_Items[0].pDepth->Height(), 64);
    EXPECT_EQ(Surface_Items[1].pDepth->Width(), 4);
    EXPECT_EQ(Surface_Items[1].pDepth->Height(), 4);
    EXPECT_EQ(Surface_GetWidth(0), 100);
    EXPECT_EQ(Surface_GetHeight(0), 60);
    // Remembered before the surface is freed, to check that its texture goes with it; afterwards
    // Surface_GetTexture only answers -1.
    int tex = Surface_GetTexture(0);
    EXPECT_TRUE(GR_Texture_Exists(tex));

    Surface_Free(0);
    EXPECT_FALSE(Surface_Exists(0));
    EXPECT_FALSE(GR_Texture_Exists(tex));
    EXPECT_EQ(Surface_GetWidth(0), -1);
    EXPECT_EQ(Surface_GetHeight(0), -1);
    EXPECT_EQ(Surface_GetTexture(0), -1);
    // The freed slot 0 is used again before the list grows, so the count stays at 2.
    EXPECT_EQ(Surface_Create(10, 10), 0);
    EXPECT_EQ(Surface_Count(), 2);

    // One below the list, one just past its end and one far beyond. Each call has to answer with
    // its failure value or do nothing.
    for (int bad : {-1, 2, 99}) {
        Surface_Free(bad);
        EXPECT_FALSE(Surface_Exists(bad));
        EXPECT_FALSE(Surface_SetTarget(bad));
        EXPECT_EQ(Surface_GetPixel(bad, 0, 0), 0);
        Surface_Draw(bad, 0, 0);
    }
    EXPECT_EQ(Surface_Create(0, 5), -1);
    EXPECT_EQ(Surface_Create(5, -1), -1);
}

TEST_F(SurfaceTest, WithoutADeviceNothingIsMade)
{
    // The surfaces are released while the device they were made with still exists.
    Surface_Reset();
    GR_D3D_Free();
    EXPECT_EQ(Surface_Create(10, 10), -1);
    EXPECT_FALSE(Surface_ResetTarget());
}

TEST_F(SurfaceTest, DrawingGoesIntoTheSurfaceUntilTheTargetIsReset)
{
    const RModelImage img = RModelImage::Quadrants(8, 8, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 0));
    int id = Surface_Create(40, 30);
    ASSERT_TRUE(Surface_SetTarget(id));
    EXPECT_EQ(Surface_Target, id);
    EXPECT_TRUE(Surface_SetTarget(id));  // already the target
    Draw_Clear(0x00FF00);                 // the whole surface, not the screen's viewport
    int tex = MakeTexture(8, 8, img.argb);
    // The 8 x 8 picture covers 5..12 in both directions, so (5, 5) and (12, 12) checked below are
    // its first and last pixels.
    GR_Texture_Draw_Simple(tex, 5, 5);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_Target, -1);
    EXPECT_FALSE(Surface_ResetTarget());  // nothing to go back to
    // The screen is still black, so neither the green clear nor the picture reached it.
    ExpectFrame(DrawModel(kWidth, kHeight, kSurfaceBlack));

    // Read back with the top row first.
    DrawModel inside(40, 30, Argb(0, 255, 0));
    inside.Image(img, 5, 5);
    std::vector<uint32_t> pixels = Read(id);
    ASSERT_EQ(pixels.size(), 40u * 30u);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(bvtest::Hex(pixels[size_t(y) * 40 + size_t(x)]), bvtest::Hex(inside.At(x, y))) << x << ", " << y;
    // Surface_GetPixel has red in the lowest byte and blue in the highest, the reverse of Argb:
    // red reads 0x0000FF and yellow 0x00FFFF.
    EXPECT_EQ(Surface_GetPixel(id, 5, 5), 0x0000FF);
    EXPECT_EQ(Surface_GetPixel(id, 12, 12), 0x00FFFF);

    // Drawn on the screen the surface shows the same picture.
    Surface_Draw(id, 50, 40);
    // The pixels just read back serve as the expected picture, so this compares drawing a surface
    // with reading it.
    RModelImage picture{40, 30, pixels};
    DrawModel screenModel(kWidth, kHeight, kSurfaceBlack);
    screenModel.Image(picture, 50, 40);
    ExpectFrame(screenModel, 0);
}

TEST_F(SurfaceTest, ReadBackKeepsAlpha)
{
    int id = Surface_Create(16, 8);
    ASSERT_TRUE(Surface_SetTarget(id));
    // An alpha of 0.25 is stored as 0.25 * 255 = 63.75, rounded to 64, which is what the model
    // starts from.
    Draw_ClearAlpha(0x0000FF, 0.25);
    int tex = MakeTexture(4, 4, RModelImage::Solid(4, 4, Argb(255, 255, 255)).argb);
    GR_Texture_Draw_Ext(tex, 0xFFFFFF, 0, 0, 2, 2, 1, 1, 0, 0.5);
    ASSERT_TRUE(Surface_ResetTarget());
    DrawModel model(16, 8, Argb(255, 0, 0, 64));
    model.Image(RModelImage::Solid(4, 4, Argb(255, 255, 255)), 2, 2, 1, 1, 0xFFFFFF, 0.5);
    std::vector<uint32_t> pixels = Read(id);
    // Blending at half opacity rounds, so a small difference from the model is allowed.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_TRUE(bvtest::CloseColor(pixels[size_t(y) * 16 + size_t(x)], model.At(x, y), 2, true))
                << x << ", " << y << ": " << bvtest::Hex(pixels[size_t(y) * 16 + size_t(x)]) << " not " << bvtest::Hex(model.At(x, y));
    // The picture starts at (2, 2), so pixel 0 still holds the cleared colour and can be compared
    // exactly. Surface_GetPixel gives the same pixel without its alpha.
    EXPECT_EQ(pixels[0] >> 24, 64u);
    EXPECT_EQ(Surface_GetPixel(id, 0, 0), 0x0000FF);
}

TEST_F(SurfaceTest, ReadingAPartIsCutToTheSurface)
{
    int id = SurfaceWith(Gradient(20, 20), 20, 20, 0);
    // A negative start moves to 0 without shortening the size: -3 with width 10 reads columns
    // 0..9, and so does -30. At the far side the size is cut, so 15 with width 10 reads 5 columns.
    // A start at the surface's width or a width of zero fails.
    struct RCase {
        int x, y, w, h;
        bool ok;
        int x0, y0, w0, h0;  // what is read
    } cases[] = {
        {0, 0, 20, 20, true, 0, 0, 20, 20},   {-3, -3, 10, 10, true, 0, 0, 10, 10}, {15, 15, 10, 10, true, 15, 15, 5, 5},
        {5, 2, 3, 4, true, 5, 2, 3, 4},       {20, 0, 5, 5, false, 0, 0, 0, 0},     {0, 0, 0, 5, false, 0, 0, 0, 0},
        {-30, 0, 10, 10, true, 0, 0, 10, 10},
    };
    const RModelImage g = Gradient(20, 20);
    for (const RCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
        platform::Image part;
        ASSERT_EQ(Surface_GetBitmapPart(id, c.x, c.y, c.w, c.h, part), c.ok);
        if (!c.ok)
            continue;
        ASSERT_EQ(part.width, c.w0);
        ASSERT_EQ(part.height, c.h0);
        for (int y = 0; y < c.h0; ++y)
            for (int x = 0; x < c.w0; ++x) {
                // The rows of the part follow each other without gaps, so the row length is the
                // width after cutting, c.w0, and not the width asked for.
                const uint8_t* p = &part.bgra[(size_t(y) * size_t(c.w0) + size_t(x)) * 4];
                uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
                ASSERT_EQ(bvtest::Hex(v), bvtest::Hex(g.At(c.x0 + x, c.y0 + y))) << x << ", " << y;
            }
    }
    // Blue 77, green 4 * 10 and red 3 * 10, with blue in the highest byte.
    EXPECT_EQ(Surface_GetPixel(id, 3, 4), 77 << 16 | 40 << 8 | 30);
    // Outside the surface the answer is 0, just like a black pixel.
    EXPECT_EQ(Surface_GetPixel(id, -1, 4), 0);
    EXPECT_EQ(Surface_GetPixel(id, 20, 4), 0);
}

TEST_F(SurfaceTest, CopyingClipsToBothSurfaces)
{
    const RModelImage g = Gradient(20, 20);
    constexpr uint32_t kDestBack = Argb(0, 0, 0);
    struct RCase {
        int x, y, xs, ys, ws, hs;
    } cases[] = {
        {3, 4, 2, 1, 6, 5},    {0, 0, 0, 0, 20, 20},   {7, 2, -5, 0, 10, 6},  {-4, -2, 3, 3, 10, 10},  {25, 25, 0, 0, 20, 20},
        {20, 0, 0, 0, 20, 20}, {5, 5, 15, 15, 10, 10}, {0, 0, 20, 0, 5, 5},   {2, 2, -30, 0, 40, 3},   {10, 10, 0, 0, -3, 5},
    };
    int src = SurfaceWith(g, 20, 20, 0);
    // Another size than the source in both directions, so a mix-up of the two surfaces' limits
    // would show.
    int dest = Surface_Create(24, 22);
    for (const RCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " from " << c.xs << ", " << c.ys << ", " << c.ws << ", " << c.hs);
        ASSERT_TRUE(Surface_SetTarget(dest));
        // Each case starts from a black surface, or pixels copied by the case before would count
        // as copied by this one.
        Draw_Clear(0);
        ASSERT_TRUE(Surface_ResetTarget());
        Surface_CopyPart(dest, c.x, c.y, src, c.xs, c.ys, c.ws, c.hs);
        std::vector<uint32_t> pixels = Read(dest);
        for (int dy = 0; dy < 22; ++dy)
            for (int dx = 0; dx < 24; ++dx) {
                // A destination pixel takes the source pixel it lies over when both lie
                // inside the rectangle asked for and inside their surfaces.
                int sx = dx - c.x + c.xs, sy = dy - c.y + c.ys;
                // With x 7, xs -5 and ws 10, destination columns 7..11 fall on source columns
                // -5..-1 and stay black, while 12..16 take columns 0..4. With ws -3 the range is
                // empty and nothing is copied.
                bool copied = dx >= c.x && dx < c.x + c.ws && dy >= c.y && dy < c.y + c.hs && sx >= 0 && sx < 20 && sy >= 0 &&
                              sy < 20;
                uint32_t expected = copied ? g.At(sx, sy) : kDestBack;
                ASSERT_EQ(bvtest::Hex(pixels[size_t(dy) * 24 + size_t(dx)]), bvtest::Hex(expected)) << dx << ", " << dy;
            }
    }
    // The whole source.
    ASSERT_TRUE(Surface_SetTarget(dest));
    Draw_Clear(0);
    ASSERT_TRUE(Surface_ResetTarget());
    Surface_Copy(dest, 2, 1, src);
    EXPECT_EQ(Surface_GetPixel(dest, 2, 1), 77 << 16);
    // Placed at (2, 1), the source's last pixel (19, 19) lands on (21, 20) and brings red and
    // green of 190. Column 23 lies beyond the copy and stays black.
    EXPECT_EQ(Surface_GetPixel(dest, 21, 20), 77 << 16 | 190 << 8 | 190);
    EXPECT_EQ(Surface_GetPixel(dest, 23, 21), 0);
    Surface_CopyPart(dest, 0, 0, 99, 0, 0, 5, 5);  // an invalid source changes nothing
    EXPECT_EQ(Surface_GetPixel(dest, 0, 0), 0);
}

TEST_F(SurfaceTest, CopyingWithinOneSurfaceTakesThePixelsAsTheyWere)
{
    const RModelImage g = Gradient(20, 20);
    int id = SurfaceWith(g, 20, 20, 0);
    // Source 0..9 and destination 5..14 overlap. Pixel (10, 10) has to get what (5, 5) held before
    // the copy; copying in place from the top left would bring it the value of (0, 0), already
    // written there.
    Surface_CopyPart(id, 5, 5, id, 0, 0, 10, 10);
    std::vector<uint32_t> pixels = Read(id);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool moved = x >= 5 && x < 15 && y >= 5 && y < 15;
            uint32_t expected = moved ? g.At(x - 5, y - 5) : g.At(x, y);
            ASSERT_EQ(bvtest::Hex(pixels[size_t(y) * 20 + size_t(x)]), bvtest::Hex(expected)) << x << ", " << y;
        }
}

TEST_F(SurfaceTest, FreeingOrSwitchingTheTargetReturnsToTheScreenFirst)
{
    int a = Surface_Create(10, 10), b = Surface_Create(10, 10);
    ASSERT_TRUE(Surface_SetTarget(a));
    Draw_Clear(0x0000FF);
    ASSERT_TRUE(Surface_SetTarget(b));  // straight from one surface to the other
    EXPECT_EQ(Surface_Target, b);
    Draw_Clear(0x00FF00);
    // Freeing the current target has to go back to the screen first, or drawing would go on into a
    // surface that no longer exists.
    Surface_Free(b);
    EXPECT_EQ(Surface_Target, -1);
    EXPECT_FALSE(Surface_ResetTarget());
    // The screen is the target again, with its whole viewport.
    Draw_Clear(0xFF0000);
    ExpectFrame(DrawModel(kWidth, kHeight, Argb(0, 0, 255)));
    // Surface a keeps its red up to its last pixel, so neither the clear of b nor that of the
    // screen touched it.
    EXPECT_EQ(Surface_GetPixel(a, 9, 9), 0x0000FF);
}

TEST_F(SurfaceTest, ADeviceResetFreesEverySurface)
{
    int a = Surface_Create(10, 10), b = Surface_Create(20, 20);
    // One surface is the target and the other idle during the reset; both have to go, and the
    // target has to return to the screen.
    ASSERT_TRUE(Surface_SetTarget(b));
    ASSERT_TRUE(GR_D3D_Reset());
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_FALSE(Surface_Exists(b));
    EXPECT_EQ(Surface_Target, -1);
    EXPECT_EQ(Surface_GetWidth(a), -1);
}

TEST_F(SurfaceTest, DrawingVariantsPlaceTheSurfaceLikeAPicture)
{
    const RModelImage q = RModelImage::Quadrants(12, 8, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 255));
    int id = SurfaceWith(q, 12, 8, 0);
    // Each case pairs a surface call with the same picture drawn by the model. Stretching 12 x 8
    // to 36 x 16 is a scale of 3 and 2, stretching to a height of 0 draws nothing, and four equal
    // corner colours amount to one tint.
    const bvtest::RDrawCase<int> cases[] = {
        {"simple", [](const int& s) { Surface_Draw(s, 7, 9); }, [&](DrawModel& m) { m.Image(q, 7, 9); }},
        {"scaled and tinted", [](const int& s) { Surface_DrawExt(s, 20, 10, 2, 3, 0, 0x00FFFF, 1); },
         [&](DrawModel& m) { m.Image(q, 20, 10, 2, 3, 0x00FFFF); }},
        {"stretched, half transparent", [](const int& s) { Surface_DrawStretched(s, 30, 40, 36, 16, 0xFFFFFF, 0.5); },
         [&](DrawModel& m) { m.Image(q, 30, 40, 3, 2, 0xFFFFFF, 0.5); }},
        {"stretched to nothing", [](const int& s) { Surface_DrawStretched(s, 30, 40, 36, 0, 0xFFFFFF, 1); },
         [](DrawModel&) {}},
        {"part", [](const int& s) { Surface_DrawPart(s, 6, 0, 6, 8, 50, 50, 2, 2, 0xFFFFFF, 1); },
         [&](DrawModel& m) { m.Part(q, 6, 0, 6, 8, 50, 50, 2, 2); }},
        {"general in one colour", [](const int& s) { Surface_DrawGeneral(s, 0, 4, 12, 4, 60, 10, 1, 1, 0, 0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF, 1); },
         [&](DrawModel& m) { m.Part(q, 0, 4, 12, 4, 60, 10, 1, 1, 0xFF00FF); }},
        {"tiled", [](const int& s) { Surface_DrawTiled(s, 4, 3, 1, 1, true, true, 0, 0, 160, 120, 0xFFFFFF, 1); },
         [&](DrawModel& m) {
             // Tiling reaches back past the start (4, 3) to cover the left and top edges: 4 - 12 =
             // -8 and 3 - 8 = -5, then on in steps of the surface's size.
             for (int x = -8; x < 160; x += 12)
                 for (int y = -5; y < 120; y += 8)
                     m.Image(q, x, y);
         }},
    };
    ExpectDrawCases(cases, id);
}

}  // namespace
