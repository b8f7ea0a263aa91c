// Drawing whole frames of a room built in the test, compared with the picture the test
// works out from the room's layers, tiles, instances and views.
#include <functional>

#include "platform/Window.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Language.h"
#include "tests/graphics/ScreenFixture.h"
#include "world/Screen.h"
#include "world/Action.h"
#include "world/EventDispatch.h"
#include "world/Object.h"

namespace {

using bvtest::Argb;
using bvtest::DrawModel;
using bvtest::RModelImage;
using bvtest::RModelView;

constexpr uint32_t kRoomColor = Argb(0x10, 0x20, 0x40);
const RModelImage kQuads = RModelImage::Quadrants(32, 16, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 0));
// The fourth Argb argument is the alpha, so one quadrant is half see-through (128) and one lets
// whatever lies below it through (0).
const RModelImage kSeeThrough =
    RModelImage::Quadrants(20, 10, Argb(255, 255, 255), Argb(255, 0, 255, 128), Argb(0, 255, 255, 0), Argb(90, 60, 30));
const RModelImage kRed = RModelImage::Solid(10, 10, Argb(255, 0, 0));
const RModelImage kGreen = RModelImage::Solid(10, 10, Argb(0, 255, 0));
const RModelImage kBlue = RModelImage::Solid(10, 10, Argb(0, 0, 255));
const RModelImage kWhite = RModelImage::Solid(16, 16, Argb(255, 255, 255));

// Where tiling puts the first copy: aligned to the anchor, not past the region's start.
int FirstTile(int anchor, int tile, int start)
{
    // The remainder keeps the anchor's sign, so a negative anchor already gives a start at or left
    // of 0. Anchor 40 with tile 32 gives 8, which the next step turns into -24; the copies then
    // fall on -24, 8, 40 and so on.
    int c = anchor % tile;
    if (c >= 1)
        c -= tile;
    // The test is strict, so a copy that ends exactly on start is kept. With start 0, as
    // ModelTiled passes it, c lies between 1 - tile and 0 and this loop does not run.
    while (c + tile < start)
        c += tile;
    return c;
}

void ModelTiled(DrawModel& m, const RModelImage& img, int x, int y, int right, int bottom)
{
    for (int cx = FirstTile(x, img.w, 0); cx < right; cx += img.w)
        for (int cy = FirstTile(y, img.h, 0); cy < bottom; cy += img.h)
            m.Image(img, cx, cy);
}

class ScreenTest : public bvtest::ScreenFixture {
protected:
    // Fills a slot of the room in place and hands back that same slot, so a test can change more
    // fields before the draw. Tiling is left as the slot has it: tests that want a single copy
    // switch htiled and vtiled off.
    CBack& Layer(int slot, const RModelImage& img, double x, double y)
    {
        CBack& b = room.r_background[size_t(slot)];
        b.visible = true;
        b.index = bvtest::AddModelBackground(img);
        b.x = x;
        b.y = y;
        return b;
    }
    CInstance* Place(int object, double x, double y, double depth)
    {
        CInstance* inst = room.AddInstance(x, y, object);
        // Set after the instance exists, so the depth asked for here replaces one it may have from
        // its object.
        inst->i_depth = depth;
        return inst;
    }
    // The result refers to an element of r_tile, so finish changing it before adding the next
    // tile, which can move the elements.
    RTile& Tile(int back, int xo, int yo, int w, int h, double x, double y, double depth)
    {
        RTile t;
        t.index = back;
        t.xo = xo;
        t.yo = yo;
        t.w = w;
        t.h = h;
        t.x = x;
        t.y = y;
        t.depth = depth;
        return room.r_tile[size_t(room.AddTile(t))];
    }
};

// The frame is built back to front: room colour, background layers in slot order, instances, then
// layers marked as foreground. Slots that must draw nothing are mixed in between, so a wrongly
// drawn one spoils the comparison.
TEST_F(ScreenTest, BackgroundColourLayersInstancesAndForegrounds)
{
    Layer(0, kQuads, 40, 8);  // tiled both ways
    // Covers 20 * 2 by 10 * 3 pixels from (50, 30), so up to (90, 60). Colours given as one number
    // have red in the low byte, so blend 0x00FFFF is yellow and takes the blue out of the image.
    CBack& stretched = Layer(1, kSeeThrough, 50, 30);
    stretched.htiled = stretched.vtiled = false;
    stretched.xscale = 2;
    stretched.yscale = 3;
    stretched.blend = 0x00FFFF;
    stretched.alpha = 0.5;
    room.r_background[2].visible = true;  // no background: nothing
    room.r_background[2].index = 77;
    Layer(3, kRed, 0, 0).visible = false;
    CBack& front = Layer(4, kSeeThrough, 100, 80);
    front.foreground = true;
    front.htiled = front.vtiled = false;
    int spr = bvtest::AddModelSprite({kBlue}, 5, 5);
    // With the origin at (5, 5) the image's corner lands on (100, 80), exactly under the corner of
    // the foreground layer.
    Place(AddObject(spr, 0), 105, 85, 0);

    Screen_Redraw();

    DrawModel m(kWidth, kHeight, kRoomColor);
    ModelTiled(m, kQuads, 40, 8, kWidth, kHeight);
    m.Image(kSeeThrough, 50, 30, 2, 3, 0x00FFFF, 0.5);
    m.Image(kBlue, 100, 80);
    m.Image(kSeeThrough, 100, 80);
    ExpectFrame(m);
    EXPECT_EQ(Screen_ViewCurrent, 0);
}

TEST_F(ScreenTest, WithoutTheRoomColourThePreviousPictureStays)
{
    room.r_showcolor = false;
    // Magenta is not a colour of this room, so finding it unchanged shows that the redraw did not
    // clear first.
    Draw_Clear(0xFF00FF);
    Screen_Redraw();
    ExpectFrame(DrawModel(kWidth, kHeight, Argb(255, 0, 255)));
    room.r_showcolor = true;
    Screen_Redraw();
    ExpectFrame(DrawModel(kWidth, kHeight, kRoomColor));
}

TEST_F(ScreenTest, DepthOrderKeepsListOrderAndSkipsHiddenOnes)
{
    int red = AddObject(bvtest::AddModelSprite({kRed}, 0, 0), 0);
    int green = AddObject(bvtest::AddModelSprite({kGreen}, 0, 0), 0);
    int blue = AddObject(bvtest::AddModelSprite({kBlue}, 0, 0), 0);
    int white = bvtest::AddModelBackground(kWhite);
    Place(blue, 30, 30, -5);     // first in the list, but the lowest depth: on top
    Place(red, 20, 20, 0);
    Place(green, 25, 25, 0);     // same depth, later in the list: over red
    Tile(white, 0, 0, 10, 10, 22, 22, 0);  // same depth as the instances: over them
    Tile(white, 0, 0, 10, 10, 60, 20, 10);
    Place(red, 62, 22, 0);       // over the deeper tile
    // Hidden and marked instances are missing from the model below but still count in the list,
    // which is why r_numb() is 7: one blue, three red, three green.
    Place(red, 80, 80, 0)->i_visible = false;
    Place(green, 100, 80, 0)->i_marked = true;
    Tile(white, 0, 0, 10, 10, 120, 80, 0).visible = false;
    Place(green, 5, 100, 3);
    Tile(white, 0, 0, 10, 10, 8, 103, 3);  // equal depth again, added after: over the instance

    Screen_Redraw();

    DrawModel m(kWidth, kHeight, kRoomColor);
    m.Part(kWhite, 0, 0, 10, 10, 60, 20);
    m.Image(kGreen, 5, 100);
    m.Part(kWhite, 0, 0, 10, 10, 8, 103);
    m.Image(kRed, 20, 20);
    m.Image(kGreen, 25, 25);
    m.Image(kRed, 62, 22);
    m.Part(kWhite, 0, 0, 10, 10, 22, 22);
    m.Image(kBlue, 30, 30);
    ExpectFrame(m);
    // Sorting is by depth, highest first, equal depths in list order.
    ASSERT_EQ(room.r_numb(), 7);
    // The redraw sorts the room's own list, so positions change: the green instance at depth 3
    // moves from 6 to 0, and blue from 0 to 6.
    EXPECT_EQ(room.GetInstance(0)->i_depth, 3);
    EXPECT_EQ(room.GetInstance(1)->i_x, 20);
    EXPECT_EQ(room.GetInstance(2)->i_x, 25);
    EXPECT_EQ(room.GetInstance(6)->i_depth, -5);
}

TEST_F(ScreenTest, InstanceImagesScaleBlendAndWrapTheirFrame)
{
    int spr = bvtest::AddModelSprite({kRed, kGreen, kBlue}, 5, 5);
    int obj = AddObject(spr, 0);
    // The index is cut to a whole number and wrapped into the 3 frames, negative ones upwards: 2.7
    // gives 2, 3.2 gives 0, -4 gives 2. 1e12 leaves 1, and as it does not fit in 32 bits, it shows
    // that the remainder is taken before any narrowing.
    struct RCase {
        double index;
        const RModelImage* frame;
    } frames[] = {{-1, &kBlue}, {2.7, &kBlue}, {3.2, &kRed}, {-4, &kBlue}, {1e12, &kGreen}};
    double x = 15;
    for (const RCase& c : frames) {
        Place(obj, x, 20, 0)->i_imageindex = c.index;
        x += 20;
    }
    CInstance* big = Place(obj, 40, 70, 0);
    // Scaling works around the origin (5, 5): x runs from 40 - 5 * 2 = 30 to 50, and the negative
    // y scale puts the image's top at 75 and its bottom at 65.
    big->i_imagescalex = 2;
    big->i_imagescaley = -1;
    big->i_imageblend = 0xFFFF00;  // cyan
    big->i_imagealpha = 0.5;
    Place(AddObject(-1, 0), 100, 100, 0);  // no sprite: nothing

    Screen_Redraw();

    DrawModel m(kWidth, kHeight, kRoomColor);
    x = 15;
    for (const RCase& c : frames) {
        m.Image(*c.frame, x - 5, 15);
        x += 20;
    }
    // The scaled box given as corners, each moved by -0.5: 29.5 and 49.5 across, 74.5 and 64.5
    // down. Giving the larger y first is what turns the image upside down.
    m.Quad(kRed, 40 - 10.5, 70 + 4.5, 40 + 9.5, 70 - 5.5, 0, 0, 10, 10, 0xFFFF00, 0.5);
    ExpectFrame(m);
}

// What the draw events saw: "self id:view" per call; they draw the probe sprite.
std::string g_drawLog;
int g_probeSprite = -1;
// A "!" goes into the log when other is not self. The expected logs have none, so a draw event
// must run with both set to the same instance. g_probeSprite must name a real sprite by then,
// because the result of Sprite_Get is used at once.
void Fn_DrawProbe(CInstance* self, CInstance* other, int32_t, RValue*, RValue&)
{
    g_drawLog += std::to_string(self->i_id) + (other == self ? "" : "!") + ":" + std::to_string(Screen_ViewCurrent) + " ";
    Sprite_Get(g_probeSprite)->DrawSimple(0, self->i_x, self->i_y);
}

TEST_F(ScreenTest, InstancesWithADrawEventRunItInsteadOfBeingDrawn)
{
    Language_Reset();
    Function_Register("draw_probe", Fn_DrawProbe, 0);
    g_drawLog.clear();
    // The event draws green while the objects' own sprite is red, so the colour tells which way an
    // instance was drawn.
    g_probeSprite = bvtest::AddModelSprite({kGreen}, 0, 0);
    int red = bvtest::AddModelSprite({kRed}, 0, 0);
    int drawing = AddObject(red, 0);
    int child = AddObject(red, 0);
    Object_Get(child)->o_parent = drawing;  // inherits the draw event
    auto action = std::make_unique<CAction>(kActionNormal);
    action->act_exetype = kActionExecuteFunction;
    action->act_functionid = Action_ResolveFunction("draw_probe");
    ASSERT_GE(action->act_functionid, 0);
    Object_Get(drawing)->CreateEvent(kEventDraw, 0)->AddAction(std::move(action));
    ASSERT_TRUE(Object_CompileAll()) << Code_ErrorLast;
    Object_Lists_Build();
    int plain = AddObject(red, 0);

    CInstance* a = Place(drawing, 10, 10, 0);
    CInstance* b = Place(child, 40, 10, 0);
    Place(plain, 70, 10, 0);
    Place(drawing, 100, 10, 0)->i_visible = false;  // no event for the invisible

    Screen_Redraw();
    DrawModel m(kWidth, kHeight, kRoomColor);
    m.Image(kGreen, 10, 10);
    m.Image(kGreen, 40, 10);
    m.Image(kRed, 70, 10);
    ExpectFrame(m);
    std::string ids = std::to_string(a->i_id) + ":0 " + std::to_string(b->i_id) + ":0 ";
    EXPECT_EQ(g_drawLog, ids);

    // With views the event runs once per visible view, knowing which one it is.
    room.r_enableviews = true;
    // Slots 1 and 3 leave gaps, so the log shows that the slot number is passed on, not a count of
    // the views drawn.
    for (int i : {1, 3}) {
        room.r_view[size_t(i)] = CView{};
        room.r_view[size_t(i)].visible = true;
        // View and port have the size of the whole frame, so both views draw the same picture in
        // the same place and the model m still fits.
        room.r_view[size_t(i)].wview = room.r_view[size_t(i)].wport = kWidth;
        room.r_view[size_t(i)].hview = room.r_view[size_t(i)].hport = kHeight;
    }
    g_drawLog.clear();
    Screen_Redraw();
    EXPECT_EQ(g_drawLog, std::to_string(a->i_id) + ":1 " + std::to_string(b->i_id) + ":1 " + std::to_string(a->i_id) + ":3 " +
                             std::to_string(b->i_id) + ":3 ");
    EXPECT_EQ(Screen_ViewCurrent, 0);
    ExpectFrame(m);

    // Without a device nothing shows, but the events still run.
    room.r_enableviews = false;
    GR_D3D_Free();
    g_drawLog.clear();
    Screen_Redraw();
    EXPECT_EQ(g_drawLog, ids);
    Language_Reset();
}

TEST(ScreenDepth, LayerDepthsCountOnlyIn3DMode)
{
    // Each row holds the depth given, the depth kept in 3D mode and the one kept outside it. In 3D
    // mode values are limited to -16000..16000, so 20000 becomes 16000 and 5.5 stays.
    const double cases[][3] = {{12000, 12000, 0}, {20000, 16000, 0}, {-13000, -13000, 0}, {-1e9, -16000, 0}, {5.5, 5.5, 0}};
    for (const auto& c : cases) {
        D3D_Mode = true;
        D3D_SetDepth(c[0]);
        EXPECT_EQ(D3D_Depth, c[1]) << c[0];
        D3D_Mode = false;
        // The depth from 3D mode is still stored at this point, so reading 0 shows that the call
        // resets it rather than ignoring it.
        D3D_SetDepth(c[0]);
        EXPECT_EQ(D3D_Depth, c[2]) << c[0];
    }
}

TEST_F(ScreenTest, TilesShowTheirPartMirroredAndScaled)
{
    const RModelImage img = RModelImage::Quadrants(16, 16, Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Argb(255, 255, 0));
    int back = bvtest::AddModelBackground(img);
    Tile(back, 8, 0, 8, 8, 10, 10, 0);  // the green quarter
    RTile& mirrored = Tile(back, 0, 0, 16, 8, 50, 10, 0);
    mirrored.xscale = -1;
    RTile& flipped = Tile(back, 0, 8, 16, 8, 70, 40, 0);
    flipped.yscale = -2;
    // The 8 x 8 cut starting at (4, 4) straddles the middle of the image and takes 4 x 4 pixels of
    // each colour; three times as wide, it covers x 100 to 124.
    RTile& tinted = Tile(back, 4, 4, 8, 8, 100, 60, 0);
    tinted.xscale = 3;
    tinted.blend = 0x808080;
    tinted.alpha = 0.75;
    Tile(99, 0, 0, 8, 8, 120, 100, 0);  // no background: nothing

    Screen_Redraw();

    DrawModel m(kWidth, kHeight, kRoomColor);
    m.Part(img, 8, 0, 8, 8, 10, 10);
    m.Part(img, 0, 0, 16, 8, 50, 10, -1, 1);
    m.Part(img, 0, 8, 16, 8, 70, 40, 1, -2);
    m.Part(img, 4, 4, 8, 8, 100, 60, 3, 1, 0x808080, 0.75);
    ExpectFrame(m);
}

TEST_F(ScreenTest, TheCursorSpriteIsDrawnOnTopOfEverything)
{
    // Tiled white in the foreground covers the whole frame, so a cursor drawn before the
    // foreground layers would be hidden.
    CBack& front = Layer(0, kWhite, 0, 0);
    front.foreground = true;
    const RModelImage f0 = RModelImage::Solid(6, 6, Argb(255, 0, 0)), f1 = RModelImage::Solid(6, 6, Argb(0, 0, 255));
    Game_CursorSprite = bvtest::AddModelSprite({f0, f1}, 0, 0);
    // With 2 frames, step 3 gives 3 % 2 = 1, so f1 is expected.
    Run_StepCount = 3;  // the frame follows the step count

    Screen_Redraw();

    int mx = Window_GetRoomMouseX(), my = Window_GetRoomMouseY();
    DrawModel m(kWidth, kHeight, kRoomColor);
    ModelTiled(m, kWhite, 0, 0, kWidth, kHeight);
    m.Image(f1, mx, my);
    ExpectFrame(m);
}

TEST_F(ScreenTest, TwoViewsWithTheirOwnPortsAndScales)
{
    Window_SetColor(0x00FF00);
    room.r_enableviews = true;
    room.r_clearViewBackground = true;
    Layer(0, kQuads, 3, 5);
    int spr = bvtest::AddModelSprite({kBlue}, 0, 0);
    // In view 1 this appears at 80 + (50 - 40) * 2 = 100 and 60 + (35 - 30) * 2 = 70, twice as
    // large. The instance at (10, 10) lies outside view 1 and shows in view 0 alone.
    Place(AddObject(spr, 0), 50, 35, 0);
    Place(AddObject(spr, 0), 10, 10, 0);
    CView& v0 = room.r_view[0];
    v0 = CView{};
    v0.visible = true;
    v0.xview = 0, v0.yview = 0, v0.wview = 80, v0.hview = 60;
    v0.xport = 0, v0.yport = 0, v0.wport = 80, v0.hport = 60;
    CView& v1 = room.r_view[1];
    v1 = CView{};
    v1.visible = true;
    v1.xview = 40, v1.yview = 30, v1.wview = 40, v1.hview = 30;
    v1.xport = 80, v1.yport = 60, v1.wport = 80, v1.hport = 60;
    Window_SetRegionSize(kWidth, kHeight, false);

    Screen_Redraw();

    DrawModel m(kWidth, kHeight, Argb(0, 255, 0));
    for (const CView* v : {&v0, &v1}) {
        m.SetView({double(v->xview), double(v->yview), double(v->wview), double(v->hview), v->xport, v->yport, v->wport, v->hport});
        m.ClearPort(kRoomColor);
        ModelTiled(m, kQuads, 3, 5, 160, 120);
        m.Image(kBlue, 50, 35);
        m.Image(kBlue, 10, 10);
    }
    ExpectFrame(m);

    // The window's view slots carry the views; the whole region is drawn into again.
    const RWindowViews& slots = Window_GetViews();
    EXPECT_TRUE(slots[0].visible);
    EXPECT_TRUE(slots[1].visible);
    EXPECT_FALSE(slots[2].visible);
    EXPECT_EQ(slots[1].wport, 80);
    EXPECT_EQ(slots[1].xview, 40);
    // If the last view's port were still in force, this clear would reach just that corner of the
    // frame.
    Draw_Clear(0xFFFFFF);
    ExpectFrame(DrawModel(kWidth, kHeight, Argb(255, 255, 255)));
    EXPECT_EQ(Screen_ViewCurrent, 0);
}

TEST_F(ScreenTest, ATurnedViewDrawsTheEnlargedRegion)
{
    room.r_enableviews = true;
    CView& v = room.r_view[0];
    v = CView{};
    v.visible = true;
    v.wview = v.wport = kWidth;
    v.hview = v.hport = kHeight;
    // In the room the tile spans x 76 to 84 and y -16 to -8. To show it, a turned view must pick
    // what to draw from a larger area than its own rectangle.
    Tile(bvtest::AddModelBackground(kWhite), 0, 0, 8, 8, 76, -16, 0);  // above the view's room area
    Window_SetRegionSize(kWidth, kHeight, false);

    Screen_Redraw();
    ExpectFrame(DrawModel(kWidth, kHeight, kRoomColor));  // unturned the tile lies outside

    v.angle = 90;
    Screen_Redraw();
    // A quarter turn: room offsets (dx, dy) from the view's centre show at (dy, -dx) from
    // the port's centre, so the room above the view comes in at the left.
    Grab();
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // With the centre at (80, 60), column 76 has dx = -4 and lands on row 64, column 83 on
            // row 57; row -16 has dy = -76 and lands on column 4, row -9 on column 11.
            bool inTile = x >= 4 && x <= 11 && y >= 57 && y <= 64;
            bool white = Pixel(x, y) == Argb(255, 255, 255);
            lit += white;
            EXPECT_EQ(white, inTile) << x << ", " << y;
            if (!inTile) {
                EXPECT_EQ(Pixel(x, y), kRoomColor) << x << ", " << y;
            }
        }
    EXPECT_EQ(lit, 64);
}

TEST_F(ScreenTest, ViewsFollowTheirInstance)
{
    room.r_width = 400;
    room.r_height = 300;
    room.r_enableviews = true;
    int obj = AddObject(-1, 0);
    int other = AddObject(-1, 0);
    // An instance nearer to an edge than the border pulls the view: at x 190 the right side needs
    // 190 + 32 - 100 = 122, at 110 the left side needs 110 - 32 = 78. The view is then held inside
    // the room, and the right edge has the last word: 400 - 500 = -100 when the view is wider. A
    // speed of -1 sets no limit per call.
    struct RCase {
        const char* name;
        double x, y;
        int xview, wview, hborder, hspeed;
        int expectX, expectY;  // yview starts at 100 with vborder 32, hview 80
    } cases[] = {
        {"a border of half the width centres", 200, 140, 0, 100, 50, -1, 150, 100},
        {"inside the borders the view stays", 150, 140, 100, 100, 32, -1, 100, 100},
        {"left of the border", 110, 140, 100, 100, 32, -1, 78, 100},
        {"right of the border", 190, 140, 100, 100, 32, -1, 122, 100},
        {"not before the room's left", 10, 140, 50, 100, 32, -1, 0, 100},
        {"not past the room's right", 390, 140, 250, 100, 32, -1, 300, 100},
        {"wider than the room: negative", 200, 140, 0, 500, 32, -1, -100, 100},
        {"speed 0 never moves", 10, 140, 100, 100, 32, 0, 100, 100},
        {"speed 5 moves by 5", 10, 140, 100, 100, 32, 5, 95, 100},
        {"halves round to even", 150.5, 140, 0, 100, 50, -1, 100, 100},
        {"halves round to even, upwards", 151.5, 140, 0, 100, 50, -1, 102, 100},
        {"down past the vertical border", 150, 200, 100, 100, 32, -1, 100, 152},
        {"up past the vertical border", 150, 20, 100, 100, 32, -1, 100, 0},
    };
    CView& v = room.r_view[2];
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        room.ClearInstances();
        Place(obj, c.x, c.y, 0);
        v = CView{};
        v.visible = true;
        v.index = obj;
        v.xview = c.xview;
        v.wview = c.wview;
        v.hborder = c.hborder;
        v.hspeed = c.hspeed;
        v.yview = 100;
        v.hview = 80;
        v.vborder = 32;
        Screen_UpdateViews();
        EXPECT_EQ(v.xview, c.expectX);
        EXPECT_EQ(v.yview, c.expectY);
    }

    // Following: an id above 99999 names one instance; an object its first unmarked
    // instance (descendants included); nothing at all leaves the view.
    room.ClearInstances();
    // Comes first in the list and is marked, so following obj has to go on to the next instance,
    // and following this id finds nothing.
    CInstance* gone = Place(obj, 300, 200, 0);
    gone->i_marked = true;
    Place(obj, 100, 50, 0);
    CInstance* target = Place(other, 250, 120, 0);
    struct RFollow {
        int index;
        int expectX, expectY;
    } follows[] = {{obj, 100 - 50, 50 - 40}, {target->i_id, 250 - 50, 120 - 40}, {gone->i_id, 7, 9}, {-1, 7, 9}, {55, 7, 9}};
    for (const RFollow& f : follows) {
        SCOPED_TRACE(f.index);
        v = CView{};
        v.visible = true;
        v.index = f.index;
        v.xview = 7;
        v.yview = 9;
        v.wview = 100;
        v.hview = 80;
        // A border of 50 is at least half the view both ways, so the target ends up centred: 250 -
        // 50 = 200 across and 120 - 40 = 80 down.
        v.hborder = v.vborder = 50;
        Screen_UpdateViews();
        EXPECT_EQ(v.xview, f.expectX);
        EXPECT_EQ(v.yview, f.expectY);
    }
    // The window's slots follow: shown for visible views, hidden otherwise and without views.
    EXPECT_TRUE(Window_GetViews()[2].visible);
    EXPECT_EQ(Window_GetViews()[2].xview, 7);
    EXPECT_FALSE(Window_GetViews()[0].visible);
    room.r_enableviews = false;
    Screen_UpdateViews();
    EXPECT_FALSE(Window_GetViews()[2].visible);
    EXPECT_EQ(v.xview, 7);
}

TEST_F(ScreenTest, CaptionShowsScoreLivesAndHealthAsAsked)
{
    room.r_caption = "Cave";
    // A score of 0 is shown if it has been assigned, another score even without that. Health is
    // rounded, halves to the even number: 2.5 reads 2 and 3.5 reads 4.
    struct RCase {
        bool score, assigned, lives, health;
        int32_t scoreValue;
        double healthValue;
        const char* expected;
    } cases[] = {
        {false, false, false, false, 10, 50, "Cave"},
        {true, false, false, false, 0, 50, "Cave"},
        {true, true, false, false, 0, 50, "Cave Score: 0"},
        {true, false, false, false, 12, 50, "Cave Score: 12"},
        {true, false, true, false, 12, 50, "Cave Score: 12 Lives: 3"},
        {false, false, false, true, 12, 2.5, "Cave Health: 2"},
        {false, false, true, true, 12, 3.5, "Cave Lives: 3 Health: 4"},
    };
    Game_Lives = 3;
    for (const RCase& c : cases) {
        Game_ShowScore = c.score;
        Game_ShowScoreAssigned = c.assigned;
        Game_ShowLives = c.lives;
        Game_ShowHealth = c.health;
        Game_Score = c.scoreValue;
        Game_Health = c.healthValue;
        Screen_Redraw();
        EXPECT_EQ(Window_GetCaption(), c.expected);
    }
    Game_ShowScore = true;
    Game_CaptionScore = "Points=";
    Game_Score = 5;
    Game_ShowLives = Game_ShowHealth = false;
    EXPECT_EQ(Screen_Caption(), "Cave Points=5");
}

TEST_F(ScreenTest, RegionSizeFitsTheRoomOrItsViews)
{
    // The size reaches from (0, 0) to the farthest right and bottom edge of the visible ports: 100
    // + 50 = 150 and 0 + 130 = 130 for both views, 10 + 90 = 100 and 20 + 70 = 90 for the first
    // alone.
    struct RCase {
        const char* name;
        bool views;
        int visible;  // how many of the two views are visible
        int expectW, expectH;
    } cases[] = {
        {"the room without views", false, 2, 300, 200},
        {"the views' ports", true, 2, 150, 130},
        {"one view", true, 1, 100, 90},
        {"no visible view: 8 x 8", true, 0, 8, 8},
    };
    room.r_width = 300;
    room.r_height = 200;
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        room.r_enableviews = c.views;
        room.r_view[0] = CView{};
        room.r_view[0].visible = c.visible >= 1;
        room.r_view[0].xport = 10, room.r_view[0].yport = 20, room.r_view[0].wport = 90, room.r_view[0].hport = 70;
        room.r_view[1] = CView{};
        room.r_view[1].visible = c.visible >= 2;
        room.r_view[1].xport = 100, room.r_view[1].yport = 0, room.r_view[1].wport = 50, room.r_view[1].hport = 130;
        Screen_UpdateRegionSize();
        EXPECT_EQ(Window_GetRegionWidth(), c.expectW);
        EXPECT_EQ(Window_GetRegionHeight(), c.expectH);
        EXPECT_EQ(GR_D3D_Width, c.expectW);
        EXPECT_EQ(GR_D3D_Height, c.expectH);
    }
    room.r_enableviews = false;
    room.r_width = 100000;
    room.r_height = 100000;
    Screen_UpdateRegionSize();
    EXPECT_EQ(Window_GetRegionWidth(), platform::Display_GetWidth());
    EXPECT_EQ(Window_GetRegionHeight(), platform::Display_GetHeight());
}

TEST_F(ScreenTest, NothingHappensWithoutARoom)
{
    // All three Screen calls have to return without touching the picture, which was just cleared
    // to red.
    Run_CurrentRoom = nullptr;
    Draw_Clear(0x0000FF);
    Screen_Redraw();
    Screen_UpdateViews();
    Screen_UpdateRegionSize();
    ExpectFrame(DrawModel(kWidth, kHeight, Argb(255, 0, 0)));
}

}  // namespace
