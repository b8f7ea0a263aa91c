// Draws that share texture, render state and transform reach the device as one; the
// frame they give must be the frame of the same draws made one at a time, whatever
// textures, blend modes, shading and targets they are interleaved with.
#include <cstring>
#include <functional>
#include <set>

#include "graphics/Surface.h"
#include "tests/graphics/DeviceFixture.h"

namespace {

using bvtest::Argb;

// Texels that differ everywhere, some of them see-through.
std::vector<uint32_t> Pattern(int w, int h, int seed)
{
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int alpha = (x + y + seed) % 4 == 0 ? 0 : (x * y + seed) % 3 == 0 ? 128 : 255;
            px.push_back(Argb((x * 37 + seed * 11) % 256, (y * 53 + seed * 7) % 256, (x * y * 13 + seed) % 256, alpha));
        }
    return px;
}

struct RScene {
    int a = -1, b = -1, c = -1, surface = -1;
};

// One step of the drawing: a single draw or a change of state.
using Step = std::function<void(const RScene&)>;

class QuadBatchTest : public bvtest::DeviceFixture {
protected:
    void TearDown() override
    {
        Surface_Reset();
        DeviceFixture::TearDown();
    }

    struct RFrame {
        platform::Image screen, surface;
    };

    // Draws every step on fresh textures and a fresh surface. One at a time, a pixel is
    // read back after each step, so each draw reaches the library on its own.
    RFrame Draw(const std::vector<Step>& steps, bool oneAtATime)
    {
        RScene scene;
        scene.a = MakeTexture(8, 8, Pattern(8, 8, 1));
        scene.b = MakeTexture(5, 3, Pattern(5, 3, 2));
        scene.c = MakeTexture(4, 4, Pattern(4, 4, 3));
        scene.surface = Surface_Create(40, 30);
        EXPECT_TRUE(scene.a >= 0 && scene.b >= 0 && scene.c >= 0 && scene.surface >= 0);
        for (const Step& step : steps) {
            step(scene);
            if (oneAtATime)
                GR_D3D_Read_Screen_Pixel(0, 0);
        }
        RFrame f;
        EXPECT_TRUE(GR_D3D_Read_Screen(f.screen));
        EXPECT_TRUE(Surface_GetBitmap(scene.surface, f.surface));
        Surface_Free(scene.surface);
        for (int id : {scene.a, scene.b, scene.c})
            GR_Texture_Free(id);
        return f;
    }

    static void ExpectSame(const platform::Image& batched, const platform::Image& single, const char* what)
    {
        ASSERT_EQ(batched.width, single.width) << what;
        ASSERT_EQ(batched.height, single.height) << what;
        int bad = 0;
        for (size_t i = 0; i < batched.bgra.size(); i += 4)
            if (std::memcmp(&batched.bgra[i], &single.bgra[i], 4) != 0 && ++bad <= 8)
                ADD_FAILURE() << what << " pixel (" << (i / 4) % size_t(batched.width) << ", " << (i / 4) / size_t(batched.width)
                              << ") differs";
        EXPECT_EQ(bad, 0) << what;
    }
};

TEST_F(QuadBatchTest, JoinedDrawsGiveTheFrameOfDrawsMadeOneAtATime)
{
    int pixelRead = -1;
    const std::vector<uint32_t> repainted = Pattern(4, 4, 9);
    const std::vector<Step> steps = {
        [](const RScene&) { Draw_Clear(0x203040); },
        // Opaque white quads of one texture, overlapping: one batch without the multiply.
        [](const RScene& s) { GR_Texture_Draw_Simple(s.a, 4, 4); },
        [](const RScene& s) { GR_Texture_Draw_Simple(s.a, 9, 6); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.a, 0xFFFFFF, 4, 4, 30, 12, 2, 1.5, 0, 1); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.a, 0xFFFFFF, 4, 4, 50, 20, 1, 1, 0.5, 1); },
        // A tinted, see-through one in the same batch.
        [](const RScene& s) { GR_Texture_Draw_Ext(s.a, 0x40FF80, 0, 0, 12, 10, 1, 1, 0, 0.6); },
        // Another view of the room, then a smaller port, each with a draw still waiting.
        [](const RScene&) { GR_D3D_Set_Projection(-20, -10, kWidth, kHeight, 0); },
        [](const RScene& s) { GR_Texture_Draw_Simple(s.a, 0, 50); },
        [](const RScene&) { GR_D3D_Set_Viewport(10, 60, kWidth / 2, kHeight / 2); },
        [](const RScene& s) { GR_Texture_Draw_Simple(s.a, 2, 52); },
        [](const RScene&) {
            GR_D3D_Set_Viewport(0, 0, kWidth, kHeight);
            GR_D3D_Set_Projection(0, 0, kWidth, kHeight, 0);
        },
        // Draws of three textures in turn, overlapping, tinted and see-through, as draw
        // events that each draw a sprite and a text give them; a quad of four free corners
        // joining draws of its own texture.
        [](const RScene& s) { GR_Texture_Draw_Ext(s.a, 0x40A0FF, 4, 4, 20, 40, 1.5, 1.5, 0.7, 0.8); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.b, 0x000000, 0, 0, 22, 42, 2, 2, 0, 1); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.c, 0xFFFFFF, 0, 0, 25, 38, 2, 2, 0.2, 0.5); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.a, 0xFFFFFF, 4, 4, 28, 44, 1, 1, 2.5, 1); },
        [](const RScene& s) { GR_Texture_Draw_Simple(s.b, 24, 46); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.a, 0x40FF80, 0, 0, 150, 10, 1, 1, 0, 0.6); },
        [](const RScene& s) { GR_Texture_Draw_Pos(s.a, 150, 30, 170, 32, 168, 50, 148, 48, 1); },
        // Another texture, parts, four corner colours, turned.
        [](const RScene& s) { GR_Texture_Draw_Part(s.b, 0xFFFFFF, 1, 0, 3, 3, 30, 30, 1.5, 2, 0, 1); },
        [](const RScene& s) { GR_Texture_Draw_General(s.b, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0, 0, 5, 3, 60, 40, 3, 3, 0.3, 0.9); },
        [](const RScene& s) { GR_Texture_Draw_Pos(s.a, 70, 60, 90, 62, 88, 80, 68, 78, 1); },
        // Adding, then subtracting, over what is there.
        [](const RScene&) { GR_D3D_Set_Blend_Mode(1); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.a, 0xFFFFFF, 0, 0, 10, 12, 1, 1, 0, 1); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.b, 0xFFFFFF, 0, 0, 14, 14, 2, 2, 0, 1); },
        [](const RScene&) { GR_D3D_Set_Blend_Mode(3); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.b, 0x808080, 0, 0, 40, 10, 3, 3, 0, 1); },
        [](const RScene&) { GR_D3D_Set_Blend_Mode(0); },
        // Shapes: fans, a triangle list, lines, points and outlines (strips) of their own.
        [](const RScene&) {
            Draw_SetColor(0x00FF00);
            Draw_SetAlpha(0.5);
        },
        [](const RScene&) { Draw_Rectangle(70, 5, 90, 25, false); },
        [](const RScene&) { Draw_RectangleColor(80, 15, 100, 35, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, false); },
        [](const RScene&) { Draw_Triangle(100, 5, 130, 10, 110, 30, false); },
        [](const RScene&) { Draw_CircleColor(120, 40, 12, 0xFFFFFF, 0x0000FF, false); },
        [](const RScene&) { Draw_Line(2, 100, 60, 110); },
        [](const RScene&) { Draw_Line(2, 110, 60, 100); },
        [](const RScene&) { Draw_Point(5, 90); },
        [](const RScene&) { Draw_Point(7, 91); },
        [](const RScene&) { Draw_Rectangle(20, 80, 40, 95, true); },
        [](const RScene&) { Draw_Rectangle(25, 85, 45, 98, true); },
        [](const RScene&) {
            Draw_PrimitiveBegin(5, -1);
            Draw_VertexColor(100, 60, 0xFF00FF, 1);
            Draw_VertexColor(110, 60, 0x00FFFF, 0.5);
            Draw_VertexColor(100, 70, 0xFFFF00, 1);
            Draw_VertexColor(110, 72, 0xFFFFFF, 0.7);
            Draw_VertexColor(104, 80, 0x000000, 1);
            Draw_PrimitiveEnd();
        },
        [](const RScene&) {
            Draw_PrimitiveBegin(5, -1);
            Draw_VertexColor(105, 65, 0x0000FF, 1);
            Draw_VertexColor(120, 66, 0x00FF00, 1);
            Draw_VertexColor(106, 78, 0xFF0000, 0.4);
            Draw_VertexColor(121, 79, 0xFFFFFF, 1);
            Draw_PrimitiveEnd();
        },
        [](const RScene&) { Draw_SetAlpha(1); },
        // Flat shading: each triangle of a fan takes the colour of its own leading vertex.
        [](const RScene&) { GR_D3D_Set_Shading(false); },
        [](const RScene&) { Draw_RectangleColor(130, 60, 150, 80, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, false); },
        [](const RScene&) { Draw_RectangleColor(135, 85, 155, 100, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x808080, false); },
        [](const RScene& s) { GR_Texture_Draw_General(s.a, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0, 0, 8, 8, 140, 105, 1, 1, 0, 1); },
        [](const RScene& s) { GR_Texture_Draw_General(s.a, 0xFFFFFF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0, 0, 8, 8, 150, 105, 1, 1, 0, 1); },
        [](const RScene&) { GR_D3D_Set_Shading(true); },
        // Into a surface and back, the last draws there still waiting at each change; a
        // pixel read meanwhile sees what was drawn before it.
        [](const RScene& s) { EXPECT_TRUE(Surface_SetTarget(s.surface)); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.a, 0xFFFFFF, 0, 0, 0, 0, 5, 4, 0, 1); },
        [](const RScene&) { Draw_ClearAlpha(0x102030, 0.5); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.b, 0xFF8040, 0, 0, 10, 10, 4, 4, 0, 0.8); },
        [](const RScene& s) { GR_Texture_Draw_Simple(s.a, 2, 2); },
        [](const RScene& s) { GR_Texture_Draw_Simple(s.a, 6, 4); },
        [&pixelRead](const RScene& s) { pixelRead = Surface_GetPixel(s.surface, 7, 5); },
        [](const RScene&) { GR_D3D_Set_Blend_Mode(1); },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.a, 0xFFFFFF, 0, 0, 20, 12, 2, 2, 0, 1); },
        [](const RScene&) { EXPECT_TRUE(Surface_ResetTarget()); },
        [](const RScene&) { GR_D3D_Set_Blend_Mode(0); },
        [](const RScene& s) { Surface_Draw(s.surface, 100, 82); },
        [](const RScene& s) { Surface_DrawExt(s.surface, 60, 70, 0.5, 0.5, 45, 0xFFFFFF, 0.8); },
        // New pixels for a texture with a draw of the old ones still waiting.
        [](const RScene& s) { GR_Texture_Draw_Ext(s.c, 0xFFFFFF, 0, 0, 20, 60, 3, 3, 0, 1); },
        [&repainted](const RScene& s) {
            EXPECT_TRUE(GR_Texture_Get_Surface(s.c)->Upload(0, 0, 4, 4,
                                                            reinterpret_cast<const uint8_t*>(repainted.data()), 16));
        },
        [](const RScene& s) { GR_Texture_Draw_Ext(s.c, 0xFFFFFF, 0, 0, 26, 64, 3, 3, 0, 1); },
    };

    RFrame batched = Draw(steps, false);
    int batchedRead = pixelRead;
    RFrame single = Draw(steps, true);
    ExpectSame(batched.screen, single.screen, "screen");
    ExpectSame(batched.surface, single.surface, "surface");
    // The surface pixel read while drawing shows the opaque texel (1, 1) of the second
    // copy of the first texture, drawn just before the read.
    uint32_t texel = Pattern(8, 8, 1)[1 * 8 + 1];
    int bgr = int((texel >> 16) & 0xFF) | int(texel & 0xFF00) | int(texel & 0xFF) << 16;
    EXPECT_EQ(batchedRead, bgr);
    EXPECT_EQ(pixelRead, bgr);

    // The frame is a busy one: the comparison above is not of two empty pictures.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < single.screen.bgra.size(); i += 4)
        colours.insert(uint32_t(single.screen.bgra[i]) | uint32_t(single.screen.bgra[i + 1]) << 8 |
                       uint32_t(single.screen.bgra[i + 2]) << 16);
    EXPECT_GT(colours.size(), 200u);
}

}  // namespace
