// The game window: the drawing rectangle of every scaling mode, the mapping of points
// through the scale and the views, and the placement of the real (headless) window.
#include <gtest/gtest.h>

#include <vector>

#include <array>

#include "graphics/GameWindow.h"
#include "platform/Window.h"
#include "world/Room.h"

namespace {

RWindowGeometry Geometry(int cw, int ch, int rw, int rh, double scale, int ox = 0, int oy = 0)
{
    RWindowGeometry g;
    g.clientX = ox;
    g.clientY = oy;
    g.clientWidth = cw;
    g.clientHeight = ch;
    g.regionWidth = rw;
    g.regionHeight = rh;
    g.scale = scale;
    return g;
}

TEST(GameWindowGeometry, DrawingRectangleOfEveryScale)
{
    struct Case {
        int cw, ch, rw, rh;
        double scale;
        RWindowRect want;
    };
    const Case cases[] = {
        {1000, 600, 640, 480, -1, {100, 0, 800, 600}},     // fit, aspect kept
        {1000, 600, 640, 480, 0, {0, 0, 1000, 600}},       // fill, stretched
        {1000, 600, 640, 480, 1, {180, 60, 640, 480}},     // fixed 1
        {1000, 600, 640, 480, 2, {-140, -180, 1280, 960}}, // fixed, larger than the client: cut
        {640, 480, 320, 240, 1.5, {80, 60, 480, 360}},
        {801, 601, 640, 480, 1, {80, 60, 640, 480}},       // halves truncate
        {333, 100, 100, 100, -1, {116, 0, 100, 100}},
        {645, 480, 641, 480, 0.5, {162, 120, 320, 240}},   // 320.5 rounds half to even
    };
    for (const Case& c : cases) {
        RWindowRect r = Window_ComputeDrawRect(Geometry(c.cw, c.ch, c.rw, c.rh, c.scale));
        EXPECT_EQ(r.left, c.want.left) << c.scale << " " << c.cw;
        EXPECT_EQ(r.top, c.want.top) << c.scale << " " << c.cw;
        EXPECT_EQ(r.width, c.want.width) << c.scale << " " << c.cw;
        EXPECT_EQ(r.height, c.want.height) << c.scale << " " << c.cw;
    }
}

TEST(GameWindowGeometry, ScreenToRegionAndBack)
{
    // Fill: the client's far corner is the region's far corner.
    RWindowGeometry fill = Geometry(1000, 600, 640, 480, 0, 50, 40);
    RWindowPoint p = Window_MapToRegion(fill, 1050, 640);
    EXPECT_EQ(p.x, 640);
    EXPECT_EQ(p.y, 480);
    // Fit: the picture starts 100 pixels in, at 1.25 screen pixels per region pixel.
    RWindowGeometry fit = Geometry(1000, 600, 640, 480, -1, 50, 40);
    p = Window_MapToRegion(fit, 150, 40);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p = Window_MapToRegion(fit, 150 + 125, 40 + 250);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
    RWindowPoint back = Window_MapRegionToScreen(fit, 100, 200);
    EXPECT_EQ(back.x, 275);
    EXPECT_EQ(back.y, 290);
    back = Window_MapRegionToScreen(fill, 320, 240);
    EXPECT_EQ(back.x, 550);
    EXPECT_EQ(back.y, 340);
    // A client of no size maps everything to the origin instead of dividing by zero.
    p = Window_MapToRegion(Geometry(0, 0, 640, 480, -1), 10, 10);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p = Window_MapToRegion(Geometry(0, 0, 640, 480, 0), 10, 10);
    EXPECT_EQ(p.x, 6400);
}

// A client point to the pixel of the picture drawn under it: doubled, stretched, fitted
// with bands and centred on a full screen; a point in a band lies outside the picture.
TEST(GameWindowGeometry, ClientPointsFallOnThePicturePixelUnderThem)
{
    const struct {
        RWindowRect rect;
        int x, y, wantX, wantY;
    } cases[] = {
        {{0, 0, 640, 480}, 621, 471, 310, 235},      // scale 2
        {{0, 0, 640, 480}, 1, 1, 0, 0},
        {{0, 0, 500, 300}, 499, 299, 319, 239},      // stretched: the far pixel
        {{50, 0, 400, 300}, 50, 150, 0, 120},        // fitted: the band's inner edge
        {{50, 0, 400, 300}, 10, 150, -32, 120},      // in the left band
        {{352, 264, 320, 240}, 352 + 310, 264 + 5, 310, 5},  // centred on the full screen
        {{0, 0, 0, 0}, 5, 5, 1760, 1320},            // no area: no division by zero
    };
    for (const auto& c : cases) {
        const RWindowPoint p = Window_MapClientToPicture(c.rect, 320, 240, c.x, c.y);
        EXPECT_EQ(p.x, c.wantX) << c.rect.left << " " << c.rect.width << " at " << c.x;
        EXPECT_EQ(p.y, c.wantY) << c.rect.top << " " << c.rect.height << " at " << c.y;
    }
}

RWindowViews TwoViews()
{
    RWindowViews views{};
    // Slot 0 shows room (0, 0, 200, 200) in the region's left half; slot 3 shows room
    // (100, 100, 200, 200) in its right half.
    views[0] = {true, 0, 0, 200, 200, 0, 0, 320, 480, 0};
    views[3] = {true, 100, 100, 200, 200, 320, 0, 320, 480, 0};
    return views;
}

TEST(GameWindowGeometry, ViewsMapTheMouseHighestSlotFirst)
{
    RWindowGeometry g = Geometry(640, 480, 640, 480, 1);
    RWindowViews views = TwoViews();
    // In the right half, through slot 3.
    RWindowPoint p = Window_MapScreenToRoom(g, views, 480, 240);
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 200);
    // In the left half: slot 3 gives a point outside its room rectangle, slot 0 holds it.
    p = Window_MapScreenToRoom(g, views, 160, 240);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 100);
    // Overlapping room rectangles: the same port for both, the higher slot wins.
    views[3].xport = 0;
    p = Window_MapScreenToRoom(g, views, 160, 240);
    EXPECT_EQ(p.x, 200);
    // Outside every room rectangle: mapped through the lowest visible slot.
    views[3].xview = 1000;
    p = Window_MapScreenToRoom(g, views, 400, 240);
    EXPECT_EQ(p.x, 250);
    EXPECT_EQ(p.y, 100);
}

TEST(GameWindowGeometry, TurnedViewsAndTheirInverse)
{
    RWindowViews views{};
    views[1] = {true, 100, 50, 200, 100, 10, 20, 200, 100, 90};
    // A region point through the turned view and back lands where it started.
    RWindowPoint room = Window_MapRegionToRoomInView(views, 1, 60, 40);
    bool usable = false;
    RWindowPoint region = Window_MapRoomToRegionInView(views, 1, room.x, room.y, usable);
    EXPECT_TRUE(usable);
    EXPECT_EQ(region.x, 60);
    EXPECT_EQ(region.y, 40);
    // By hand: t = 50, u = 20; turned by -90 degrees about the view's centre (100, 50).
    EXPECT_EQ(room.x, 100 + 100 + (20 - 50) * -1);
    EXPECT_EQ(room.y, 50 + 50 - (-50) * -1);
    // Below a hundredth of a degree the view is not turned.
    views[1].angle = 0.005;
    room = Window_MapRegionToRoomInView(views, 1, 60, 40);
    EXPECT_EQ(room.x, 150);
    EXPECT_EQ(room.y, 70);
    // Unusable slots give the point itself.
    views[1].wport = 0;
    room = Window_MapRegionToRoomInView(views, 1, 60, 40);
    EXPECT_EQ(room.x, 60);
    room = Window_MapRegionToRoomInView(views, 40, 60, 40);
    EXPECT_EQ(room.y, 40);
    region = Window_MapRoomToRegionInView(views, 2, 7.5, 8.5, usable);
    EXPECT_FALSE(usable);
    EXPECT_EQ(region.x, 8);
    EXPECT_EQ(region.y, 8);
}

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window_Reset();
        window = platform::Window::Create("game window", true);
        ASSERT_TRUE(window);
        Window_SetForm(window.get());
    }
    void TearDown() override
    {
        Window_Reset();
        window.reset();
    }
    std::unique_ptr<platform::Window> window;
};

TEST_F(GameWindowTest, ViewSlotsCountAndIgnoreBadIndices)
{
    Window_SetView(32, 0, 0, 1, 1, 0, 0, 1, 1, 0);
    Window_HideView(-1);
    EXPECT_EQ(Window_GetViewCount(), 0);
    Window_SetView(5, 0, 0, 1, 1, 0, 0, 1, 1, 0);
    Window_SetView(5, 0, 0, 2, 2, 0, 0, 2, 2, 0);
    EXPECT_EQ(Window_GetViewCount(), 1);
    std::array<CView, 8> room{};
    room[2].visible = true;
    room[2].xview = 30;
    room[2].wview = 100;
    room[2].hview = 100;
    room[2].wport = 200;
    room[2].hport = 200;
    Window_SetRoomViews(room, true);
    EXPECT_EQ(Window_GetViewCount(), 1);
    EXPECT_TRUE(Window_GetViews()[2].visible);
    EXPECT_FALSE(Window_GetViews()[5].visible);
    Window_SetRoomViews(room, false);
    EXPECT_EQ(Window_GetViewCount(), 0);
}

TEST_F(GameWindowTest, FixedScaleSizesTheWindow)
{
    Window_SetRegionSize(640, 480, false);
    Window_SetRegionScale(2, true);
    EXPECT_EQ(Window_GetWidth(), 1280);
    EXPECT_EQ(Window_GetHeight(), 960);
    Window_SetRegionScale(1, true);
    Window_SetSize(1400, 900);
    Window_SetRegionScale(2, false);
    EXPECT_EQ(Window_GetWidth(), 1400);
    EXPECT_EQ(Window_GetHeight(), 960);
    // Never below the scaled region while the scale is fixed; any size with fit or fill.
    Window_SetRegionScale(1.5, false);
    Window_SetSize(100, 100);
    EXPECT_EQ(Window_GetWidth(), 960);
    EXPECT_EQ(Window_GetHeight(), 720);
    Window_SetRegionScale(-1, false);
    Window_SetSize(100, 100);
    EXPECT_EQ(Window_GetWidth(), 100);
}

TEST_F(GameWindowTest, PlacementAndFullScreenRoundTrip)
{
    Window_SetRegionSize(160, 100, false);
    Window_SetRegionScale(1, false);
    Window_SetRectangle(30, 40, 320, 200);
    EXPECT_EQ(Window_GetX(), 30);
    EXPECT_EQ(Window_GetY(), 40);
    EXPECT_EQ(Window_GetWidth(), 320);
    Window_SetFullScreen(true);
    Window_SetFullScreen(true);
    EXPECT_TRUE(Window_GetFullScreen());
    EXPECT_EQ(Window_GetWidth(), platform::Display_GetWidth());
    Window_SetFullScreen(false);
    EXPECT_EQ(Window_GetX(), 30);
    EXPECT_EQ(Window_GetY(), 40);
    EXPECT_EQ(Window_GetWidth(), 320);
    EXPECT_EQ(Window_GetHeight(), 200);

    Window_SetRegionSize(100, 50, false);
    Window_SetRegionScale(2, false);
    Window_Default();
    EXPECT_EQ(Window_GetWidth(), 200);
    EXPECT_EQ(Window_GetX(), (platform::Display_GetWidth() - 200) / 2);
    Window_SetShowBorder(false);
    Window_SetSizeable(false);
    Window_SetShowIcons(false);
    EXPECT_FALSE(Window_GetShowBorder());
    EXPECT_FALSE(Window_GetShowIcons());
    EXPECT_FALSE(Window_GetSizeable());
    EXPECT_EQ(Window_GetWidth(), 200);
}

TEST_F(GameWindowTest, ADisplayModeOfTheListShowsTheWindowFullScreenInIt)
{
    // The offscreen display offers its one mode, its desktop.
    const std::vector<platform::DisplayMode> modes = platform::Display_GetModes();
    ASSERT_EQ(modes.size(), 1u);
    const platform::DisplayMode m = modes[0];
    EXPECT_EQ(m.width, platform::Display_GetWidth());
    EXPECT_EQ(m.height, platform::Display_GetHeight());
    EXPECT_TRUE(platform::Display_TestMode(m.width, m.height, m.frequency, m.depth));
    EXPECT_TRUE(platform::Display_TestMode(0, 0, 0, 0));
    EXPECT_FALSE(platform::Display_TestMode(m.width + 1, m.height, 0, 0));
    EXPECT_FALSE(platform::Display_TestMode(0, 0, 0, m.depth == 16 ? 32 : 16));

    Window_SetRegionSize(160, 100, false);
    Window_SetRegionScale(-1, false);
    Window_SetRectangle(30, 40, 320, 200);
    // Refused: nothing moves.
    EXPECT_FALSE(Window_SetDisplayMode(m.width + 1, m.height, 0, 0));
    EXPECT_FALSE(Window_GetFullScreen());
    EXPECT_EQ(Window_GetX(), 30);
    EXPECT_EQ(Window_GetWidth(), 320);
    EXPECT_EQ(Window_GetHeight(), 200);
    // Taken: full screen at the mode's size, region and scale as they were.
    EXPECT_TRUE(Window_SetDisplayMode(m.width, m.height, 0, 0));
    EXPECT_TRUE(Window_GetFullScreen());
    EXPECT_EQ(Window_GetX(), 0);
    EXPECT_EQ(Window_GetWidth(), m.width);
    EXPECT_EQ(Window_GetHeight(), m.height);
    EXPECT_EQ(Window_GetRegionScale(), -1);
    EXPECT_EQ(Window_GetRegionWidth(), 160);
    // The user's mode again: still full screen, over the desktop; windowed as remembered.
    platform::Display_Restore();
    EXPECT_TRUE(Window_GetFullScreen());
    Window_SetFullScreen(false);
    EXPECT_EQ(Window_GetX(), 30);
    EXPECT_EQ(Window_GetWidth(), 320);
}

TEST_F(GameWindowTest, CaptionColourCursorAndMappingOfTheLiveWindow)
{
    Window_SetCaption("Room 1 Score: 5");
    EXPECT_EQ(Window_GetCaption(), "Room 1 Score: 5");
    Window_SetColor(0x123456);
    EXPECT_EQ(Window_GetColor(), 0x123456);
    Window_SetCursor(-1);
    EXPECT_EQ(Window_GetCursor(), -1);
    Window_SetCursor(-21);
    EXPECT_EQ(Window_GetCursor(), -21);
    Window_SetVisible(true);
    EXPECT_TRUE(Window_GetVisible());

    Window_SetRegionSize(640, 480, false);
    Window_SetRegionScale(-1, false);
    Window_SetRectangle(100, 50, 1000, 600);
    RWindowRect r = Window_GetDrawRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.width, 800);
    RWindowPoint p = Window_ToRegion(100 + 100 + 125, 50 + 250);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
    Window_SetView(0, 0, 0, 320, 240, 1000, 2000, 160, 120, 0);
    p = Window_ScreenToRoom(100 + 100 + 125, 50 + 250);
    EXPECT_EQ(p.x, 1050);
    EXPECT_EQ(p.y, 2100);
    p = Window_ScreenToRoomInView(0, 100 + 100, 50);
    EXPECT_EQ(p.x, 1000);
    p = Window_RoomToRegionInView(0, 1050, 2100);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
}

}  // namespace

TEST_F(GameWindowTest, StayOnTopReadsBackWhatWasSetWhateverTheDriverKeeps)
{
    EXPECT_FALSE(Window_GetStayOnTop());
    Window_SetStayOnTop(true);
    EXPECT_TRUE(Window_GetStayOnTop());
    Window_SetStayOnTop(false);
    EXPECT_FALSE(Window_GetStayOnTop());
    Window_SetStayOnTop(true);
    // A window of its own starts from the default.
    Window_Reset();
    EXPECT_FALSE(Window_GetStayOnTop());
}
