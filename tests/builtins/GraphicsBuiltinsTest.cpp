// The graphics built-ins without a device: colour arithmetic, the drawing colour and
// alpha, texture ids that name nothing, the errors for missing resources, the display
// reset request, the cursor setting, and every id of the area holding its own handler.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "builtins/graphics/GraphicsBuiltins.h"
#include "builtins/images/ImageBuiltins.h"
#include "builtins/Placeholder.h"
#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "core/Settings.h"
#include "graphics/Device.h"
#include "graphics/Draw.h"
#include "platform/Gpu.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

using GraphicsBuiltinsTest = BuiltinsTest;

// Calls graphics built-ins by name and compares the numbers they return and the globals they set,
// after a first test has checked the function table that such calls depend on. Real gives the
// numeric part of a result; state is set through Call and read back through Real or straight from
// the variable. Colours travel as one number, red + 256 * green + 65536 * blue, and the tests take
// it apart, mix it and convert it. The drawing state, device settings and table outlive a test, so
// those that disturb them reset or rebuild them at the end.
double Real(const std::string& name, const std::vector<RValue>& args = {}) { return Call(name, args).val; }

TEST_F(GraphicsBuiltinsTest, NoIdOfTheGraphicsAreaIsAStandIn)
{
    // The first id of the Actions area serves as the end bound, as that area starts where the
    // Graphics ids stop.
    for (int32_t id = BuiltinArea_First(BuiltinArea::Graphics); id < BuiltinArea_First(BuiltinArea::Actions); ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    // Every handler found its id: none is named wrongly.
    EXPECT_EQ(kDisplayHandlerCount + kDrawHandlerCount, BuiltinArea_Count(BuiltinArea::Graphics));
    // The display and draw groups are registered apart, each into an emptied table, so a wrong
    // name shows up in the check of its own group.
    Function_ResetTable();
    EXPECT_TRUE(Builtins_RegisterArea(BuiltinArea::Graphics, {RHandlerGroup(kDisplayHandlers, size_t(kDisplayHandlerCount))}));
    Function_ResetTable();
    EXPECT_TRUE(Builtins_RegisterArea(BuiltinArea::Graphics, {RHandlerGroup(kDrawHandlers, size_t(kDrawHandlerCount))}));
    // Sprites, backgrounds, tiles and surfaces: one handler for each of their ids.
    const size_t images = kImageDrawGroup.size() + kTileGroup.size() + kSurfaceGroup.size();
    EXPECT_EQ(images, size_t(BuiltinArea_Count(BuiltinArea::Images)));
    for (RHandlerGroup group : {kImageDrawGroup, kTileGroup, kSurfaceGroup}) {
        Function_ResetTable();
        // Ids are indexes into FunctionTable. Placeholders fill the places before the Images area,
        // so that its first handler lands on its proper id.
        while (FunctionTable.size() < size_t(BuiltinArea_First(BuiltinArea::Images)))
            Placeholder_RegisterNext();
        EXPECT_TRUE(Builtins_RegisterArea(BuiltinArea::Images, {group}));
    }
    // The loop leaves a table with placeholders and one image group. The full table must be back
    // before the names below are resolved and before other tests make calls.
    Builtins_RegisterAll();
    // make_color and make_color_rgb are one handler under two names.
    int32_t a = -1, b = -1;
    ASSERT_TRUE(Function_Resolve("make_color", a));
    ASSERT_TRUE(Function_Resolve("make_color_rgb", b));
    EXPECT_EQ(FunctionTable[size_t(a)].f_routine, FunctionTable[size_t(b)].f_routine);
}

TEST_F(GraphicsBuiltinsTest, MakeColorAddsTheChannelsWithoutClamping)
{
    struct RCase {
        double r, g, b, expected;
    };
    // The channels are rounded and then added. 255 + 256 * 128 gives 33023, while a red of 300
    // stays 300, which reads back as red 44 and green 1. 1.5 and 2.5 both round to 2 and 0.5 to 0,
    // giving 514.
    const RCase cases[] = {
        {255, 128, 0, 33023},
        {300, 0, 0, 300},       // red runs over into green
        {0, 0, 255, 16711680},
        {1.5, 2.5, 0.5, 2 + 256 * 2},  // halves to even
        {-1, 0, 0, -1},
        {255, 255, 255, 16777215},
    };
    for (const RCase& c : cases) {
        EXPECT_EQ(Real("make_color", {R(c.r), R(c.g), R(c.b)}), c.expected) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(Real("make_color_rgb", {R(c.r), R(c.g), R(c.b)}), c.expected) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(GraphicsBuiltinsTest, ChannelGettersUseSignedDivision)
{
    struct RCase {
        double col;
        double red, green, blue;
    };
    // Division cuts toward zero and the remainder keeps the sign. For -256, red is -256 % 256 = 0,
    // green is -256 / 256 = -1, and blue is -256 / 65536 = 0. Shifting bits would give -1 for
    // blue, so a shift is no substitute here.
    const RCase cases[] = {
        {33023, 255, 128, 0},
        {16711680, 0, 0, 255},
        {-1, -1, 0, 0},
        {-65536, 0, 0, -1},
        {-256, 0, -1, 0},
        {16777216 + 5, 5, 0, 0},  // a fourth byte is no channel
        {254.5, 254, 0, 0},       // rounded first
    };
    for (const RCase& c : cases) {
        EXPECT_EQ(Real("color_get_red", {R(c.col)}), c.red) << c.col;
        EXPECT_EQ(Real("color_get_green", {R(c.col)}), c.green) << c.col;
        EXPECT_EQ(Real("color_get_blue", {R(c.col)}), c.blue) << c.col;
    }
    // Made and taken apart again.
    for (int r : {0, 17, 128, 255})
        for (int g : {0, 99, 255})
            for (int b : {0, 1, 200}) {
                // For channels within 0 to 255 the way back is exact, so there is no tolerance in
                // these checks.
                const double col = Real("make_color_rgb", {R(r), R(g), R(b)});
                EXPECT_EQ(Real("color_get_red", {R(col)}), r);
                EXPECT_EQ(Real("color_get_green", {R(col)}), g);
                EXPECT_EQ(Real("color_get_blue", {R(col)}), b);
            }
}

TEST_F(GraphicsBuiltinsTest, HueSaturationAndValueBothWays)
{
    struct RCase {
        double col;
        double h, s, v;
    };
    // Hue is scaled to 255 for a full circle: 120 / 360 * 255 = 85 and 240 / 360 * 255 = 170.
    // Value is the largest channel. Greys have no hue or saturation, and both are expected as 0.
    const RCase cases[] = {
        {255, 0, 255, 255},          // red
        {65280, 85, 255, 255},       // green: 120 degrees
        {16711680, 170, 255, 255},   // blue: 240 degrees
        {8421504, 0, 0, 128},        // grey
        {16777215, 0, 0, 255},       // white
        {0, 0, 0, 0},
    };
    for (const RCase& c : cases) {
        EXPECT_EQ(Real("color_get_hue", {R(c.col)}), c.h) << c.col;
        EXPECT_EQ(Real("color_get_saturation", {R(c.col)}), c.s) << c.col;
        EXPECT_EQ(Real("color_get_value", {R(c.col)}), c.v) << c.col;
        EXPECT_EQ(Real("make_color_hsv", {R(c.h), R(c.s), R(c.v)}), c.col) << c.col;
    }
    // Any colour comes back from its own hue, saturation and value within the bytes' steps.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 85)
            for (int b = 0; b < 256; b += 64) {
                // The steps give 6 * 4 * 4 = 96 colours. The number is built by hand, so an error
                // in make_color cannot hide one in the conversion.
                const double col = r + 256.0 * g + 65536.0 * b;
                const double back = Real("make_color_hsv", {R(Real("color_get_hue", {R(col)})), R(Real("color_get_saturation", {R(col)})),
                                                            R(Real("color_get_value", {R(col)}))});
                const int64_t c = int64_t(back);
                // Hue, saturation and value are coarser than the colour they came from, so a
                // channel may be off by up to 8.
                EXPECT_NEAR(double(c % 256), r, 8) << col;
                EXPECT_NEAR(double(c / 256 % 256), g, 8) << col;
                EXPECT_NEAR(double(c / 65536 % 256), b, 8) << col;
            }
}

TEST_F(GraphicsBuiltinsTest, MergeColorMixesEachChannel)
{
    struct RCase {
        double c1, c2, amount, expected;
    };
    // Each channel is c1 * (1 - amount) + c2 * amount, rounded. At 0.25, red is 255 * 0.75 =
    // 191.25, so 191, and blue is 255 * 0.25 = 63.75, so 64. The factor 65793 is 1 + 256 + 65536
    // and puts the same value in the three channels.
    const RCase cases[] = {
        {0, 16777215, 0.5, 128 * 65793.0},  // 127.5 rounds to even
        {255, 16711680, 0.25, 191 + 64 * 65536.0},
        {255, 16711680, 0, 255},
        {255, 16711680, 1, 16711680},
        {33023, 33023, 0.7, 33023},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(Real("merge_color", {R(c.c1), R(c.c2), R(c.amount)}), c.expected) << c.c1 << " " << c.c2 << " " << c.amount;
}

TEST_F(GraphicsBuiltinsTest, DrawingColourAndAlphaAreKept)
{
    Call("draw_set_color", {R(33023.4)});
    EXPECT_EQ(Real("draw_get_color"), 33023);
    // Alpha is held within 0 to 1, so 1.5 becomes 1 and -2 below becomes 0.
    Call("draw_set_alpha", {R(1.5)});
    EXPECT_EQ(Real("draw_get_alpha"), 1);
    Call("draw_set_alpha", {R(-2)});
    EXPECT_EQ(Real("draw_get_alpha"), 0);
    Call("draw_set_alpha", {R(0.25)});
    // The exact 0.25 shows that alpha is kept as a number of its own: read back from the byte in
    // Draw_Color it would be 64 / 255, about 0.251.
    EXPECT_EQ(Real("draw_get_alpha"), 0.25);
    Call("draw_set_color", {R(255)});
    // The game's red is the lowest byte, but Draw_Color holds alpha, red, green and blue from the
    // top down, so 255 moves to 0x00FF0000. The 0x40 is 0.25 * 255 = 63.75 rounded to 64.
    EXPECT_EQ(Draw_Color, 0x40FF0000u);  // the alpha stays in the top byte
    Call("draw_set_circle_precision", {R(30)});
    // 30 is lowered to 28, the next multiple of four below it.
    EXPECT_EQ(Draw_GetCirclePrecision(), 28);
    Draw_Reset();
}

TEST_F(GraphicsBuiltinsTest, TextureIdsThatNameNothing)
{
    // The ids cover a negative one, small ones that no texture holds, and 1e12, which does not fit
    // a 32-bit integer.
    for (double id : {-1.0, 0.0, 7.0, 1e12}) {
        EXPECT_EQ(Real("texture_exists", {R(id)}), 0) << id;
        // The size of an unknown texture is 1 and not 0, so a script that divides by it does not
        // divide by zero.
        EXPECT_EQ(Real("texture_get_width", {R(id)}), 1) << id;
        EXPECT_EQ(Real("texture_get_height", {R(id)}), 1) << id;
        Call("texture_preload", {R(id)});
        Call("texture_set_priority", {R(id), R(3)});
    }
    EXPECT_EQ(LastError(), "");
}

TEST_F(GraphicsBuiltinsTest, MissingResourcesAreReported)
{
    struct RCase {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    };
    const RCase cases[] = {
        {"sprite_get_texture", {R(5), R(0)}, "Trying to get texture from non-existing sprite."},
        {"background_get_texture", {R(2)}, "Trying to get texture from non-existing background."},
        {"draw_path", {R(0), R(10), R(10), R(0)}, "Trying to drawn non-existing path."},
        {"screen_save", {S("")}, "Trying to save screen to empty image file name."},
        {"screen_save_part", {S(""), R(0), R(0), R(10), R(10)}, "Trying to save screen to empty image file name."},
    };
    for (const RCase& c : cases) {
        // The two screen_save rows expect the same text. Without this, the second could pass on
        // the error left by the first.
        ClearError();
        RValue r = Call(c.name, c.args);
        EXPECT_EQ(LastError(), c.error) << c.name;
        // The kind is checked as well as the number, because a string result could carry a val of
        // 0 too.
        EXPECT_TRUE(Value_IsReal(r)) << c.name;
        EXPECT_EQ(r.val, 0) << c.name;
    }
}

TEST_F(GraphicsBuiltinsTest, DisplayResetAsksForMultisamplingTheDeviceKnows)
{
    struct RCase {
        std::vector<RValue> args;
        int samples;
        int swap;
    };
    // 2, 4 and 8 are taken; other numbers, or no argument, mean 0 samples. 8.9 is cut to 8, as
    // rounding would make it 9 and so 0. Samples go with the discard swap effect, which Direct3D 9
    // requires for multisampling.
    const RCase cases[] = {
        {{R(4)}, 4, platform::kSwapDiscard}, {{R(8.9)}, 8, platform::kSwapDiscard}, {{R(2)}, 2, platform::kSwapDiscard},
        {{R(3)}, 0, platform::kSwapCopy},    {{}, 0, platform::kSwapCopy},         {{R(16)}, 0, platform::kSwapCopy},
    };
    for (const RCase& c : cases) {
        Display_ResetRequest = false;
        // 99 is no result the handler is expected to leave, so the check below shows that the
        // handler really wrote the value, even where that value is 0.
        GR_D3D_MultiSample = 99;
        EXPECT_EQ(Call("display_reset", c.args).val, 0);
        EXPECT_EQ(GR_D3D_MultiSample, c.samples) << c.args.size();
        EXPECT_EQ(GR_D3D_SwapEffect, c.swap) << c.samples;
        EXPECT_TRUE(Display_ResetRequest);
    }
    GR_D3D_ResetState();
}

TEST_F(GraphicsBuiltinsTest, CursorNoneTurnsTheCursorSettingOff)
{
    const bool saved = Game_Settings.ShowCursor;
    Call("window_set_cursor", {R(-1)});
    EXPECT_FALSE(Game_Settings.ShowCursor);
    EXPECT_EQ(Real("window_get_cursor"), -1);
    Call("window_set_cursor", {R(-21)});
    EXPECT_TRUE(Game_Settings.ShowCursor);
    EXPECT_EQ(Real("window_get_cursor"), -21);
    // window_set_cursor also writes ShowCursor, so the saved setting has to be put back after this
    // call and not before it.
    Call("window_set_cursor", {R(0)});
    Game_Settings.ShowCursor = saved;
}

TEST_F(GraphicsBuiltinsTest, AutomaticDrawingIsATruthValue)
{
    Call("set_automatic_draw", {R(0.49)});
    EXPECT_FALSE(Run_AutomaticDraw);
    // 0.5 already counts as true. This is a comparison and not the rounding used for colours,
    // where a half goes to the even number and 0.5 would become 0.
    Call("set_automatic_draw", {R(0.5)});
    EXPECT_TRUE(Run_AutomaticDraw);
}

}  // namespace
}  // namespace bvtest
