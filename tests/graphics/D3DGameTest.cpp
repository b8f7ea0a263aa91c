// A game in 3-D mode, made from a game folder by the packer and played headless: a lit,
// textured block seen from above and to the side. Where each face shows and what colour
// it has are worked out here from the camera, the lights and the texture.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/graphics/DrawModel.h"
#include "tests/graphics/ImageTestSupport.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tools/pack/PackGame.h"

namespace bvtest {
namespace {

constexpr int kW = 320, kH = 240;

struct RVec {
    double x, y, z;
};
RVec Sub(RVec a, RVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(RVec a, RVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
RVec Cross(RVec a, RVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
RVec Unit(RVec a)
{
    double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// Where a point of the world lands in the picture: a left-handed camera at `eye` looking
// at `at` with `up`, a vertical field of view in degrees and the picture's aspect.
struct RCamera {
    RVec eye, at, up;
    double fov;

    void Pixel(RVec p, int& px, int& py) const
    {
        RVec z = Unit(Sub(at, eye)), x = Unit(Cross(up, z)), y = Cross(z, x);
        RVec d = Sub(p, eye);
        double cx = Dot(d, x), cy = Dot(d, y), cz = Dot(d, z);
        double f = 1 / std::tan(fov * 3.14159265358979323846 / 360);
        double ndcX = cx * f / (double(kW) / kH) / cz, ndcY = cy * f / cz;
        px = int(std::lround((ndcX + 1) / 2 * kW));
        py = int(std::lround((1 - ndcY) / 2 * kH));
    }
};

uint32_t RgbAt(const platform::Image& f, int x, int y)
{
    const uint8_t* p = &f.bgra[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// A texel colour under a light level of 0..255.
uint32_t Lit(uint32_t rgb, int level)
{
    auto ch = [&](int shift) { return uint32_t(std::lround(((rgb >> shift) & 0xFF) * level / 255.0)) << shift; };
    return ch(16) | ch(8) | ch(0);
}

TEST(D3DGameTest, APackedGameDrawsALitTexturedBlock)
{
    TempDir dir;
    // The texture's left half in one colour, its right half in another.
    constexpr uint32_t kLeft = 0xFAC864, kRight = 0x3264FA;
    TBitmap32 texture(16, 16, TColor32{0, 0, 0, 255});
    texture.FillRect(0, 0, 8, 16, TColor32{0x64, 0xC8, 0xFA, 255}, kBlendCopy);
    texture.FillRect(8, 0, 8, 16, TColor32{0xFA, 0x64, 0x32, 255}, kBlendCopy);
    WritePng(dir.File("crate.png"), texture);
    const std::string ini =
        "[background crate]\nimage = crate.png\n"
        "[object obj_scene]\n"
        "code.create = d3d_start(); d3d_set_lighting(true); d3d_light_define_ambient(2105376);"
        " d3d_light_define_direction(0, 0, 0, -1, 8421504); d3d_light_enable(0, true);"
        " d3d_light_define_direction(1, -1, 0, 0, 4210752); d3d_light_enable(1, true);\n"
        "code.draw = d3d_set_projection_ext(150, 100, 120, 0, 0, 0, 0, 0, 1, 45, 320 / 240, 1, 1000);"
        " draw_set_color(c_white);"
        " d3d_draw_block(-40, -40, -40, 40, 40, 40, background_get_texture(crate), 1, 1);\n"
        "[room r]\nwidth = 320\nheight = 240\ncolor = 0\ninstance = obj_scene 0 0\n";
    Manifest m;
    m.folder = dir.path();
    m.fileName = "game.ini";
    PackContext c;
    std::string error;
    ASSERT_TRUE(Manifest_Parse(ini, m, error) && Pack_BuildGame(m, c, error)) << error;

    GameHarness harness{HarnessOptions{true, false}};
    ASSERT_TRUE(harness.LoadBytes(GameWriter_Pack(FakeRunnerBytes(), c.game))) << harness.LoadMessages();
    harness.Step(3);
    ASSERT_TRUE(harness.Running()) << harness.LastError();
    ASSERT_FALSE(harness.Frames().empty());
    const platform::Image& frame = harness.Frames().back();
    ASSERT_EQ(frame.width, kW);

    // Light levels: the ambient 32, the top also 128 from above, the x = 40 side 64.
    const RCamera camera{{150, 100, 120}, {0, 0, 0}, {0, 0, 1}, 45};
    struct Probe {
        const char* face;
        RVec at;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {"top, left half of the texture", {-20, 0, 40}, Lit(kLeft, 160)},
        {"top, right half", {20, 0, 40}, Lit(kRight, 160)},
        {"x side, left half", {40, 20, 0}, Lit(kLeft, 96)},
        {"x side, right half", {40, -20, 0}, Lit(kRight, 96)},
        {"y side, left half", {-20, 40, 0}, Lit(kLeft, 32)},
        {"y side, right half", {20, 40, -10}, Lit(kRight, 32)},
    };
    for (const Probe& p : probes) {
        int x, y;
        camera.Pixel(p.at, x, y);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < kW && y < kH) << p.face;
        EXPECT_TRUE(CloseColor(RgbAt(frame, x, y), p.rgb, 3, false))
            << p.face << " at " << x << ", " << y << ": " << Hex(RgbAt(frame, x, y)) << " not " << Hex(p.rgb);
    }
    // Around the block the room's colour.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{kW - 5, kH - 5}, std::pair{5, kH - 5}})
        EXPECT_EQ(RgbAt(frame, x, y), 0u) << x << ", " << y;
}

}  // namespace
}  // namespace bvtest
