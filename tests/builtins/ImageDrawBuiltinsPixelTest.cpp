// Sprites, backgrounds, tiles and surfaces drawn by game code in a headless game and read
// back from the frames it presents. The expected pictures are worked out here with the
// independent model of textured quads (tests/graphics/DrawModel.h): where each variant
// puts which texels, tinted and blended as its arguments say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/Background.h"
#include "graphics/Sprite.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "tests/graphics/DrawModel.h"
#include "tests/graphics/PngRead.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"
#include "tools/writer/GraphicsResources.h"
#include "tools/writer/WorldResources.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

// Packs a colour with alpha in the top byte and blue in the lowest, the order the model's images
// use. Game colours run the other way, with red lowest, so Argb(255, 0, 0) and kRed = 255 are the
// same red.
constexpr uint32_t Argb(int r, int g, int b, int a = 255) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kRoom = Argb(0x20, 0x40, 0x60);  // the room colour
// The same colour as kRoom in the game's byte order: red 0x20 is the lowest byte here and the
// third one there. Change the two together, or every untouched pixel of the frame differs from the
// model.
constexpr int kRoomBgr = 0x604020;

// Game colours (BGR) and the tints the model takes (BGR as well).
constexpr int kLime = 65280, kRed = 255, kAqua = 16776960, kYellow = 65535, kWhite = 16777215;

// The quarters are given as top-left, top-right, bottom-left, bottom-right. All four differ, so a
// picture that is mirrored, turned or cut at the wrong place shows up as wrong colours.
const RModelImage kFrame0 = RModelImage::Quadrants(8, 8, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 0));
// Shares no colour with kFrame0, so drawing the wrong frame of the sprite cannot pass unnoticed.
const RModelImage kFrame1 = RModelImage::Quadrants(8, 8, Argb(0, 255, 255), Argb(255, 0, 255), Argb(255, 255, 255), Argb(128, 64, 32));
// A background with a half-transparent quarter.
const RModelImage kImageBack = RModelImage::Quadrants(32, 16, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(200, 100, 50, 128));

// Reads one pixel of a presented frame as ARGB. The position is not checked, so callers must stay
// within the frame.
uint32_t FramePixel(const platform::Image& f, int x, int y)
{
    const uint8_t* p = &f.bgra[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
    // The stored bytes are blue, green, red, alpha. The frame's own alpha is left out and replaced
    // by 255, so comparisons rest on the colour alone.
    return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Every pixel the model is sure of, within the rectangle (all of the frame by default).
void ExpectFrame(const platform::Image& f, const DrawModel& m, int left = 0, int top = 0, int right = kWidth, int bottom = kHeight)
{
    // The sizes must agree before any pixel is read, as FramePixel does no range check. A failed
    // ASSERT leaves just this helper, and the calling test runs on.
    ASSERT_EQ(f.width, m.Width());
    ASSERT_EQ(f.height, m.Height());
    int bad = 0, checked = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // Open marks pixels whose colour the model leaves undecided, and they are not counted
            // as checked either.
            if (m.Open(x, y))
                continue;
            ++checked;
            // A tolerance of 2 leaves room for rounding in tinting and blending, where the model
            // and the renderer may differ by a step.
            if (CloseColor(FramePixel(f, x, y), m.At(x, y), 2, false))
                continue;
            // At most eight differing pixels are written out, since one misplaced picture can
            // spoil thousands. The total comes with the last check.
            if (++bad <= 8)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << Hex(FramePixel(f, x, y)) << ", expected " << Hex(m.At(x, y));
        }
    EXPECT_EQ(bad, 0) << "pixels that differ of " << checked;
}

void ExpectNear(const platform::Image& f, int x, int y, uint32_t argb, int tolerance = 2)
{
    EXPECT_TRUE(CloseColor(FramePixel(f, x, y), argb, tolerance, false))
        << "at " << x << ", " << y << ": " << Hex(FramePixel(f, x, y)) << " not " << Hex(argb);
}

// The anchors of a tiling that covers 0 .. size from a start, period p.
std::vector<double> TileStarts(double start, double p, int size)
{
    // fmod keeps the sign of the start, so a positive remainder is moved back one period and the
    // first anchor lies above -p and at most at 0. With start 4, p 8 and size 480 the anchors are
    // -4, 4, 12 and so on up to 476. The period must be positive, or the loop would not end.
    double s = std::fmod(start, p);
    if (s > 0)
        s -= p;
    std::vector<double> out;
    for (; s < size; s += p)
        out.push_back(s);
    return out;
}

CSprite MakeSprite(const std::vector<RModelImage>& frames, int xo, int yo)
{
    CSprite s;
    for (const RModelImage& f : frames)
        s.i_bitmap.push_back(f.Bitmap());
    // One entry per frame, in step with i_bitmap.
    s.i_tex.assign(frames.size(), -1);
    s.i_xorig = xo;
    s.i_yorig = yo;
    // The mask is worked out from the bitmaps, so they have to be in place before this call.
    s.ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    return s;
}

CBackground MakeBackground(const RModelImage& img)
{
    CBackground b;
    b.i_bitmap = img.Bitmap();
    return b;
}

// Runs a small game for each test. A test hands Play its event code and a callback that adds
// resources, then compares the frame it gets back with a DrawModel that repeats the same draws in
// the same order, as later pictures cover or blend with earlier ones. Errors and traces are read
// from the harness afterwards.
class ImageDrawBuiltinsPixelTest : public ::testing::Test {
protected:
    // Runs after the test body, even one that stopped at a failed ASSERT. The tests read sprites
    // and backgrounds through global lookups such as Sprite_Get once Play has returned, so the
    // reset has to wait until here.
    void TearDown() override { GameHarness::Reset(); }

    // One instance with these events in a room of the room colour; the last frame
    // presented after one step (the room's first frame and the step's).
    const platform::Image* Play(const std::vector<REventCode>& events, const std::function<void(GameDescription&)>& more = {})
    {
        // Call this once per test: it adds an object and a room to the one game description the
        // harness holds, and then loads it.
        GameDescription& game = harness.Game();
        if (more)
            more(game);
        const int painter = AddObject(game, "painter", events);
        CRoom room = MakeRoom();
        room.r_color = kRoomBgr;
        room.r_showcolor = true;
        Writer_PlaceInstance(room, 0, 0, painter, 100001);
        // Has to match the id of the instance placed above.
        game.world.lastInstanceId = 100001;
        game.world.AddRoom("canvas", std::move(room));
        // Failure is reported here and signalled by null, so callers assert the pointer before
        // using it.
        if (!harness.Load()) {
            ADD_FAILURE() << harness.LoadMessages();
            return nullptr;
        }
        harness.Step(1);
        if (harness.Frames().empty()) {
            ADD_FAILURE() << "no frame";
            return nullptr;
        }
        // The frame still belongs to the harness, so use it before stepping the game any further.
        // As the draw event has run twice by now, whatever it creates or reports exists twice.
        return &harness.Frames().back();
    }

    // For tests whose code should run without complaint. Those that provoke errors on purpose
    // count the messages instead.
    void ExpectNoErrors()
    {
        for (const std::string& e : harness.Errors())
            ADD_FAILURE() << e;
    }

    // Graphics have to be switched on here, as Play depends on presented frames.
    GameHarness harness{HarnessOptions{.graphics = true}};
};

TEST_F(ImageDrawBuiltinsPixelTest, SpriteVariantsPlaceScaleTintAndBlend)
{
    // The origin (2, 3) is not zero, so the variants that honour it land elsewhere than those that
    // ignore it. The draws after the tiling stand apart, so each is seen against the tiles alone.
    const platform::Image* f = Play({{kEventDraw, 0,
                                      "image_index = 1.7;"
                                      "draw_sprite_tiled(0, 0, 5, 7);"
                                      "draw_sprite(0, -1, 20, 30);"  // the instance's frame, 1
                                      "draw_sprite(0, 2, 40, 30);"   // past the end: frame 0
                                      "draw_sprite_ext(0, 0, 80, 40, 2, 3, 0, c_lime, 0.5);"
                                      "draw_sprite_stretched(0, 1, 120, 20, 24, 12);"
                                      "draw_sprite_stretched_ext(0, 0, 160, 20, 16, 32, c_red, 0.75);"
                                      "draw_sprite_part(0, 0, 4, 0, 4, 8, 200, 20);"
                                      "draw_sprite_part_ext(0, 1, 0, 4, 8, 4, 240, 20, 2, 3, c_aqua, 1);"
                                      "draw_sprite_general(0, 0, 0, 0, 4, 4, 280, 20, 3, 3, 0, c_white, c_white, c_white, c_white, 0.5);"
                                      "draw_sprite_pos(0, 1, 320, 20, 340, 20, 340, 30, 320, 30, 1);"}},
                                    [](GameDescription& g) { g.graphics.AddSprite("quads", MakeSprite({kFrame0, kFrame1}, 2, 3)); });
    ASSERT_TRUE(f);
    ExpectNoErrors();
    DrawModel m(kWidth, kHeight, kRoom);
    // The tiling honours the origin: 5 - 2 and 7 - 3 give a corner at (3, 4), which TileStarts
    // moves back to (-5, -4).
    for (double y : TileStarts(7 - 3, 8, kHeight))
        for (double x : TileStarts(5 - 2, 8, kWidth))
            m.Image(kFrame0, x, y);
    // image_index 1.7 is cut to frame 1, and the origin moves the corner from (20, 30) to (18,
    // 27).
    m.Image(kFrame1, 18, 27);
    m.Image(kFrame0, 38, 27);
    // The corner is the position less the scaled origin less half a pixel: 80 - 2 * 2 - 0.5 = 75.5
    // and 40 - 3 * 3 - 0.5 = 30.5. The 8 x 8 frame grows to 16 x 24.
    m.Quad(kFrame0, 80 - 4.5, 40 - 9.5, 80 - 4.5 + 16, 40 - 9.5 + 24, 0, 0, 8, 8, kLime, 0.5);
    // The stretched forms ignore the origin. The corner is (120, 20) less half a pixel, and 24 x
    // 12 is the final size, not a scale.
    m.Quad(kFrame1, 119.5, 19.5, 143.5, 31.5, 0, 0, 8, 8);
    m.Quad(kFrame0, 159.5, 19.5, 175.5, 51.5, 0, 0, 8, 8, kRed, 0.75);
    m.Part(kFrame0, 4, 0, 4, 8, 200, 20);
    // The part is the lower half of frame 1. Aqua has no red, so white turns into (0, 255, 255)
    // and (128, 64, 32) into (0, 64, 32).
    m.Part(kFrame1, 0, 4, 8, 4, 240, 20, 2, 3, kAqua);
    // The general form takes its position as the top-left corner. The red quarter of 4 x 4 becomes
    // 12 x 12, and at half alpha the tiles beneath still show.
    m.Part(kFrame0, 0, 0, 4, 4, 280, 20, 3, 3, kWhite, 0.5);
    // The four corners given to draw_sprite_pos form an upright 20 x 10 rectangle, so a plain quad
    // describes the result.
    m.Quad(kFrame1, 319.5, 19.5, 339.5, 29.5, 0, 0, 8, 8);
    ExpectFrame(*f, m);
}

TEST_F(ImageDrawBuiltinsPixelTest, DrawSelfTiledExtRotationAndCornerColours)
{
    const platform::Image* f = Play(
        {{kEventCreate, 0,
          "sprite_index = 0; image_speed = 0; x = 300; y = 200; image_index = -1;"
          "image_xscale = 2; image_yscale = 2; image_blend = c_yellow; image_alpha = 0.5;"},
         {kEventDraw, 0,
          "draw_sprite_tiled_ext(0, 0, 20, 10, 2, 1, c_white, 1);"
          "draw_self();"
          "draw_sprite_ext(1, 0, 80, 60, 1, 1, 90, c_white, 1);"
          "draw_sprite_general(2, 0, 0, 0, 16, 16, 420, 300, 4, 4, 0, c_blue, c_lime, c_red, c_white, 1);"}},
        [](GameDescription& g) {
            g.graphics.AddSprite("quads", MakeSprite({kFrame0, kFrame1}, 2, 3));
            g.graphics.AddSprite(
                "big", MakeSprite({RModelImage::Quadrants(16, 16, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 0))}, 8, 8));
            // Solid white leaves the corner colours unaltered when they multiply the texels, so
            // the pixels read below are the interpolated colours themselves.
            g.graphics.AddSprite("white", MakeSprite({RModelImage::Solid(16, 16, Argb(255, 255, 255))}, 5, 5));
        });
    ASSERT_TRUE(f);
    ExpectNoErrors();
    DrawModel m(kWidth, kHeight, kRoom);
    // Scaling stretches both origin and period in x: the start is 20 - 2 * 2 = 16 with period 16,
    // so the tiles begin at 0. In y the scale is 1, and 10 - 3 = 7 moves back to -1.
    for (double y : TileStarts(10 - 3, 8, kHeight))
        for (double x : TileStarts(20 - 2 * 2, 16, kWidth))
            m.Image(kFrame0, x, y, 2, 1);
    // Frame -1 is the last; scaled about the origin, tinted and half transparent.
    m.Quad(kFrame1, 300 - 4.5, 200 - 6.5, 300 - 4.5 + 16, 200 - 6.5 + 16, 0, 0, 8, 8, kYellow, 0.5);
    // The model holds neither the turned sprite nor the quad with corner colours, so the
    // comparison leaves out rows 45 to 74 and, below them, the columns from 410. Those two draws
    // are sampled at single points instead.
    ExpectFrame(*f, m, 0, 0, kWidth, 45);
    ExpectFrame(*f, m, 0, 75, 410, kHeight);
    // A quarter turn counter-clockwise about the origin: the top-right quarter goes to the top left.
    ExpectNear(*f, 76, 56, Argb(0, 255, 0));
    // The origin (8, 8) is the middle of the 16 x 16 sprite, so the turn keeps it within the same
    // square around (80, 60). The samples lie four pixels from the middle on each axis, well
    // inside a quarter and away from filtered edges.
    ExpectNear(*f, 76, 64, Argb(255, 0, 0));
    ExpectNear(*f, 84, 64, Argb(0, 0, 255));
    ExpectNear(*f, 84, 56, Argb(255, 255, 0));
    // Corner colours: top-left, top-right, bottom-right, bottom-left; the origin ignored.
    ExpectNear(*f, 420, 300, Argb(0, 0, 255), 12);
    // The 16 x 16 part scaled by 4 spans x from 420 to 483 and y from 300 to 363. The outermost
    // pixels lie slightly inside the corners and have already mixed a little, hence the wider
    // tolerance of 12.
    ExpectNear(*f, 483, 300, Argb(0, 255, 0), 12);
    ExpectNear(*f, 483, 363, Argb(255, 0, 0), 12);
    ExpectNear(*f, 420, 363, Argb(255, 255, 255), 12);
    // Along an edge the two corners mix, whichever way the quad is split.
    ExpectNear(*f, 451, 300, Argb(0, 128, 128), 12);
    // Halfway down the right edge lime and red meet in equal shares. A point in the middle of the
    // quad would depend on which diagonal splits it, so none is read there.
    ExpectNear(*f, 483, 331, Argb(128, 128, 0), 12);
}

TEST_F(ImageDrawBuiltinsPixelTest, BackgroundVariantsUseTheTopLeftCorner)
{
    const platform::Image* f = Play({{kEventDraw, 0,
                                      "draw_background_tiled_ext(0, 3, 5, 2, 2, c_yellow, 0.25);"
                                      "draw_background_tiled(0, 5, 7);"
                                      "draw_background(0, 12, 34);"
                                      "draw_background_ext(0, 60, 40, 2, 1, 0, c_lime, 0.5);"
                                      "draw_background_stretched(0, 140, 40, 16, 32);"
                                      "draw_background_stretched_ext(0, 170, 40, 64, 8, c_red, 0.6);"
                                      "draw_background_part(0, 16, 0, 16, 16, 250, 40);"
                                      "draw_background_part_ext(0, 0, 8, 32, 8, 280, 40, 1, 3, c_aqua, 1);"
                                      "draw_background_general(0, 0, 0, 16, 8, 330, 40, 2, 2, 0, c_white, c_white, c_white, c_white, 0.8);"}},
                                    [](GameDescription& g) { g.graphics.AddBackground("quads", MakeBackground(kImageBack)); });
    ASSERT_TRUE(f);
    ExpectNoErrors();
    DrawModel m(kWidth, kHeight, kRoom);
    // Scaled by 2, the 32 x 16 picture repeats every 64 x 32 pixels. The starts 3 and 5 move back
    // to -61 and -27.
    for (double y : TileStarts(5, 32, kHeight))
        for (double x : TileStarts(3, 64, kWidth))
            m.Image(kImageBack, x, y, 2, 2, kYellow, 0.25);
    // This second tiling covers the first except in its half-transparent quarters, where the faint
    // yellow one shows through. Swapping the two loops would give another picture.
    for (double y : TileStarts(7, 16, kHeight))
        for (double x : TileStarts(5, 32, kWidth))
            m.Image(kImageBack, x, y);
    m.Image(kImageBack, 12, 34);
    m.Image(kImageBack, 60, 40, 2, 1, kLime, 0.5);
    // The wanted size over the picture's size gives the scales: 16 / 32 = 0.5 and 32 / 16 = 2. The
    // next line gets 64 / 32 = 2 and 8 / 16 = 0.5 in the same way.
    m.Image(kImageBack, 140, 40, 0.5, 2);
    m.Image(kImageBack, 170, 40, 2, 0.5, kRed, 0.6);
    m.Part(kImageBack, 16, 0, 16, 16, 250, 40);
    // The lower half of the picture: blue passes the aqua tint unchanged, while (200, 100, 50)
    // loses its red and keeps its half alpha.
    m.Part(kImageBack, 0, 8, 32, 8, 280, 40, 1, 3, kAqua);
    m.Part(kImageBack, 0, 0, 16, 8, 330, 40, 2, 2, kWhite, 0.8);
    ExpectFrame(*f, m);
}

TEST_F(ImageDrawBuiltinsPixelTest, MissingSpritesAndBackgroundsReportAndDrawNothing)
{
    const platform::Image* f = Play({{kEventDraw, 0,
                                      "draw_self();"  // the instance has no sprite
                                      "draw_sprite(5, 0, 10, 10);"
                                      "draw_sprite_ext(-1, 0, 10, 10, 1, 1, 0, c_white, 1);"
                                      "draw_sprite_tiled(0.6, 0, 0, 0);"  // rounds to 1: none
                                      "draw_background(3, 10, 10);"
                                      "draw_background_tiled_ext(-2, 0, 0, 1, 1, c_white, 1);"
                                      "draw_sprite(0, 0, 100, 100);"}},
                                    [](GameDescription& g) { g.graphics.AddSprite("quads", MakeSprite({kFrame0}, 0, 0)); });
    ASSERT_TRUE(f);
    DrawModel m(kWidth, kHeight, kRoom);
    // The valid draw comes last in the event, so finding it shows that the failed calls before it
    // did not end the code.
    m.Image(kFrame0, 100, 100);
    ExpectFrame(*f, m);
    int sprites = 0, backgrounds = 0;
    for (const std::string& e : harness.Errors()) {
        // The message is searched for within the entry, as an entry may hold more text around it.
        // The comparison adds 1 or 0.
        sprites += e.find("Trying to draw non-existing sprite.") != std::string::npos;
        backgrounds += e.find("Trying to draw non-existing background.") != std::string::npos;
    }
    // Each draw event (the room's first frame and the step's) reports every one.
    EXPECT_EQ(sprites, 8);
    // Two bad background calls over two draw events make 4. The four bad sprite calls, draw_self
    // among them, make 8.
    EXPECT_EQ(backgrounds, 4);
}

const RModelImage kTileBack = RModelImage::Quadrants(16, 16, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 255));
const RModelImage kYellowBack = RModelImage::Solid(16, 16, Argb(255, 255, 0));

// Tiles added, moved, hidden, changed and deleted by game code at the room's creation,
// then drawn by the room from the greatest depth down.
TEST_F(ImageDrawBuiltinsPixelTest, TilesAddedChangedAndDeletedAreDrawnByDepth)
{
    // All of this runs in the create event, which happens once, so traces and errors are not
    // doubled as they are for draw code.
    const platform::Image* f = Play(
        {{kEventCreate, 0,
          "t1 = tile_add(0, 0, 0, 16, 16, 100, 100, 10);"
          "t2 = tile_add(0, 0, 0, 8, 8, 108, 108, 5);"  // nearer: over t1
          "t3 = tile_add(0, 8, 0, 8, 8, 200, 100, 1);"  // added before t4 and still over it
          "t4 = tile_add(0, 0, 8, 8, 8, 204, 104, 20);"
          "t5 = tile_add(0, 0, 0, 16, 16, 250, 100, 0); tile_set_position(t5, 300, 120);"
          "t6 = tile_add(0, 0, 0, 16, 16, 350, 100, 0); tile_set_visible(t6, false);"
          "t7 = tile_add(0, 0, 0, 16, 16, 400, 100, 0); tile_delete(t7);"
          "t8 = tile_add(0, 0, 0, 16, 16, 100, 200, -5); tile_layer_hide(-5);"
          "t9 = tile_add(0, 8, 8, 8, 8, 150, 200, -6); tile_layer_shift(-6, 10, 20);"
          "t10 = tile_add(0, 0, 0, 16, 16, 200, 200, -7); tile_layer_delete(-7);"
          "t11 = tile_add(0, 0, 0, 16, 16, 250, 200, -8); tile_layer_depth(-8, -5);"
          "t12 = tile_add(0, 0, 0, 16, 16, 300, 200, 3); tile_set_region(t12, 8, 8, 8.5, 8);"
          "tile_set_scale(t12, 2, 3); tile_set_blend(t12, c_red); tile_set_alpha(t12, 0.5);"
          "t13 = tile_add(0, 0, 0, 16, 16, 400, 200, 3); tile_set_background(t13, 1);"
          "t14 = tile_add(0, 0, 0, 16, 16, 100, 300, -1); tile_delete_at(105, 305, true);"
          "t15 = tile_add(0, 0, 0, 16, 16, 150, 300, 2); tile_delete_at(155, 305, true);"
          "t16 = tile_add(0, 0, 0, 16, 16, 200, 300, 4); tile_layer_delete_at(4, 205, 305);"
          "t17 = tile_add(0, 0, 0, 16, 16, 500, 300, 0);"
          "harness_trace(tile_get_xscale(t1), tile_get_yscale(t1), tile_get_visible(t1), tile_get_blend(t1), tile_get_alpha(t1),"
          " tile_get_background(t1), tile_get_left(t2), tile_get_top(t2), tile_get_width(t2), tile_get_height(t2), tile_get_depth(t2));"
          "harness_trace(tile_exists(t7), tile_exists(t1), tile_get_x(t5), tile_get_y(t5), tile_get_visible(t6), tile_get_depth(t11),"
          " tile_get_x(t9), tile_get_y(t9));"
          "harness_trace(tile_get_xscale(t12), tile_get_blend(t12), tile_get_alpha(t12), tile_get_width(t12),"
          " tile_get_background(t13), tile_exists(t14), tile_exists(t15), tile_exists(t16), t2 == t1 + 1);"
          "harness_trace(tile_find(101, 101, false) == t1, tile_find(101, 101, true), tile_layer_find(5, 110, 110) == t2,"
          " tile_layer_find(5, 100, 100), tile_find(505, 305, true), tile_find(505, 305, false) == t17, tile_find(116, 108, false));"
          "tile_delete_at(516, 316, true);"  // the corner itself: a tile at depth 0 goes with the foreground
          "harness_trace(tile_exists(t17));"
          "harness_trace(tile_get_background(99), tile_get_x(99), tile_add(7, 0, 0, 1, 1, 0, 0, 0));"
          "tile_set_background(t1, 7); tile_set_position(99, 1, 1); tile_delete(99);"}},
        [](GameDescription& g) {
            g.graphics.AddBackground("quads", MakeBackground(kTileBack));
            g.graphics.AddBackground("yellow", MakeBackground(kYellowBack));
        });
    ASSERT_TRUE(f);
    // The exact count is asserted first because the lines below index the trace directly.
    ASSERT_EQ(harness.Trace().size(), 6u);
    EXPECT_EQ(harness.Trace()[0], "1 1 1 16777215 1 0 0 0 8 8 5");
    // t9 moved by (10, 20) from (150, 200) to (160, 220), and t11 reports its new depth -5.
    EXPECT_EQ(harness.Trace()[1], "0 1 300 120 0 -5 160 220");
    // The width 8.5 given to t12 is kept as 8. Of the three tiles deleted by position, t14 at
    // depth -1 counts as foreground and goes, t15 at depth 2 does not and stays, and t16 goes with
    // its layer.
    EXPECT_EQ(harness.Trace()[2], "2 255 0.5 8 1 0 1 0 1");
    // A tile's right edge lies outside it: t1 starts at 100 and is 16 wide, so x = 116 finds
    // nothing. For tile_find, t17 at depth 0 is no foreground tile, while tile_delete_at treats
    // that same depth as foreground.
    EXPECT_EQ(harness.Trace()[3], "1 -1 1 -1 -1 1 -1");
    EXPECT_EQ(harness.Trace()[4], "0");
    // A missing tile answers -1 for its background but 0 for its x, and adding a tile with a
    // missing background gives -1.
    EXPECT_EQ(harness.Trace()[5], "-1 0 -1");
    int tiles = 0, backgrounds = 0, all = 0;
    for (const std::string& e : harness.Errors()) {
        tiles += e.find("Tile does not exist.") != std::string::npos;
        backgrounds += e.find("Background does not exist.") != std::string::npos;
        all += e.find("ERROR in") != std::string::npos;
    }
    // Tile 99 is used four times: two getters, tile_set_position and tile_delete.
    EXPECT_EQ(tiles, 4);
    // Background 7 is refused by tile_add and by tile_set_background. The refusal leaves t1 with
    // its old background, as the model below expects.
    EXPECT_EQ(backgrounds, 2);
    // 4 + 2 accounts for all the errors, so none of the other calls complained.
    EXPECT_EQ(all, 6);

    DrawModel m(kWidth, kHeight, kRoom);
    // The model is painted from the greatest depth down. Tiles that were hidden or deleted are
    // left out, and since the whole frame is compared, one drawn by mistake would be found.
    m.Part(kTileBack, 0, 8, 8, 8, 204, 104);                  // t4, depth 20
    m.Part(kTileBack, 0, 0, 16, 16, 100, 100);                // t1, 10
    m.Part(kTileBack, 0, 0, 8, 8, 108, 108);                  // t2, 5
    // The region is the white quarter, so the tint makes it pure red, 16 x 24 after scaling. At
    // half alpha over the room colour it comes to about (144, 32, 48).
    m.Part(kTileBack, 8, 8, 8, 8, 300, 200, 2, 3, kRed, 0.5); // t12, 3
    m.Part(kYellowBack, 0, 0, 16, 16, 400, 200);              // t13, 3
    m.Part(kTileBack, 0, 0, 16, 16, 150, 300);                // t15, 2
    // Overlaps t4, which was added later but lies deeper, so the green of t3 has to win in the
    // shared pixels.
    m.Part(kTileBack, 8, 0, 8, 8, 200, 100);                  // t3, 1
    m.Part(kTileBack, 0, 0, 16, 16, 300, 120);                // t5, 0
    m.Part(kTileBack, 0, 0, 16, 16, 250, 200);                // t11, -5 (shown: hidden before it came)
    m.Part(kTileBack, 8, 8, 8, 8, 160, 220);                  // t9, -6
    ExpectFrame(*f, m);
}

// Exactly the size of the surfaces, so drawing it at (0, 0) fills one completely and the surface
// can be modelled by this picture.
const RModelImage kSurfBack = RModelImage::Quadrants(64, 32, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 255));

// A failed read is reported but does not stop the test. The caller then gets whatever bytes there
// are, and its decoding assertion has to catch that.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::File_ReadAll(path, bytes)) << path;
    return bytes;
}

// Surfaces drawn into, drawn in every form, used as a texture, copied, read back and
// saved; the screen read back into a sprite and a background.
TEST_F(ImageDrawBuiltinsPixelTest, SurfacesAsTargetsTexturesAndPictures)
{
    // Declared ahead of the paths built from it, and kept to the end of the test because the saved
    // files are read back there.
    TempDir dir;
    const std::string png = dir.File("s2.png"), bmp = dir.File("part.bmp");
    const platform::Image* f = Play(
        {{kEventCreate, 0,
          "s = surface_create(64, 32); s2 = surface_create(64, 32); s3 = surface_create(10.4, 6.6); s4 = surface_create(64, 32);"
          "harness_trace(s, s2, surface_exists(s), surface_get_width(s), surface_get_height(s), surface_get_width(s3), surface_get_height(s3),"
          " surface_create(0, 10), surface_create(10, -1), surface_create(100000, 8), surface_create_ext(8, 8), surface_get_width(77),"
          " surface_get_texture(77), surface_exists(77), surface_get_texture(s) >= 0);"
          "surface_free(s3);"
          "harness_trace(surface_get_width(s3), surface_exists(s3), surface_set_target(s3), surface_reset_target());"
          "draw_surface(s3, 0, 0); surface_copy(77, 0, 0, s); surface_save(s, \"\"); surface_getpixel(77, 0, 0);"},
         {kEventDraw, 0,
          "surface_set_target(s); draw_clear_alpha(c_black, 0); draw_background(0, 0, 0); surface_reset_target();"
          "surface_set_target(s2); draw_clear_alpha(c_blue, 0.5); surface_reset_target();"
          "surface_set_target(s4); draw_clear(c_black); surface_reset_target();"
          "surface_copy_part(s4, 0, 0, s, 32, 16, 32, 16);"
          "surface_copy(s4, 40, 20, s);"  // cut to what fits
          "draw_surface_tiled(s, 7, 3);"
          "draw_surface(s, 10, 10);"
          "draw_surface_ext(s, 100, 10, 2, 1, 0, c_lime, 0.5);"
          "draw_surface_stretched(s, 250, 10, 32, 64);"
          "draw_surface_stretched_ext(s, 300, 10, 128, 16, c_red, 0.75);"
          "draw_surface_part(s, 32, 0, 32, 16, 450, 10);"
          "draw_surface_part_ext(s, 0, 16, 64, 16, 500, 10, 1, 2, c_aqua, 1);"
          "draw_surface_general(s, 0, 0, 32, 16, 10, 100, 2, 2, 0, c_white, c_white, c_white, c_white, 1);"
          "draw_set_color(c_white);"
          "draw_primitive_begin_texture(pr_trianglestrip, surface_get_texture(s));"
          "draw_vertex_texture(100, 100, 0, 0); draw_vertex_texture(228, 100, 1, 0);"
          "draw_vertex_texture(100, 164, 0, 1); draw_vertex_texture(228, 164, 1, 1);"
          "draw_primitive_end();"
          "draw_surface(s4, 10, 200);"
          "draw_surface(s2, 100, 200);"
          "keep = sprite_create_from_screen(10, 10, 64, 32, 0.6, 0, 0, 0);"  // 0.6 truncates to 0
          "removed = sprite_create_from_screen(10, 10, 64, 32, 1, 0, 0, 0);"
          "back = background_create_from_screen(10, 10, 64, 32, 0, 0);"
          "draw_sprite(keep, 0, 400, 300); draw_sprite(removed, 0, 480, 300); draw_background(back, 400, 400);"
          "fromsurf = sprite_create_from_surface(s, 0, 0, 64, 32, 2, 0, 3, 4);"
          "sprite_add_from_surface(fromsurf, s2, 0, 0, 64, 32, 0, 0);"
          "backsurf = background_create_from_surface(s, 32, 0, 100, 100, 0, 0);"
          "harness_trace(surface_getpixel(s, 5, 5), surface_getpixel(s, 40, 20), surface_getpixel(s4, 5, 5), surface_getpixel(s4, 45, 25),"
          " surface_getpixel(s4, 35, 5), surface_getpixel(s, 100, 100), surface_getpixel(s, -1, 0), keep, removed, back, fromsurf, backsurf);"
          "surface_save(s2, \"" + png + "\"); surface_save_part(s, \"" + bmp + "\", 32, 0, 32, 16);"}},
        [](GameDescription& g) { g.graphics.AddBackground("quads", MakeBackground(kSurfBack)); });
    ASSERT_TRUE(f);
    ASSERT_GE(harness.Trace().size(), 3u);
    // The size 10.4 x 6.6 is rounded to 10 x 7. Zero, negative and oversized requests and
    // surface_create_ext all give -1, as do the width and texture of the unknown surface 77.
    EXPECT_EQ(harness.Trace()[0], "0 1 1 64 32 10 7 -1 -1 -1 -1 -1 -1 0 1");
    // A freed surface has width -1 and no longer exists. Setting it as target gives 0, and the
    // reset after that gives 0 too.
    EXPECT_EQ(harness.Trace()[1], "-1 0 0 0");
    // The second draw event's sprites and backgrounds come after the first one's.
    EXPECT_EQ(harness.Trace().back(), "255 16777215 16777215 255 0 0 0 3 4 3 5 4");
    int surfaces = 0, names = 0, all = 0;
    for (const std::string& e : harness.Errors()) {
        surfaces += e.find("Trying to use non-existing surface.") != std::string::npos;
        names += e.find("Trying to save surface to empty image file name.") != std::string::npos;
        all += e.find("ERROR in") != std::string::npos;
    }
    // The three come from draw_surface on the freed s3, and from surface_copy and surface_getpixel
    // on 77. Asking for the size, texture or existence of a missing surface raises no error, and
    // neither does setting it as target.
    EXPECT_EQ(surfaces, 3);
    EXPECT_EQ(names, 1);
    EXPECT_EQ(all, 4);

    // The copies: the bottom-right quarter of s at the top left, s's top-left corner cut
    // to what fits from (40, 20).
    RModelImage copied = RModelImage::Solid(64, 32, Argb(0, 0, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // surface_copy_part names the target position first and the source region after it, so
            // the white quarter at (32, 16) of s lands at (0, 0).
            if (x < 32 && y < 16)
                copied.argb[size_t(y * 64 + x)] = Argb(255, 255, 255);
            // From (40, 20) there is room for 64 - 40 = 24 columns and 32 - 20 = 12 rows. That
            // lies within the red quarter of s, so the copied corner is all red.
            if (x >= 40 && y >= 20)
                copied.argb[size_t(y * 64 + x)] = kSurfBack.At(x - 40, y - 20);
        }
    RModelImage cut = kSurfBack;  // the blue bottom-left made transparent
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            cut.argb[size_t(y * 64 + x)] = 0;

    DrawModel m(kWidth, kHeight, kRoom);
    for (double y : TileStarts(3, 32, kHeight))
        for (double x : TileStarts(7, 64, kWidth))
            m.Image(kSurfBack, x, y);
    m.Image(kSurfBack, 10, 10);
    m.Image(kSurfBack, 100, 10, 2, 1, kLime, 0.5);
    m.Image(kSurfBack, 250, 10, 0.5, 2);
    m.Image(kSurfBack, 300, 10, 2, 0.5, kRed, 0.75);
    m.Part(kSurfBack, 32, 0, 32, 16, 450, 10);
    m.Part(kSurfBack, 0, 16, 64, 16, 500, 10, 1, 2, kAqua);
    m.Part(kSurfBack, 0, 0, 32, 16, 10, 100, 2, 2);
    // The texture coordinates 0 to 1 span the whole 64 x 32 surface. These vertices are used as
    // given, without the half-pixel shift that the stretched sprites have above.
    m.Quad(kSurfBack, 100, 100, 228, 164, 0, 0, 64, 32);
    m.Image(copied, 10, 200);
    // s2 was cleared to blue at alpha 0.5, which is stored as 128, so it blends with the tiles
    // where the opaque s4 hides them.
    m.Image(RModelImage::Solid(64, 32, Argb(0, 0, 255, 128)), 100, 200);
    m.Image(kSurfBack, 400, 300);
    m.Image(cut, 480, 300);
    m.Image(kSurfBack, 400, 400);
    ExpectFrame(*f, m);

    // Read back with their alpha: removeback 2 keeps the surface's, and a frame added
    // from the half-transparent surface keeps its half.
    const CSprite* fromsurf = Sprite_Get(5);
    // Sprites are numbered from 0, as the game loads none. The first draw event makes 0 to 2 and
    // the second 3 to 5, in the order keep, removed, fromsurf. Background 0 is the loaded one, so
    // the second event's pair is 3 and 4.
    ASSERT_TRUE(fromsurf);
    ASSERT_EQ(fromsurf->Count(), 2);
    EXPECT_EQ(fromsurf->i_xorig, 3);
    EXPECT_EQ(fromsurf->i_yorig, 4);
    const TColor32 tl = fromsurf->i_bitmap[0].GetPixel(2, 2), br = fromsurf->i_bitmap[0].GetPixel(60, 30);
    EXPECT_EQ(tl.r, 255);
    EXPECT_EQ(tl.a, 255);
    EXPECT_EQ(br.g, 255);
    const TColor32 half = fromsurf->i_bitmap[1].GetPixel(10, 10);
    EXPECT_EQ(half.b, 255);
    EXPECT_NEAR(half.a, 128, 1);
    const CSprite* keep = Sprite_Get(3);
    const CSprite* removed = Sprite_Get(4);
    ASSERT_TRUE(keep && removed);
    EXPECT_EQ(keep->i_bitmap[0].GetPixel(5, 25).a, 255);
    // (5, 25) lies in the blue bottom-left quarter, whose colour is removed when the background is
    // to go. Red at (5, 5) stays opaque, so the removal goes by colour and does not clear the
    // whole picture.
    EXPECT_EQ(removed->i_bitmap[0].GetPixel(5, 25).a, 0);
    EXPECT_EQ(removed->i_bitmap[0].GetPixel(5, 5).a, 255);
    // Cut to the surface: 32 x 32 from (32, 0).
    EXPECT_EQ(Background_Get(4)->Width(), 32);
    // A size of 100 x 100 was asked for, but from x = 32 the 64 x 32 surface has just 32 columns
    // and 32 rows left.
    EXPECT_EQ(Background_Get(4)->Height(), 32);

    // Saved: PNG with the surface's alpha, a part as a bitmap file.
    PngPixels saved;
    ASSERT_TRUE(Png_Read(png, saved));
    ASSERT_EQ(saved.width, 64);
    ASSERT_EQ(saved.height, 32);
    EXPECT_EQ(saved.At(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_NEAR(int(saved.At(63, 31) >> 24), 128, 1);
    platform::Image part;
    const std::vector<uint8_t> bytes = ReadFile(bmp);
    // The part begins at (32, 0), the green quarter, so the first pixel must have full green and
    // no red.
    ASSERT_TRUE(platform::Image_DecodeBmp(bytes.data(), bytes.size(), part));
    ASSERT_EQ(part.width, 32);
    ASSERT_EQ(part.height, 16);
    EXPECT_EQ(part.bgra[1], 255);  // green
    EXPECT_EQ(part.bgra[2], 0);
}

// A surface may be larger than any picture (8192 x 8193 is past the pixels one may hold): its
// save as PNG, whole or in a part that large, gives 0 and one line on standard error naming
// the file, writes nothing, and the game goes on; a part within the bound is saved.
TEST_F(ImageDrawBuiltinsPixelTest, ASurfaceLargerThanAnyPictureIsNotSavedAsPng)
{
    TempDir dir;
    const std::string big = dir.File("big.png"), part = dir.File("part.png"), small = dir.File("small.png");
    // The game is put together by hand because Play steps it at once, while here the capture of
    // standard error has to begin between loading and stepping. The code sits in the create event,
    // so each save is tried once.
    GameDescription& game = harness.Game();
    const int saver = AddObject(
        game, "saver",
        {{kEventCreate, 0,
          "s = surface_create(8192, 8193);"
          "harness_trace(surface_get_width(s), surface_get_height(s), surface_save(s, \"" +
              big + "\"), surface_save_part(s, \"" + part + "\", 0, 0, 8192, 8193), surface_save_part(s, \"" + small +
              "\", 8000, 8000, 100, 100));"
              "surface_free(s);"}});
    CRoom room = MakeRoom();
    Writer_PlaceInstance(room, 0, 0, saver, 100001);
    game.world.lastInstanceId = 100001;
    game.world.AddRoom("only", std::move(room));
    ASSERT_TRUE(harness.Load()) << harness.LoadMessages();
    // Begins after loading, so messages from the load cannot upset the line count at the end.
    testing::internal::CaptureStderr();
    harness.Step(1);
    // Ends the capture before the checks, so their own failure output reaches the console again.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(harness.Running());
    ExpectNoErrors();
    ASSERT_FALSE(harness.Trace().empty());
    // The surface itself is created at full size, and the two oversized saves give 0. The part of
    // 100 x 100 from (8000, 8000) ends at 8100, inside the surface, so it is saved uncut and gives
    // 1.
    EXPECT_EQ(harness.Trace()[0], "8192 8193 0 0 1");
    EXPECT_FALSE(platform::Path_Exists(big));
    EXPECT_FALSE(platform::Path_Exists(part));
    PngPixels png;
    ASSERT_TRUE(Png_Read(small, png));
    EXPECT_EQ(png.width, 100);
    EXPECT_EQ(png.height, 100);
    for (const std::string& name : {big, part}) {
        const std::string line = "Cannot write " + name + ": the picture is 8192 x 8193 pixels";
        const size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << said;
        // The search goes on one character past the first hit. If there was no hit, npos + 1 wraps
        // to 0 and the text is searched from its start again, which finds nothing either.
        EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "one line each\n" << said;
    }
    // Two refused saves make two lines in all, so the save that worked and the rest of the step
    // wrote nothing there.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
}

}  // namespace
}  // namespace bvtest
