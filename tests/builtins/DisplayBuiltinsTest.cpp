// The display, window and screen built-ins called by game code in a headless game: the
// window's placement, style, region and scale after changes, the mouse through the
// window and the views, display modes against the offscreen display's list, the device
// reset request, redrawing by hand and the screen saved in both formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "tests/graphics/PngRead.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tools/writer/WorldResources.h"

namespace bvtest {
namespace {

std::string N(long long v) { return std::to_string(v); }

class DisplayBuiltinsTest : public ::testing::Test {
protected:
    void TearDown() override { GameHarness::Reset(); }

    // One instance whose step event runs `step` (and whose draw event runs `draw`), in
    // a 640 x 480 room; `steps` steps are run.
    void Play(const std::string& step, int steps = 1, const std::string& draw = "", const std::function<void(CRoom&)>& room = {},
              const std::string& create = "")
    {
        GameDescription& game = harness.Game();
        std::vector<REventCode> events = {{kEventStep, kStepNormal, step}};
        if (!create.empty())
            events.push_back({kEventCreate, 0, create});
        if (!draw.empty())
            events.push_back({kEventDraw, 0, draw});
        const int actor = AddObject(game, "actor", events);
        CRoom r = MakeRoom();
        r.r_color = 0xFF0000;  // blue
        if (room)
            room(r);
        Writer_PlaceInstance(r, 0, 0, actor, 100001);
        game.world.lastInstanceId = 100001;
        game.world.AddRoom("room", std::move(r));
        ASSERT_TRUE(harness.Load()) << harness.LoadMessages();
        harness.Step(steps);
        for (const std::string& e : harness.Errors())
            ADD_FAILURE() << e;
    }

    GameHarness harness{HarnessOptions{.graphics = true}};
};

TEST_F(DisplayBuiltinsTest, WindowQueriesFollowTheChanges)
{
    Play(
        "harness_trace(window_get_region_width(), window_get_region_height(), window_get_region_scale());"
        "window_set_size(320, 200);"  // a fixed scale keeps the client at least as large as the region
        "harness_trace(window_get_width(), window_get_height());"
        "window_set_region_size(320, 240, true);"
        "harness_trace(window_get_region_width(), window_get_region_height(), window_get_width(), window_get_height());"
        "window_set_region_scale(2, true);"
        "harness_trace(window_get_region_scale(), window_get_width(), window_get_height());"
        "window_set_region_scale(0, false);"
        "window_set_rectangle(50, 60, 300, 200);"
        "harness_trace(window_get_x(), window_get_y(), window_get_width(), window_get_height());"
        "window_set_position(70, 80);"
        "harness_trace(window_get_x(), window_get_y());"
        "window_center();"
        "harness_trace(window_get_x(), window_get_y());"
        "window_set_region_scale(1, false);"
        "window_default();"
        "harness_trace(window_get_x(), window_get_y(), window_get_width(), window_get_height());"
        "window_set_fullscreen(true);"
        "harness_trace(window_get_fullscreen(), window_get_x(), window_get_y(), window_get_width(), window_get_height());"
        "window_set_fullscreen(false);"
        "harness_trace(window_get_fullscreen(), window_get_width(), window_get_height());"
        "window_set_showborder(false); window_set_showicons(0); window_set_sizeable(false);"
        "harness_trace(window_get_showborder(), window_get_showicons(), window_get_sizeable());"
        "window_set_showborder(true); window_set_sizeable(1);"
        "harness_trace(window_get_showborder(), window_get_showicons(), window_get_sizeable());"
        "window_set_caption(\"Hello\"); window_set_color(c_red); window_set_cursor(cr_none);"
        "harness_trace(window_get_caption(), window_get_color(), window_get_cursor());"
        "window_set_visible(true); harness_trace(window_get_visible());"
        "window_set_visible(false); harness_trace(window_get_visible());");
    const int dw = platform::Display_GetWidth(), dh = platform::Display_GetHeight();
    const std::vector<std::string> expected = {
        "640 480 1",
        "640 480",
        "320 240 320 240",
        "2 640 480",
        "50 60 300 200",
        "70 80",
        N((dw - 300) / 2) + " " + N((dh - 200) / 2),
        N((dw - 320) / 2) + " " + N((dh - 240) / 2) + " 320 240",
        "1 0 0 " + N(dw) + " " + N(dh),
        "0 320 240",
        "0 0 0",
        "1 0 1",
        "Hello 255 -1",
        "1",
        "0",
    };
    EXPECT_EQ(harness.Trace(), expected);
}

TEST_F(DisplayBuiltinsTest, TheMouseThroughTheWindowTheRegionAndTheViews)
{
    // A view of the room rectangle (100, 50, 320, 240) shown in a 640 x 480 port: twice as large.
    auto views = [](CRoom& r) {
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
    };
    Play(
        "if (step == 0) {"
        "  window_set_position(30, 40);"
        "} else if (step == 1) {"
        "  harness_trace(window_mouse_get_x(), window_mouse_get_y(), display_mouse_get_x(), display_mouse_get_y());"
        "  harness_trace(window_views_mouse_get_x(), window_views_mouse_get_y(), window_view_mouse_get_x(0), window_view_mouse_get_y(0));"
        "  harness_trace(mouse_x, mouse_y);"
        "  window_mouse_set(10, 20);"
        "  harness_trace(window_mouse_get_x(), window_mouse_get_y(), display_mouse_get_x(), display_mouse_get_y());"
        "  window_view_mouse_set(0, 200, 150);"
        "  harness_trace(window_mouse_get_x(), window_mouse_get_y());"
        "  window_views_mouse_set(260, 170);"
        "  harness_trace(window_mouse_get_x(), window_mouse_get_y());"
        "  display_mouse_set(33, 44);"
        "  harness_trace(display_mouse_get_x(), display_mouse_get_y(), window_mouse_get_x(), window_mouse_get_y());"
        "  harness_trace(window_view_mouse_get_x(5), window_view_mouse_get_y(5));"  // a hidden slot: the region point
        "  window_set_region_scale(0, false);"
        "  window_set_size(960, 720);"  // filled unevenly: 1.5 times the region
        "  window_mouse_set(300, 150);"
        "  harness_trace(window_views_mouse_get_x(), window_views_mouse_get_y());"
        "}"
        "step += 1;",
        1, "", views, "step = 0;");
    harness.ClearTrace();
    // The pointer at (64, 48) in the client.
    ASSERT_TRUE(harness.InjectMouseMove(64, 48));
    harness.Step(1);
    const std::vector<std::string> expected = {
        "64 48 94 88",
        "132 74 132 74",
        "132 74",
        "10 20 40 60",
        "200 200",
        "320 240",
        "33 44 3 4",
        "3 4",
        "200 100",  // region (200, 100) through the view: (100 + 200 / 2, 50 + 100 / 2)
    };
    EXPECT_EQ(harness.Trace(), expected);
}

TEST_F(DisplayBuiltinsTest, DisplayModesComeFromTheDisplaysList)
{
    Play("w = display_get_width(); h = display_get_height(); f = display_get_frequency(); d = display_get_colordepth();"
         "harness_trace(w, h, f, d);"
         "harness_trace(display_test_all(w, h, 0, 0), display_test_all(w, h, f, d), display_test_all(0, 0, 0, 0),"
         " display_test_all(123, 45, 0, 0), display_test_all(0, 0, 0, 7));"
         "window_set_region_scale(-1, false);"
         "window_set_rectangle(20, 30, 400, 300);"
         "harness_trace(display_set_size(123, 45), display_set_colordepth(7), display_set_all(w, h, 0, 3),"
         " window_get_fullscreen(), window_get_x(), window_get_y(), window_get_width(), window_get_height());"
         "harness_trace(display_set_size(w, h), window_get_fullscreen(), window_get_x(), window_get_y(), window_get_width(),"
         " window_get_height(), window_get_region_scale(), display_get_width(), display_get_height());"
         "harness_trace(display_set_all(0, 0, 0, 0), display_set_frequency(f), display_set_colordepth(d));");
    const std::vector<platform::DisplayMode> modes = platform::Display_GetModes();
    ASSERT_FALSE(modes.empty());
    ASSERT_FALSE(harness.Trace().empty());
    // The display's current mode is one of its list.
    const int w = platform::Display_GetWidth(), h = platform::Display_GetHeight();
    const int f = platform::Display_GetFrequency(), d = platform::Display_GetColorDepth();
    bool listed = false;
    for (const platform::DisplayMode& m : modes)
        listed = listed || (m.width == w && m.height == h && m.frequency == f && m.depth == d);
    EXPECT_TRUE(listed);
    const std::vector<std::string> expected = {
        N(w) + " " + N(h) + " " + N(f) + " " + N(d),
        "1 1 1 0 0",
        // Modes the display lacks change nothing.
        "0 0 0 0 20 30 400 300",
        // The mode the screen is in: nothing to change (the offscreen display has no other;
        // the game window's own tests show a change).
        "1 0 20 30 400 300 -1 " + N(w) + " " + N(h),
        "1 1 1",
    };
    EXPECT_EQ(harness.Trace(), expected);
    EXPECT_FALSE(Window_GetFullScreen());
    EXPECT_NE(GR_D3D_Device, nullptr);
}

// The settings' resolution at start-up: one the display lacks is not taken, and the one
// it is in changes nothing; the window stays as the settings say either way.
TEST(DisplayModeAtStartTest, AResolutionTheDisplayLacksOrIsInKeepsTheWindow)
{
    for (const int32_t resolution : {3, 4}) {  // 800 x 600, 1024 x 768
        GameHarness harness(HarnessOptions{.graphics = true});
        GameDescription& game = harness.Game();
        game.settings.SetResolution = true;
        game.settings.Resolution = resolution;
        const int actor = AddObject(game, "actor", {{kEventCreate, 0, "harness_trace(window_get_fullscreen(), display_get_width())"}});
        CRoom room = MakeRoom();
        Writer_PlaceInstance(room, 0, 0, actor, 100001);
        game.world.lastInstanceId = 100001;
        game.world.AddRoom("room", std::move(room));
        ASSERT_TRUE(harness.Load()) << harness.LoadMessages();
        harness.Step(1);
        EXPECT_EQ(harness.Trace(), std::vector<std::string>{"0 " + N(platform::Display_GetWidth())}) << resolution;
        EXPECT_FALSE(Window_GetFullScreen()) << resolution;
        GameHarness::Reset();
    }
}

TEST_F(DisplayBuiltinsTest, ADeviceResetWaitsForTheNextPresentedFrame)
{
    Play("n += 1;"
         "if (n == 2) { display_reset(4); harness_trace(\"asked\"); }",
         1, "", {}, "n = 0;");
    EXPECT_FALSE(Display_ResetRequest);
    harness.Step(1);
    // Asked in the step, acted on after its frame: the device runs on, with four samples
    // when it takes them and none otherwise.
    EXPECT_EQ(harness.Trace(), std::vector<std::string>{"asked"});
    EXPECT_FALSE(Display_ResetRequest);
    EXPECT_TRUE(GR_D3D_MultiSample == 4 || GR_D3D_MultiSample == 0) << GR_D3D_MultiSample;
    const int frames = harness.FramesPresented();
    harness.Step(2);
    EXPECT_EQ(harness.FramesPresented(), frames + 2);
    ASSERT_FALSE(harness.Frames().empty());
    EXPECT_EQ(harness.Frames().back().bgra[0], 255);  // still the blue room
}

TEST_F(DisplayBuiltinsTest, WithoutAutomaticDrawingOnlyARedrawDrawsTheRoom)
{
    Play("n += 1;"
         "if (n == 3) { screen_redraw(); harness_trace(\"redrawn\", drawn, draw_getpixel(30, 30)); screen_refresh(); "
         "screen_wait_vsync(); set_synchronization(true); }"
         "else harness_trace(n, drawn);",
         4, "drawn += 1; draw_set_color(c_red); draw_rectangle(10, 10, 50, 50, false); screen_redraw();", {},
         "n = 0; drawn = 0; set_automatic_draw(false);");
    // The draw event ran once, for the redraw (its own redraw, inside, draws nothing);
    // the loop presented nothing.
    const std::vector<std::string> expected = {"1 0", "2 0", "redrawn 1 255", "4 1"};
    EXPECT_EQ(harness.Trace(), expected);
    EXPECT_EQ(harness.FramesPresented(), 0);
    EXPECT_TRUE(GR_D3D_Synchronization);
}

TEST_F(DisplayBuiltinsTest, TheScreenIsSavedAsPngOrBitmapAndReadsBack)
{
    TempDir dir;
    auto file = [&](const char* name) { return "\"" + dir.File(name) + "\""; };
    Play("", 1,
         "draw_clear_alpha(c_red, 0.2);"
         "draw_set_color(c_lime);"
         "draw_rectangle(100, 100, 199, 149, false);"
         "screen_save(" + file("whole.PNG") + ");"
         "screen_save(" + file("whole.bmp") + ");"
         "screen_save(" + file("whole.jpg") + ");"
         "screen_save_part(" + file("part.png") + ", 90, 95, 40, 30);"
         "screen_save_part(" + file("corner.Png") + ", -10, -10, 20, 20);"
         "screen_save_part(" + file("part.bmp") + ", 630, 470, 50, 50);"
         "screen_save_part(" + file("none.png") + ", 700, 10, 20, 20);");
    struct RCase {
        const char* name;
        bool png;
        int w, h, x0, y0;  // where the picture starts in the drawing area
    };
    const RCase cases[] = {
        {"whole.PNG", true, 640, 480, 0, 0},  {"whole.bmp", false, 640, 480, 0, 0},
        {"whole.jpg", false, 640, 480, 0, 0}, {"part.png", true, 40, 30, 90, 95},
        {"corner.Png", true, 20, 20, 0, 0},   {"part.bmp", false, 10, 10, 630, 470},
    };
    for (const RCase& c : cases) {
        const std::string path = dir.File(c.name);
        const std::string bytes = ReadTextFile(path);
        ASSERT_GE(bytes.size(), 2u) << c.name;
        EXPECT_EQ(bytes.substr(0, 2), c.png ? "\x89P" : "BM") << c.name;
        platform::Image image;
        if (c.png) {
            PngPixels png;
            ASSERT_TRUE(Png_Read(path, png)) << c.name;
            image.width = png.width;
            image.height = png.height;
            image.bgra = png.bgra;
        } else {
            ASSERT_TRUE(platform::Image_Decode(platform::ImageFormat::Bmp, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                               image))
                << c.name;
        }
        ASSERT_EQ(image.width, c.w) << c.name;
        ASSERT_EQ(image.height, c.h) << c.name;
        for (int y = 0; y < c.h; y += 3)
            for (int x = 0; x < c.w; x += 3) {
                const int ax = c.x0 + x, ay = c.y0 + y;
                const bool lime = ax > 101 && ax < 198 && ay > 101 && ay < 148;
                const bool red = ax < 99 || ax > 201 || ay < 99 || ay > 151;
                const uint8_t* p = &image.bgra[(size_t(y) * size_t(c.w) + size_t(x)) * 4];
                EXPECT_EQ(p[3], 255) << c.name << " at " << ax << ", " << ay;
                if (lime) {
                    EXPECT_EQ(p[1], 255) << c.name << " at " << ax << ", " << ay;
                    EXPECT_EQ(p[2], 0) << c.name << " at " << ax << ", " << ay;
                } else if (red) {
                    EXPECT_EQ(p[2], 255) << c.name << " at " << ax << ", " << ay;
                    EXPECT_EQ(p[1], 0) << c.name << " at " << ax << ", " << ay;
                }
            }
    }
    // A part wholly outside the drawing area writes nothing.
    EXPECT_FALSE(platform::File_Exists(dir.File("none.png")));
}

// A part of the screen that starts above or left of it starts at its corner with the size
// asked for, for every built-in that reads one: in a 64 x 48 room, (-3, -2, 14, 24) is the
// 14 x 24 pixels from (0, 0). The screen holds a white column at x = 10 and a white row at
// y = 20, which a smaller part stretched to that size would move.
TEST_F(DisplayBuiltinsTest, APartStartingAboveOrLeftOfTheScreenKeepsItsSize)
{
    TempDir dir;
    auto file = [&](const char* name) { return "\"" + dir.File(name) + "\""; };
    std::string code = "draw_clear(c_black); draw_set_color(c_white);";
    code += "draw_rectangle(10, 0, 10, 47, false); draw_rectangle(0, 20, 63, 20, false);";
    code += "screen_save_part(" + file("screen.png") + ", -3, -2, 14, 24);";
    code += "s = sprite_create_from_screen(-3, -2, 14, 24, -1, 0, 0, 0);";
    code += "sprite_save(s, 0, " + file("sprite.png") + ");";
    code += "sprite_add_from_screen(s, -3, -2, 14, 24, 0, 0);";
    code += "sprite_save(s, 1, " + file("added.png") + ");";
    code += "b = background_create_from_screen(-3, -2, 14, 24, 0, 0);";
    code += "background_save(b, " + file("background.png") + ");";
    code += "harness_trace(sprite_get_width(s), sprite_get_height(s), sprite_get_number(s),";
    code += " background_get_width(b), background_get_height(b));";
    Play(code, 1, "", [](CRoom& r) {
        r.r_width = 64;
        r.r_height = 48;
    });
    EXPECT_EQ(harness.Trace(), std::vector<std::string>{"14 24 2 14 24"});
    for (const char* name : {"screen.png", "sprite.png", "added.png", "background.png"}) {
        PngPixels png;
        ASSERT_TRUE(Png_Read(dir.File(name), png)) << name;
        ASSERT_EQ(png.width, 14) << name;
        ASSERT_EQ(png.height, 24) << name;
        std::string wrong;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 14; ++x) {
                const uint8_t* p = &png.bgra[(size_t(y) * 14 + size_t(x)) * 4];
                const int expected = x == 10 || y == 20 ? 255 : 0;
                if (p[0] != expected || p[1] != expected || p[2] != expected)
                    wrong += " (" + N(x) + ", " + N(y) + ")";
            }
        EXPECT_EQ(wrong, "") << name << ": the pixels that differ";
    }
}

}  // namespace
}  // namespace bvtest
