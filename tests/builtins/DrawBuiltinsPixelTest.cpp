// The drawing built-ins called by game code in a draw event, read back from the frames
// a headless game presents. Every expectation is worked out here: which pixels a shape
// covers (from its own geometry, pixels right at an edge left out), the colours of
// gradients, blends and alphas from their arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "graphics/Background.h"
#include "tests/graphics/DrawModel.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/GameHarness.h"
#include "tools/writer/GraphicsResources.h"
#include "tools/writer/WorldResources.h"
#include "world/Path.h"

namespace bvtest {
namespace {

// 0xRRGGBB of a frame pixel.
uint32_t Rgb(const platform::Image& f, int x, int y)
{
    const size_t at = (size_t(y) * size_t(f.width) + size_t(x)) * 4;
    return uint32_t(f.bgra[at + 2]) << 16 | uint32_t(f.bgra[at + 1]) << 8 | f.bgra[at];
}

// A BGR colour of game code as 0xRRGGBB.
constexpr uint32_t FromBgr(uint32_t bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); }

constexpr uint32_t kBack = 0x204060;  // the room colour, 0xRRGGBB
constexpr int kBackBgr = 0x604020;

void Expect_Rgb(const platform::Image& f, int x, int y, uint32_t rgb, int tolerance = 2)
{
    EXPECT_TRUE(CloseColor(Rgb(f, x, y), rgb, tolerance, false)) << "at " << x << ", " << y << ": " << Hex(Rgb(f, x, y))
                                                                 << " not " << Hex(rgb);
}

// Pixel centres more than 1.5 inside the shape (signed distance below -1.5) show the
// colour, those more than 1.5 outside the background; the band along the edge is
// left to the device. Returns how many pixels were checked each way.
std::pair<int, int> Expect_Shape(const platform::Image& f, const std::function<double(double, double)>& distance, int left, int top,
                                 int right, int bottom, uint32_t inside, uint32_t outside = kBack)
{
    int in = 0, out = 0, wrong = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double d = distance(x, y);
            if (d < -1.5) {
                ++in;
                if (!CloseColor(Rgb(f, x, y), inside, 2, false) && wrong++ < 5)
                    ADD_FAILURE() << "inside at " << x << ", " << y << ": " << Hex(Rgb(f, x, y)) << " not " << Hex(inside);
            } else if (d > 1.5) {
                ++out;
                if (!CloseColor(Rgb(f, x, y), outside, 2, false) && wrong++ < 5)
                    ADD_FAILURE() << "outside at " << x << ", " << y << ": " << Hex(Rgb(f, x, y)) << " not " << Hex(outside);
            }
        }
    return {in, out};
}

double BoxDistance(double x, double y, double l, double t, double r, double b) { return std::max({l - x, x - r, t - y, y - b}); }

double EdgeSide(double x, double y, double ax, double ay, double bx, double by)
{
    // Distance to the line through a and b, positive on its right (clockwise on screen).
    const double nx = by - ay, ny = ax - bx, len = std::hypot(nx, ny);
    return ((x - ax) * nx + (y - ay) * ny) / len;
}

// Negative inside, whichever way round the corners are listed.
double TriangleDistance(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3)
{
    auto sides = [&](double px, double py) {
        return std::max({EdgeSide(px, py, x1, y1, x2, y2), EdgeSide(px, py, x2, y2, x3, y3), EdgeSide(px, py, x3, y3, x1, y1)});
    };
    auto flipped = [&](double px, double py) {
        return std::max({-EdgeSide(px, py, x1, y1, x2, y2), -EdgeSide(px, py, x2, y2, x3, y3), -EdgeSide(px, py, x3, y3, x1, y1)});
    };
    const double cx = (x1 + x2 + x3) / 3, cy = (y1 + y2 + y3) / 3;
    return sides(cx, cy) < 0 ? sides(x, y) : flipped(x, y);
}

int Mix(int a, int b, double t) { return int(std::nearbyint((1 - t) * a + t * b)); }
uint32_t MixRgb(uint32_t a, uint32_t b, double t)
{
    return uint32_t(Mix(int(a >> 16 & 0xFF), int(b >> 16 & 0xFF), t)) << 16 | uint32_t(Mix(int(a >> 8 & 0xFF), int(b >> 8 & 0xFF), t)) << 8 |
           uint32_t(Mix(int(a & 0xFF), int(b & 0xFF), t));
}

class DrawBuiltinsPixelTest : public ::testing::Test {
protected:
    void TearDown() override { GameHarness::Reset(); }

    // One instance whose draw event runs the code, in a room of the background colour;
    // the frame presented after one step.
    const platform::Image* Draw(const std::string& code, const std::function<void(GameDescription&)>& more = {},
                                const std::function<void(CRoom&)>& shape = {}, const std::function<void()>& loaded = {})
    {
        GameDescription& game = harness.Game();
        if (more)
            more(game);
        const int painter = AddObject(game, "painter", {{kEventDraw, 0, code}});
        CRoom room = MakeRoom();
        room.r_color = kBackBgr;
        room.r_showcolor = true;
        if (shape)
            shape(room);
        Writer_PlaceInstance(room, 0, 0, painter, 100001);
        game.world.lastInstanceId = 100001;
        game.world.AddRoom("canvas", std::move(room));
        if (!harness.Load()) {
            ADD_FAILURE() << harness.LoadMessages();
            return nullptr;
        }
        if (loaded)
            loaded();
        harness.Step(1);
        if (harness.Frames().empty()) {
            ADD_FAILURE() << "no frame";
            return nullptr;
        }
        for (const std::string& e : harness.Errors())
            ADD_FAILURE() << e;
        return &harness.Frames().back();
    }

    // The draw event runs for the room's first frame and for the step's.
    void ExpectEveryTrace(const std::string& line)
    {
        ASSERT_FALSE(harness.Trace().empty());
        for (const std::string& t : harness.Trace())
            EXPECT_EQ(t, line);
    }

    GameHarness harness{HarnessOptions{.graphics = true}};
};

TEST_F(DrawBuiltinsPixelTest, FilledShapesCoverTheirGeometry)
{
    const platform::Image* f = Draw(
        "draw_set_color(c_white);"
        "draw_rectangle(20, 20, 80, 60, false);"
        "draw_set_color(c_red);"
        "draw_circle(150, 50, 25, false);"
        "draw_set_color(c_lime);"
        "draw_ellipse(200, 20, 300, 70, false);"
        "draw_set_color(c_yellow);"
        "draw_triangle(320, 20, 400, 40, 330, 90, false);"
        "draw_set_color(c_aqua);"
        "draw_roundrect(420, 20, 500, 70, false);"
        "draw_set_color(c_fuchsia);"
        "draw_set_circle_precision(64);"
        "draw_circle(550, 50, 30, false);");
    ASSERT_TRUE(f);
    auto [in, out] = Expect_Shape(*f, [](double x, double y) { return BoxDistance(x, y, 20, 20, 80, 60); }, 10, 10, 90, 70, 0xFFFFFF);
    EXPECT_GT(in, 2000);
    EXPECT_GT(out, 1000);
    // A circle of 24 segments is a polygon: its sides lie up to r (1 - cos 7.5 deg) inside.
    Expect_Shape(*f, [](double x, double y) { return std::hypot(x - 150, y - 50) - 25 + (std::hypot(x - 150, y - 50) < 25 ? 0.25 : 0); }, 120,
                 20, 180, 80, 0xFF0000);
    Expect_Shape(
        *f, [](double x, double y) { return (std::hypot((x - 250) / 50, (y - 45) / 25) - 1) * 25 + 0.5; }, 195, 15, 305, 75,
        0x00FF00);
    Expect_Shape(*f, [](double x, double y) { return TriangleDistance(x, y, 320, 20, 400, 40, 330, 90); }, 315, 15, 405, 95, 0xFFFF00);
    // A rounded box with corners of radius 5.
    Expect_Shape(
        *f,
        [](double x, double y) {
            const double qx = std::fabs(x - 460) - 35, qy = std::fabs(y - 45) - 20;
            return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - 5;
        },
        415, 15, 505, 75, 0x00FFFF);
    Expect_Shape(*f, [](double x, double y) { return std::hypot(x - 550, y - 50) - 30; }, 515, 15, 585, 85, 0xFF00FF);
    // The rounded corner is cut off: the box's own corner is background.
    Expect_Rgb(*f, 421, 21, kBack);
}

TEST_F(DrawBuiltinsPixelTest, OutlinesLeaveTheInsideAlone)
{
    const platform::Image* f = Draw(
        "draw_set_color(c_white);"
        "draw_rectangle(20, 20, 80, 60, true);"
        "draw_circle(150, 50, 25, true);"
        "draw_triangle(320, 20, 400, 40, 330, 90, true);"
        "draw_ellipse(200, 20, 300, 70, 1);");
    ASSERT_TRUE(f);
    auto lit = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Rgb(*f, x + dx, y + dy) == 0xFFFFFF)
                    return true;
        return false;
    };
    EXPECT_TRUE(lit(50, 20));
    EXPECT_TRUE(lit(80, 40));
    EXPECT_TRUE(lit(175, 50));
    EXPECT_TRUE(lit(150, 75));
    EXPECT_TRUE(lit(360, 30));
    EXPECT_TRUE(lit(200, 45));
    EXPECT_TRUE(lit(250, 70));
    Expect_Shape(*f, [](double x, double y) { return BoxDistance(x, y, 21, 21, 79, 59) < -1.5 ? -2 : 0; }, 20, 20, 80, 60, kBack);
    Expect_Shape(*f, [](double x, double y) { return std::hypot(x - 150, y - 50) < 22 ? -2 : 0; }, 125, 25, 175, 75, kBack);
}

TEST_F(DrawBuiltinsPixelTest, PointsLinesArrowsButtonsAndTheHealthBar)
{
    const platform::Image* f = Draw(
        "draw_point_color(20, 400, c_white);"
        "draw_set_color(c_white);"
        "draw_point(40, 400);"
        "draw_set_color(c_red);"
        "draw_line(10, 440, 200, 440);"
        "draw_line_width(10, 460, 200, 460, 6);"
        "draw_arrow(300, 100, 400, 100, 20);"
        "draw_button(200, 300, 260, 340, true);"
        "draw_button(300, 300, 360, 340, false);"
        "draw_healthbar(20, 300, 120, 320, 75, c_blue, c_red, c_lime, 0, true, false);"
        "draw_healthbar(20, 200, 40, 280, 25, c_blue, c_red, c_lime, 3, false, false);");
    ASSERT_TRUE(f);
    Expect_Rgb(*f, 20, 400, 0xFFFFFF);
    Expect_Rgb(*f, 22, 400, kBack);
    Expect_Rgb(*f, 20, 402, kBack);
    // A point on whole coordinates lies on a pixel centre: one pixel, that one or a neighbour.
    int lit = 0;
    for (int y = 397; y <= 403; ++y)
        for (int x = 37; x <= 43; ++x)
            if (Rgb(*f, x, y) == 0xFFFFFF) {
                ++lit;
                EXPECT_LE(std::abs(x - 40), 1);
                EXPECT_LE(std::abs(y - 400), 1);
            }
    EXPECT_EQ(lit, 1);
    for (int x = 15; x < 195; x += 10) {
        Expect_Rgb(*f, x, 440, 0xFF0000);
        Expect_Rgb(*f, x, 442, kBack);
        Expect_Rgb(*f, x, 438, kBack);
        for (int y = 458; y <= 462; ++y)
            Expect_Rgb(*f, x, y, 0xFF0000);
        Expect_Rgb(*f, x, 465, kBack);
        Expect_Rgb(*f, x, 455, kBack);
    }
    // The head: (380, 106.7), (400, 100), (380, 93.3).
    Expect_Shape(*f, [](double x, double y) { return TriangleDistance(x, y, 380, 100 - 20.0 / 3, 400, 100, 380, 100 + 20.0 / 3); },
                 382, 85, 410, 115, 0xFF0000);
    for (int x = 305; x < 375; x += 10)
        Expect_Rgb(*f, x, 100, 0xFF0000);
    // Up: white above the diagonal, grey below, the drawing colour in the middle; down the other way.
    Expect_Rgb(*f, 201, 301, 0xFFFFFF);
    Expect_Rgb(*f, 259, 339, 0x808080);
    Expect_Rgb(*f, 230, 320, 0xFF0000);
    Expect_Rgb(*f, 301, 301, 0x808080);
    Expect_Rgb(*f, 359, 339, 0xFFFFFF);
    Expect_Rgb(*f, 330, 320, 0xFF0000);
    // 75: the left three quarters in the colour three quarters from low to high.
    const uint32_t mid = MixRgb(0xFF0000, 0x00FF00, 0.5);
    const uint32_t bar = MixRgb(mid, 0x00FF00, (75 - 50) / 50.0);
    Expect_Shape(*f, [](double x, double y) { return BoxDistance(x, y, 20, 300, 95, 320); }, 20, 300, 94, 320, bar);
    Expect_Shape(*f, [](double x, double y) { return BoxDistance(x, y, 95, 300, 120, 320) < -1.5 ? -2 : 0; }, 95, 300, 120, 320,
                 0x0000FF);
    // 25 upwards without a back: the bottom quarter only.
    const uint32_t low = MixRgb(0xFF0000, mid, 25 / 50.0);
    Expect_Shape(*f, [](double x, double y) { return BoxDistance(x, y, 20, 260, 40, 280); }, 15, 195, 45, 285, low);
}

TEST_F(DrawBuiltinsPixelTest, ColouredShapesInterpolateBetweenTheirCorners)
{
    const platform::Image* f = Draw(
        "draw_rectangle_color(20, 20, 120, 120, c_red, c_red, c_blue, c_blue, false);"
        "draw_line_color(150, 50, 350, 50, c_black, c_white);"
        "draw_triangle_color(400, 20, 500, 20, 450, 120, c_red, c_lime, c_blue, false);"
        "draw_circle_color(200, 200, 50, c_white, c_black, false);"
        "draw_ellipse_color(400, 200, 500, 260, c_red, c_red, false);"
        "draw_roundrect_color(20, 300, 120, 360, c_lime, c_lime, false);"
        "draw_line_width_color(150, 400, 350, 400, 8, c_red, c_blue);"
        "draw_point_color(600, 400, c_yellow);");
    ASSERT_TRUE(f);
    for (int y = 25; y < 120; y += 10) {
        const double t = (y - 20) / 100.01;
        Expect_Rgb(*f, 70, y, uint32_t(std::lround(255 * (1 - t))) << 16 | uint32_t(std::lround(255 * t)), 3);
    }
    for (int x = 160; x < 350; x += 20) {
        const uint32_t g = uint32_t(std::lround(255 * (x - 150) / 200.0));
        Expect_Rgb(*f, x, 50, g * 0x010101u, 3);
        const uint32_t r = uint32_t(std::lround(255 * (1 - (x - 150) / 200.0))), b = 255 - r;
        Expect_Rgb(*f, x, 400, r << 16 | b, 3);
    }
    // The centroid mixes the three corners evenly.
    Expect_Rgb(*f, 450, 53, 0x555555, 3);
    // Along the ray to a corner of the circle's polygon: from white at the centre to black.
    for (int d : {0, 10, 25, 40}) {
        const uint32_t v = uint32_t(std::lround(255 * (1 - d / 50.0)));
        Expect_Rgb(*f, 200 + d, 200, v * 0x010101u, 3);
    }
    Expect_Shape(*f, [](double x, double y) { return (std::hypot((x - 450) / 50, (y - 230) / 30) - 1) * 30 + 0.5; }, 395, 195, 505, 265,
                 0xFF0000);
    Expect_Rgb(*f, 70, 330, 0x00FF00);
    Expect_Rgb(*f, 600, 400, 0xFFFF00);
}

TEST_F(DrawBuiltinsPixelTest, PrimitivesFromVerticesPlainAndTextured)
{
    // Quadrants of a 32 x 32 background (a texture that needs no padding).
    const RModelImage picture = RModelImage::Quadrants(32, 32, 0xFFFFFFFF, 0xFF00FF00, 0xFF0000FF, 0xFF808080);
    const platform::Image* f = Draw(
        "draw_set_color(c_white);"
        "draw_primitive_begin(pr_trianglelist);"
        "draw_vertex(20, 20); draw_vertex(120, 20); draw_vertex(20, 120);"
        "draw_vertex_color(200, 20, c_red, 1); draw_vertex_color(300, 20, c_red, 1); draw_vertex_color(200, 120, c_red, 1);"
        "draw_vertex(500, 500);"  // a third of no triangle
        "draw_primitive_end();"
        "texture_set_interpolation(false);"
        "tex = background_get_texture(0);"
        "harness_trace(texture_exists(tex), texture_get_width(tex), texture_get_height(tex));"
        "draw_primitive_begin_texture(pr_trianglefan, tex);"
        "draw_vertex_texture(100, 200, 0, 0); draw_vertex_texture(164, 200, 1, 0);"
        "draw_vertex_texture(164, 264, 1, 1); draw_vertex_texture(100, 264, 0, 1);"
        "draw_primitive_end();"
        "draw_primitive_begin_texture(pr_trianglefan, tex);"
        "draw_vertex_texture_color(300, 200, 0, 0, c_red, 1); draw_vertex_texture_color(364, 200, 1, 0, c_red, 1);"
        "draw_vertex_texture_color(364, 264, 1, 1, c_red, 1); draw_vertex_texture_color(300, 264, 0, 1, c_red, 1);"
        "draw_primitive_end();"
        "draw_primitive_begin_texture(pr_trianglefan, 999);"  // no such texture: drawn plain
        "draw_vertex(500, 200); draw_vertex(564, 200); draw_vertex(564, 264); draw_vertex(500, 264);"
        "draw_primitive_end();",
        [&](GameDescription& g) {
            CBackground back;
            back.i_bitmap = picture.Bitmap();
            g.graphics.AddBackground("quadrants", std::move(back));
        });
    ASSERT_TRUE(f);
    ExpectEveryTrace("1 1 1");
    Expect_Shape(*f, [](double x, double y) { return TriangleDistance(x, y, 20, 20, 120, 20, 20, 120); }, 15, 15, 125, 125, 0xFFFFFF);
    Expect_Shape(*f, [](double x, double y) { return TriangleDistance(x, y, 200, 20, 300, 20, 200, 120); }, 195, 15, 305, 125, 0xFF0000);
    const uint32_t quadrants[4] = {0xFFFFFF, 0x00FF00, 0x0000FF, 0x808080};
    const uint32_t tinted[4] = {0xFF0000, 0x000000, 0x000000, 0x800000};
    for (int q = 0; q < 4; ++q) {
        const int dx = (q % 2) * 32 + 16, dy = (q / 2) * 32 + 16;
        Expect_Rgb(*f, 100 + dx, 200 + dy, quadrants[q]);
        Expect_Rgb(*f, 300 + dx, 200 + dy, tinted[q]);
    }
    Expect_Rgb(*f, 532, 232, 0xFFFFFF);
}

TEST_F(DrawBuiltinsPixelTest, TexturesOfSpriteFramesAndBackgrounds)
{
    // Four 20 x 12 frames of one colour each (textures of 32 x 16), a 100 x 60 background (128 x 64).
    const TColor32 colours[4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    const platform::Image* f = Draw(
        "image_index = 2.7;"
        "t = sprite_get_texture(0, -1);"  // frame 2
        "harness_trace(t == sprite_get_texture(0, 2), t != sprite_get_texture(0, 3), sprite_get_texture(0, 5) == sprite_get_texture(0, 1),"
        " sprite_get_texture(0, -3) == sprite_get_texture(0, 2), texture_exists(t), texture_get_width(t), texture_get_height(t));"
        "b = background_get_texture(0);"
        "harness_trace(texture_exists(b), texture_get_width(b), texture_get_height(b));"
        "texture_preload(t); texture_set_priority(t, 2); texture_set_blending(true); texture_set_repeat(false);"
        "draw_set_color(c_white);"  // the vertices take the drawing colour, which tints the texels
        "draw_primitive_begin_texture(pr_trianglestrip, t);"
        "draw_vertex_texture(100, 100, 0, 0); draw_vertex_texture(200, 100, texture_get_width(t), 0);"
        "draw_vertex_texture(100, 160, 0, texture_get_height(t)); draw_vertex_texture(200, 160, texture_get_width(t), texture_get_height(t));"
        "draw_primitive_end();",
        [&](GameDescription& g) {
            CSprite sprite;
            for (const TColor32& c : colours)
                sprite.i_bitmap.emplace_back(20, 12, c);
            sprite.i_tex.assign(4, -1);
            sprite.ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
            g.graphics.AddSprite("frames", std::move(sprite));
            CBackground back;
            back.i_bitmap = TBitmap32(100, 60, TColor32{0, 0, 0, 255});
            g.graphics.AddBackground("wide", std::move(back));
        });
    ASSERT_TRUE(f);
    ASSERT_EQ(harness.Trace().size() % 2, 0u);
    for (size_t i = 0; i < harness.Trace().size(); i += 2) {
        EXPECT_EQ(harness.Trace()[i], "1 1 1 1 1 0.625 0.75");
        EXPECT_EQ(harness.Trace()[i + 1], "1 0.78125 0.9375");
    }
    // Frame 2 (blue) stretched over the quad.
    Expect_Shape(*f, [](double x, double y) { return BoxDistance(x, y, 100, 100, 200, 160); }, 95, 95, 205, 165, 0x0000FF);
}

// One rectangle of (r, g, b) with alpha a over the room colour, in each blend mode.
TEST_F(DrawBuiltinsPixelTest, BlendModesAndAlphaCombineWithWhatIsThere)
{
    const platform::Image* f = Draw(
        "draw_set_color(make_color_rgb(200, 100, 50));"
        "draw_set_alpha(0.5);"
        "draw_rectangle(10, 10, 50, 50, false);"
        "draw_set_blend_mode(bm_add);"
        "draw_rectangle(60, 10, 100, 50, false);"
        "draw_set_blend_mode(bm_max);"
        "draw_rectangle(110, 10, 150, 50, false);"
        "draw_set_blend_mode(bm_subtract);"
        "draw_rectangle(160, 10, 200, 50, false);"
        "draw_set_blend_mode(7);"  // no such mode: normal
        "draw_rectangle(210, 10, 250, 50, false);"
        "draw_set_alpha(1);"
        "draw_set_blend_mode_ext(bm_dest_color, bm_zero);"
        "draw_rectangle(260, 10, 300, 50, false);"
        "draw_set_blend_mode_ext(0, 42);"  // not factors: the blend stays as it was
        "draw_rectangle(310, 10, 350, 50, false);"
        "draw_set_blend_mode(bm_normal);"
        "draw_set_alpha(0.25);"
        "harness_trace(draw_get_alpha(), draw_get_color());"
        "draw_rectangle(360, 10, 400, 50, false);");
    ASSERT_TRUE(f);
    ExpectEveryTrace("0.25 3302600");
    const double s[3] = {200 / 255.0, 100 / 255.0, 50 / 255.0};
    const double d[3] = {0x20 / 255.0, 0x40 / 255.0, 0x60 / 255.0};
    auto expect = [&](int x, const std::function<double(double, double, double)>& blend, double a) {
        uint32_t rgb = 0;
        for (int k = 0; k < 3; ++k)
            rgb |= uint32_t(std::lround(std::clamp(blend(s[k], d[k], a), 0.0, 1.0) * 255)) << (16 - 8 * k);
        Expect_Rgb(*f, x, 30, rgb);
    };
    expect(30, [](double sc, double dc, double a) { return sc * a + dc * (1 - a); }, 0.5);
    expect(80, [](double sc, double dc, double a) { return sc * a + dc; }, 0.5);
    expect(130, [](double sc, double dc, double a) { return sc * a + dc * (1 - sc); }, 0.5);
    expect(180, [](double sc, double dc, double) { return dc * (1 - sc); }, 0.5);
    expect(230, [](double sc, double dc, double a) { return sc * a + dc * (1 - a); }, 0.5);
    expect(280, [](double sc, double dc, double) { return sc * dc; }, 1);
    expect(330, [](double sc, double dc, double) { return sc * dc; }, 1);
    expect(380, [](double sc, double dc, double a) { return sc * a + dc * (1 - a); }, 0.25);
}

TEST_F(DrawBuiltinsPixelTest, ClearingAndPathsAndPixelsReadBack)
{
    const platform::Image* f = Draw(
        "draw_clear(c_navy);"
        "draw_set_color(c_white);"
        "draw_path(0, 100, 300, false);"
        "draw_path(0, 0, 0, true);"
        "harness_trace(draw_getpixel(120, 300), draw_getpixel(5, 5));",
        {}, {},
        [] {
            CPath* path = Path_Get(Path_Add());
            ASSERT_TRUE(path);
            path->i_kind = 0;
            path->i_closed = false;
            path->AddPoint(20, 200, 100);
            path->AddPoint(220, 200, 100);
        });
    ASSERT_TRUE(f);
    const uint32_t navy = FromBgr(0x800000);
    Expect_Rgb(*f, 5, 5, navy);
    // Absolute: where its points are; relative: its start moved to (100, 300).
    for (int x = 30; x < 215; x += 15) {
        Expect_Rgb(*f, x, 200, 0xFFFFFF);
        Expect_Rgb(*f, x, 203, navy);
        Expect_Rgb(*f, x + 80, 300, 0xFFFFFF);
        Expect_Rgb(*f, x + 80, 297, navy);
    }
    // Read while drawing: the back buffer as the draw event left it.
    ExpectEveryTrace("16777215 8388608");
}

// Read back through the view being drawn: a room point is found where the view shows it.
TEST_F(DrawBuiltinsPixelTest, PixelsAreReadThroughTheViewBeingDrawn)
{
    const platform::Image* f = Draw(
        "draw_set_color(c_red);"
        "draw_rectangle(200, 100, 220, 120, false);"
        "harness_trace(draw_getpixel(210, 110), draw_getpixel(150, 80), draw_getpixel(-5000, 10));",
        {},
        [](CRoom& r) {
            r.r_width = 1000;
            r.r_height = 1000;
            r.r_enableviews = true;
            CView& v = r.r_view[0];
            v.visible = true;
            v.xview = 100;
            v.yview = 50;
            v.wview = 320;
            v.hview = 240;
            v.xport = 0;
            v.yport = 0;
            v.wport = 640;
            v.hport = 480;
        });
    ASSERT_TRUE(f);
    // Room (210, 110) shows at ((210 - 100) x 2, (110 - 50) x 2); outside the area reads 0.
    Expect_Rgb(*f, 220, 120, 0xFF0000);
    ExpectEveryTrace("255 " + std::to_string(kBackBgr) + " 0");
}

}  // namespace
}  // namespace bvtest
