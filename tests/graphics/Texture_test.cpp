// The texture table and the textured quads, drawn headless and read back.
#include <cmath>

#include "tests/graphics/DeviceFixture.h"

namespace {

using bvtest::Argb;

// Every texel of a w x h image different: red counts columns, green rows.
std::vector<uint32_t> TextureGradient(int w, int h)
{
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(Argb(20 + x * 20, 30 + y * 40, 200));
    return px;
}

class TextureTest : public bvtest::DeviceFixture {
protected:
    uint32_t Texel(const std::vector<uint32_t>& image, int w, int x, int y) const { return image[size_t(y * w + x)]; }
};

TEST_F(TextureTest, SizesArePowersOfTwoAndCoordinatesCoverTheImage)
{
    std::vector<uint32_t> px(100 * 60, Argb(1, 2, 3));
    int id = MakeTexture(100, 60, px);
    ASSERT_GE(id, 0);
    EXPECT_EQ(GR_Texture_Items[size_t(id)].wt, 128);
    EXPECT_EQ(GR_Texture_Items[size_t(id)].ht, 64);
    EXPECT_DOUBLE_EQ(GR_Texture_Get_Width(id), 0.78125);
    EXPECT_DOUBLE_EQ(GR_Texture_Get_Height(id), 0.9375);
    EXPECT_DOUBLE_EQ(GR_Texture_Get_Width(99), 1.0);
}

TEST_F(TextureTest, FreedSlotsAreReusedAndBadSizesGiveMinusOne)
{
    std::vector<uint32_t> px(4, Argb(1, 2, 3));
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(MakeTexture(2, 2, px), i);
    GR_Texture_Free(3);
    EXPECT_FALSE(GR_Texture_Exists(3));
    EXPECT_EQ(MakeTexture(2, 2, px), 3);
    GR_Texture_Free(-7);
    EXPECT_EQ(MakeTexture(0, 2, px), -1);
    EXPECT_EQ(MakeTexture(2, -1, px), -1);
    EXPECT_EQ(GR_Texture_Create_Empty(0, 5, true), -1);
    EXPECT_EQ(GR_Texture_Create_Empty(1 << 20, 5, false), -1);
    int rt = GR_Texture_Create_Empty(20, 10, true);
    ASSERT_EQ(rt, 5);
    EXPECT_TRUE(GR_Texture_Get_Surface(rt)->IsRenderTarget());
}

TEST_F(TextureTest, SimpleDrawIsTexelExactWithNearestAndLinearFiltering)
{
    auto image = TextureGradient(5, 3);
    int id = MakeTexture(5, 3, image);
    for (bool linear : {false, true}) {
        GR_D3D_Set_Interpolation(linear);
        Draw_Clear(0);
        GR_Texture_Draw_Simple(id, 10, 7);
        Grab();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(Pixel(10 + x, 7 + y), Texel(image, 5, x, y)) << linear << " " << x << "," << y;
        EXPECT_EQ(Pixel(9, 7), Argb(0, 0, 0));
        EXPECT_EQ(Pixel(15, 7), Argb(0, 0, 0));
        EXPECT_EQ(Pixel(10, 10), Argb(0, 0, 0));
    }
}

TEST_F(TextureTest, OriginScaleAndMirroring)
{
    auto image = TextureGradient(4, 2);
    int id = MakeTexture(4, 2, image);
    // Origin (2, 1) at (20, 20): the image's top-left lands at (18, 19); scale 2 doubles texels.
    GR_Texture_Draw_Ext(id, 0xFFFFFF, 2, 1, 20, 20, 1, 1, 0, 1);
    GR_Texture_Draw_Ext(id, 0xFFFFFF, 0, 0, 40, 40, 2, 2, 0, 1);
    // Mirrored about the origin point: xorig 4, xscale -1 keeps the picture where it was, turned.
    GR_Texture_Draw_Ext(id, 0xFFFFFF, 4, 0, 60, 10, -1, 1, 0, 1);
    Grab();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Pixel(18 + x, 19 + y), Texel(image, 4, x, y));
            EXPECT_EQ(Pixel(40 + 2 * x + 1, 40 + 2 * y + 1), Texel(image, 4, x, y));
            EXPECT_EQ(Pixel(60 + x, 10 + y), Texel(image, 4, 3 - x, y));
        }
    EXPECT_EQ(Pixel(59, 10), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(64, 10), Argb(0, 0, 0));
}

TEST_F(TextureTest, PositiveAnglesTurnCounterClockwiseAboutTheOrigin)
{
    auto image = TextureGradient(4, 2);
    int id = MakeTexture(4, 2, image);
    GR_Texture_Draw_Ext(id, 0xFFFFFF, 0, 0, 50, 50, 1, 1, M_PI / 2, 1);
    Grab();
    // Texel (i, j) goes to (x + j, y - i): the picture's right side points up.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Pixel(50 + j, 50 - i), Texel(image, 4, i, j)) << i << "," << j;
    EXPECT_EQ(Pixel(51, 51), Argb(0, 0, 0));

    // Below a thousandth of a radian nothing turns.
    Draw_Clear(0);
    GR_Texture_Draw_Ext(id, 0xFFFFFF, 0, 0, 50, 50, 1, 1, 0.0005, 1);
    Grab();
    EXPECT_EQ(Pixel(53, 51), Texel(image, 4, 3, 1));
}

TEST_F(TextureTest, TintAndAlpha)
{
    std::vector<uint32_t> px(4, Argb(200, 100, 50));
    int id = MakeTexture(2, 2, px);
    Draw_Clear(0);
    // Grey 0x808080 tint halves each channel; alpha 0.5 over black halves again.
    GR_Texture_Draw_Ext(id, 0x808080, 0, 0, 10, 10, 1, 1, 0, 1);
    GR_Texture_Draw_Ext(id, 0xFFFFFF, 0, 0, 20, 10, 1, 1, 0, 0.5);
    GR_Texture_Draw_Ext(id, 0xFFFFFF, 0, 0, 30, 10, 1, 1, 0, 1.7);
    GR_Texture_Draw_Ext(id, 0xFFFFFF, 0, 0, 40, 10, 1, 1, 0, -0.2);
    // Red only (BGR 0x0000FF) keeps the red channel.
    GR_Texture_Draw_Ext(id, 0x0000FF, 0, 0, 50, 10, 1, 1, 0, 1);
    Grab();
    auto near = [](uint32_t got, int r, int g, int b) {
        return std::abs(int((got >> 16) & 0xFF) - r) <= 1 && std::abs(int((got >> 8) & 0xFF) - g) <= 1 &&
               std::abs(int(got & 0xFF) - b) <= 1;
    };
    EXPECT_TRUE(near(Pixel(10, 10), 100, 50, 25)) << std::hex << Pixel(10, 10);
    EXPECT_TRUE(near(Pixel(20, 10), 100, 50, 25)) << std::hex << Pixel(20, 10);
    EXPECT_EQ(Pixel(30, 10), Argb(200, 100, 50));
    EXPECT_EQ(Pixel(40, 10), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(50, 10), Argb(200, 0, 0));
}

TEST_F(TextureTest, PartGeneralAndPositionedDrawing)
{
    auto image = TextureGradient(4, 2);
    int id = MakeTexture(4, 2, image);
    GR_Texture_Draw_Part(id, 0xFFFFFF, 1, 0, 2, 2, 5, 5, 1, 1, 0, 1);
    GR_Texture_Draw_General(id, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 2, 1, 2, 1, 5, 20, 3, 3, 0, 1);
    GR_Texture_Draw_Pos(id, 30, 30, 34, 30, 34, 32, 30, 32, 1);
    Grab();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(Pixel(5 + x, 5 + y), Texel(image, 4, 1 + x, y));
    EXPECT_EQ(Pixel(7, 5), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(5 + 1, 20 + 1), Texel(image, 4, 2, 1));
    EXPECT_EQ(Pixel(5 + 4, 20 + 2), Texel(image, 4, 3, 1));
    EXPECT_EQ(Pixel(5 + 6, 20), Argb(0, 0, 0));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Pixel(30 + x, 31), Texel(image, 4, x, 1));
}

TEST_F(TextureTest, TiledDrawingFollowsItsAnchor)
{
    auto image = TextureGradient(4, 2);
    int id = MakeTexture(4, 2, image);
    // Anchor x = 6, tile 4: tiles start at -2, 2, 6, ... and cover the region from 0.
    GR_Texture_Draw_Tiled(id, true, false, 6, 10, 0, 0, 1, 1, 0, 0, 30, 30, 0xFFFFFF, 1);
    // Anchor x = -6 and y = 41, tiled both ways over (0, 40)-(30, 50).
    GR_Texture_Draw_Tiled(id, true, true, -6, 41, 0, 0, 1, 1, 0, 40, 30, 10, 0xFFFFFF, 1);
    Grab();
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(Pixel(x, 10), Texel(image, 4, (x + 2) % 4, 0)) << x;
        EXPECT_EQ(Pixel(x, 11), Texel(image, 4, (x + 2) % 4, 1)) << x;
        for (int y = 40; y < 50; ++y)
            EXPECT_EQ(Pixel(x, y), Texel(image, 4, (x + 6) % 4, (y - 41 + 2) % 2)) << x << "," << y;
    }
    EXPECT_EQ(Pixel(30, 10), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(5, 12), Argb(0, 0, 0));
}

TEST_F(TextureTest, TiledRegionStartingLeftOfTheAnchorIsCovered)
{
    auto image = TextureGradient(4, 2);
    int id = MakeTexture(4, 2, image);
    // The view shows room x from -10: the region starts well left of the anchor's tile.
    GR_D3D_Set_Projection(-10, 0, kWidth, kHeight, 0);
    GR_Texture_Draw_Tiled(id, true, false, 6, 10, 0, 0, 1, 1, -10, 0, 30, 30, 0xFFFFFF, 1);
    Grab();
    for (int roomX = -10; roomX < 20; ++roomX)
        EXPECT_EQ(Pixel(roomX + 10, 10), Texel(image, 4, ((roomX + 2) % 4 + 4) % 4, 0)) << roomX;
}

// An origin moves the picture off its anchor: the pictures, not the anchors, cover the
// region, right to its far edges and from its start.
TEST_F(TextureTest, TiledPicturesCoverTheRegionWhateverTheOrigin)
{
    auto image = TextureGradient(4, 2);
    int id = MakeTexture(4, 2, image);
    // Origin (3, 1): pictures start at anchor - 3; the last anchor lies beyond x = 20.
    GR_Texture_Draw_Tiled(id, true, true, 0, 0, 3, 1, 1, 1, 0, 0, 20, 6, 0xFFFFFF, 1);
    // Origin (-3, -1): pictures start at anchor + 3; the first anchor lies left of x = 0.
    GR_Texture_Draw_Tiled(id, true, true, 0, 20, -3, -1, 1, 1, 0, 20, 20, 6, 0xFFFFFF, 1);
    Grab();
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 6; ++y) {
            EXPECT_EQ(Pixel(x, y), Texel(image, 4, (x + 3) % 4, (y + 1) % 2)) << x << "," << y;
            EXPECT_EQ(Pixel(x, 20 + y), Texel(image, 4, (x + 1) % 4, (y + 1) % 2)) << x << "," << 20 + y;
        }
    // The last pictures reach out of the region by less than a tile, no further.
    EXPECT_EQ(Pixel(24, 2), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(2, 7), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(24, 22), Argb(0, 0, 0));
}

TEST_F(TextureTest, TilesSmallerThanAPixelDrawNothing)
{
    std::vector<uint32_t> px(32 * 2, Argb(255, 255, 255));
    int id = MakeTexture(32, 2, px);
    GR_Texture_Draw_Tiled(id, true, true, 0, 0, 0, 0, 0.01, 1, 0, 0, 50, 50, 0xFFFFFF, 1);
    GR_Texture_Draw_Simple(77, 0, 0);
    Grab();
    EXPECT_EQ(Pixel(0, 0), Argb(0, 0, 0));
}

TEST_F(TextureTest, AlphaTexturesAreWhite)
{
    std::vector<uint8_t> alpha = {255, 0, 128, 255};
    int id = GR_Texture_Create_From_Alpha(2, 2, alpha.data());
    ASSERT_GE(id, 0);
    GR_Texture_Draw_Simple(id, 3, 3);
    Grab();
    EXPECT_EQ(Pixel(3, 3), Argb(255, 255, 255));
    EXPECT_EQ(Pixel(4, 3), Argb(0, 0, 0));
    EXPECT_NEAR(int(Pixel(3, 4) & 0xFF), 128, 1);
}

}  // namespace

namespace {

// Stands in for a device texture to see what the table asks of it.
// Freeing the whole table while a texture is the device's current one, then making
// another: the new texture is made and draws its own texels, both where the freed one
// stood in the device and, drawn again, after the device has let go of it.
TEST_F(TextureTest, TexturesMadeAfterAllWereFreedDrawTheirOwnTexels)
{
    const std::vector<uint32_t> red(16, Argb(255, 0, 0));
    const int first = MakeTexture(4, 4, red);
    ASSERT_GE(first, 0);
    GR_Texture_Draw_Simple(first, 2, 2);
    Grab();
    ASSERT_EQ(Pixel(3, 3), Argb(255, 0, 0));
    GR_Texture_FreeAll();
    EXPECT_EQ(GR_Texture_Count(), 0);
    const auto image = TextureGradient(4, 4);
    const int second = MakeTexture(4, 4, image);
    ASSERT_EQ(second, 0);
    for (int round = 0; round < 2; ++round) {
        Draw_Clear(0);
        GR_Texture_Draw_Simple(second, 10, 7);
        Grab();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(Pixel(10 + x, 7 + y), Texel(image, 4, x, y)) << round << " " << x << "," << y;
    }
}

class CountingTexture final : public platform::GpuTexture {
public:
    explicit CountingTexture(int* preloads) : m_preloads(preloads) {}
    int Width() const override { return 4; }
    int Height() const override { return 4; }
    bool IsRenderTarget() const override { return false; }
    bool Upload(int, int, int, int, const uint8_t*, int) override { return true; }
    void Preload() override { ++*m_preloads; }

private:
    int* m_preloads;
};

TEST_F(TextureTest, PreloadHandsTheTextureToTheDeviceAndPriorityIsKept)
{
    std::vector<uint32_t> px(16, Argb(1, 2, 3));
    const int id = MakeTexture(4, 4, px);
    ASSERT_GE(id, 0);
    int preloads = 0;
    GR_Texture_Items[size_t(id)].tex = std::make_unique<CountingTexture>(&preloads);
    GR_Texture_Preload(id);
    EXPECT_EQ(preloads, 1);
    GR_Texture_Preload(id + 1);
    GR_Texture_Preload(-1);
    EXPECT_EQ(preloads, 1);

    EXPECT_EQ(GR_Texture_Get_Priority(id), 0);
    GR_Texture_Set_Priority(id, 3);
    EXPECT_EQ(GR_Texture_Get_Priority(id), 3);
    GR_Texture_Set_Priority(id + 1, 5);
    EXPECT_EQ(GR_Texture_Get_Priority(id + 1), 0);
    // A texture made in a freed slot starts again from the normal priority.
    GR_Texture_Free(id);
    ASSERT_EQ(MakeTexture(4, 4, px), id);
    EXPECT_EQ(GR_Texture_Get_Priority(id), 0);
    // The real device's texture is preloaded without a fault.
    GR_Texture_Preload(id);
}

}  // namespace
