// The 3-D built-ins as game code calls them: their ids, how they convert their
// arguments, what they return, and what they draw.
#include <gtest/gtest.h>

#include <filesystem>

#include "builtins/FunctionCatalogue.h"
#include "builtins/Placeholder.h"
#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "graphics/D3DDraw.h"
#include "graphics/Model.h"
#include "platform/Files.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/graphics/DeviceFixture.h"
#include "tests/graphics/DrawModel.h"
#include "tests/support/TempDir.h"

namespace {

using bvtest::Argb;
using bvtest::Call;
using bvtest::R;
using bvtest::S;

// Puts freshly reset 3-D state and a full function table on top of the device fixture. Tests draw
// through Call, then Grab the picture, and only then compare pixels with Near.
class D3DBuiltinsTest : public bvtest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        D3D_Reset();
        Builtins_RegisterAll();
    }
    void TearDown() override
    {
        Function_ResetTable();
        // Models live in a global table; one left behind would shift the handles of a later test,
        // and the model test expects its first to be 0.
        Model_ResetAll();
        D3D_Reset();
        DeviceFixture::TearDown();
    }
    bool Near(int x, int y, uint32_t argb) { return bvtest::CloseColor(Pixel(x, y), argb, 1, false); }
    // A lit square facing the eye at (x, y), 20 wide, in plain vertices.
    static void LitSquare(double x, double y)
    {
        Call("d3d_primitive_begin", {R(6)});
        // The corners go round the square in order. Their normal (0, 0, -1) meets a light shining
        // along +z head on, so the square takes that light's full colour.
        const double c[][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
        for (auto& xy : c)
            Call("d3d_vertex_normal", {R(x + xy[0]), R(y + xy[1]), R(0), R(0), R(0), R(-1)});
        Call("d3d_primitive_end");
    }
    uint32_t State(platform::GpuState s) const { return GR_D3D_Device->GetRenderState(s); }
};

// Spot checks pin single names to their ids, then a sweep looks at the whole area. The sweep runs
// up to kBuiltinCount, so it also requires the 3-D area to be the last one in the table.
TEST_F(D3DBuiltinsTest, TheAreaHoldsItsIdsInOrder)
{
    const struct {
        int32_t id;
        const char* name;
    } fixed[] = {{1201, "d3d_start"},          {1213, "d3d_primitive_end"},       {1222, "d3d_draw_block"},
                 {1228, "d3d_set_projection"}, {1232, "d3d_transform_set_identity"}, {1245, "d3d_transform_stack_clear"},
                 {1251, "d3d_light_define_ambient"}, {1255, "d3d_model_create"}, {1276, "d3d_model_floor"}};
    for (const auto& f : fixed)
        EXPECT_EQ(FunctionTable[size_t(f.id)].f_name, f.name);
    for (int32_t id = BuiltinArea_First(BuiltinArea::D3D); id < kBuiltinCount; ++id) {
        EXPECT_FALSE(Placeholder_Is(id)) << id;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(FunctionTable[size_t(id)].f_name.rfind("d3d_", 0), 0u) << id;
    }
}

TEST_F(D3DBuiltinsTest, ModeAndRenderSettings)
{
    // Always 1, whether the mode changes or not.
    for (const char* name : {"d3d_start", "d3d_start", "d3d_end", "d3d_end", "d3d_start"})
        EXPECT_EQ(Call(name).val, 1) << name;
    EXPECT_TRUE(D3D_Mode);
    // Z-writing turns on strictly above one half: 0.5 leaves it off and 0.6 switches it on.
    Call("d3d_set_zwriteenable", {R(0.5)});
    EXPECT_EQ(State(platform::GpuState::ZWriteEnable), 0u);
    Call("d3d_set_zwriteenable", {R(0.6)});
    EXPECT_EQ(State(platform::GpuState::ZWriteEnable), 1u);
    // Depth is capped: 20000 is stored as 16000.
    Call("d3d_set_depth", {R(20000)});
    EXPECT_EQ(D3D_Depth, 16000);
    // In Direct3D's numbering 1 is no culling and 3 is counter-clockwise, so 0.5 counts as on
    // here, though z-writing took it as off.
    Call("d3d_set_culling", {R(0.5)});
    EXPECT_EQ(State(platform::GpuState::CullMode), 3u);
    Call("d3d_set_shading", {R(0.4)});
    EXPECT_EQ(State(platform::GpuState::ShadeMode), 1u);
    Call("d3d_set_lighting", {R(1)});
    EXPECT_EQ(State(platform::GpuState::Lighting), 1u);
    Call("d3d_set_hidden", {R(0)});
    EXPECT_EQ(State(platform::GpuState::ZEnable), 0u);
    // Game colours hold red in the low byte while the device wants it in bits 16 to 23, so
    // 0x0000FF arrives as 0xFFFF0000 with full alpha.
    Call("d3d_set_fog", {R(1), R(0x0000FF), R(10.25), R(20)});
    EXPECT_EQ(State(platform::GpuState::FogEnable), 1u);
    EXPECT_EQ(State(platform::GpuState::FogColor), 0xFFFF0000u);
    Call("d3d_set_perspective", {R(0)});
    EXPECT_FALSE(GR_D3D_Perspective);
    Call("d3d_end");
    Call("d3d_set_zwriteenable", {R(0)});  // outside 3-D mode: nothing
    // Still the 1 set by the 0.6 call: neither leaving 3-D mode nor the ignored call touched it.
    // The depth, in contrast, drops back to 0.
    EXPECT_EQ(State(platform::GpuState::ZWriteEnable), 1u);
    EXPECT_EQ(D3D_Depth, 0);
}

TEST_F(D3DBuiltinsTest, LightColoursAreTruncatedForTheAmbientAndRoundedForLights)
{
    // Truncation gives 255, pure red. Rounding would give 256, which is a green of 1 and no red.
    Call("d3d_light_define_ambient", {R(255.9)});
    EXPECT_EQ(State(platform::GpuState::Ambient), 0x00FF0000u);  // red 255
    Call("d3d_light_define_ambient", {S("65280")});                 // a text changes nothing
    EXPECT_EQ(State(platform::GpuState::Ambient), 0x00FF0000u);
    // Black ambient, so that only the lights defined below colour the squares.
    Call("d3d_light_define_ambient", {R(0)});

    Call("d3d_start");
    Call("d3d_set_projection_ortho", {R(0), R(0), R(kWidth), R(kHeight), R(0)});
    Call("d3d_set_lighting", {R(1)});
    Call("draw_set_color", {R(0xFFFFFF)});
    // 255.5 rounds to 256 (halves to even): green 1, no red.
    Call("d3d_light_define_direction", {R(0.4), R(0), R(0), R(1), R(255.5)});
    // The index 0.4 above rounded to 0, so this enables the light just defined.
    Call("d3d_light_enable", {R(0), R(0.5)});
    LitSquare(10, 10);
    Call("d3d_light_define_direction", {R(1), R(0), R(0), R(1), R(254.5)});  // 254: red
    // With light 0 off, the second square shows light 1 alone. Its colour 254.5 rounds to the even
    // 254; 255 would mean halves go up.
    Call("d3d_light_enable", {R(0), R(0)});
    Call("d3d_light_enable", {R(1), R(1)});
    LitSquare(40, 10);
    // Redefines light 1 while it stays enabled, so its red direction is gone. The point sits 10 in
    // front of the square and reaches only 5, which leaves the square black.
    Call("d3d_light_define_point", {R(1), R(70), R(20), R(-10), R(5), R(0xFFFFFF)});  // out of reach
    LitSquare(60, 10);
    Grab();
    EXPECT_TRUE(Near(20, 20, Argb(0, 1, 0))) << bvtest::Hex(Pixel(20, 20));
    EXPECT_TRUE(Near(50, 20, Argb(254, 0, 0))) << bvtest::Hex(Pixel(50, 20));
    EXPECT_TRUE(Near(70, 20, Argb(0, 0, 0))) << bvtest::Hex(Pixel(70, 20));
}

// Each stack call reports success as 1 and failure as 0, and a failed one must leave the current
// matrix as it was.
TEST_F(D3DBuiltinsTest, TheTransformStackAnswersOneOrZero)
{
    Call("d3d_transform_set_translation", {R(5), R(6), R(7)});
    EXPECT_EQ(Call("d3d_transform_stack_empty").val, 1);
    EXPECT_EQ(Call("d3d_transform_stack_pop").val, 0);
    EXPECT_EQ(Call("d3d_transform_stack_top").val, 0);
    EXPECT_EQ(Call("d3d_transform_stack_discard").val, 0);
    // The three failed calls on the empty stack did not disturb the translation.
    EXPECT_EQ(D3D_TransformGet().m[3][0], 5);
    EXPECT_EQ(Call("d3d_transform_stack_push").val, 1);
    EXPECT_EQ(Call("d3d_transform_stack_empty").val, 0);
    Call("d3d_transform_set_identity");
    // Identity wiped the translation, so a y of 6 can only have come back from the saved entry.
    EXPECT_EQ(Call("d3d_transform_stack_top").val, 1);
    EXPECT_EQ(D3D_TransformGet().m[3][1], 6);
    Call("d3d_transform_add_rotation_z", {R(90)});
    // Compared with a tolerance because the sine and cosine of 90 degrees are not exact in
    // floating point.
    EXPECT_NEAR(D3D_TransformGet().m[3][0], 6, 1e-5);  // (5, 6) turned to (6, -5)
    EXPECT_NEAR(D3D_TransformGet().m[3][1], -5, 1e-5);
    Call("d3d_transform_stack_clear");
    EXPECT_EQ(Call("d3d_transform_stack_empty").val, 1);
    // Fills the stack to exactly its capacity; the push after the loop must be refused with 0 and
    // not overrun it.
    for (int i = 0; i < kTransformStackSize; ++i)
        ASSERT_EQ(Call("d3d_transform_stack_push").val, 1);
    EXPECT_EQ(Call("d3d_transform_stack_push").val, 0);
}

TEST_F(D3DBuiltinsTest, ModelsAreBuiltDrawnSavedAndLoaded)
{
    int ind = int(Call("d3d_model_create").val);
    EXPECT_EQ(ind, 0);
    Call("d3d_model_cylinder", {R(ind), R(0), R(0), R(0), R(1), R(1), R(1), R(1), R(1), R(0.7), R(8)});
    // Stored arguments start after the model handle, so arg[8] is the 0.7, kept as the truth value
    // 1.
    EXPECT_EQ(Model_Get(ind)->Entry(0).arg[8], 1);
    // Drops the cylinder, so that the drawing and the saved file hold the triangle alone.
    Call("d3d_model_clear", {R(ind)});
    Call("d3d_model_primitive_begin", {R(ind), R(4)});
    Call("d3d_model_vertex_color", {R(ind), R(10), R(10), R(0), R(0xFF0000), R(1)});
    Call("d3d_model_vertex_color", {R(ind), R(50), R(10), R(0), R(0xFF0000), R(1)});
    Call("d3d_model_vertex_color", {R(ind), R(10), R(50), R(0), R(0xFF0000), R(1)});
    Call("d3d_model_primitive_end", {R(ind)});
    Call("d3d_start");
    Call("d3d_set_projection_ortho", {R(0), R(0), R(kWidth), R(kHeight), R(0)});
    // The offset of 60 moves the corner at (10, 10) to (70, 10). Pixel (80, 20) is then inside the
    // triangle, while (20, 20), inside it before the move, stays black.
    Call("d3d_model_draw", {R(ind), R(60), R(0), R(0), R(-1)});
    Grab();
    // Blue, since 0xFF0000 has its set bits in the high byte and red is the low one.
    EXPECT_TRUE(Near(80, 20, Argb(0, 0, 255))) << bvtest::Hex(Pixel(80, 20));
    EXPECT_TRUE(Near(20, 20, Argb(0, 0, 0))) << bvtest::Hex(Pixel(20, 20));

    // Saved and loaded through the game's file names: either separator, any case.
    bvtest::TempDir dir;
    std::filesystem::create_directory(dir.File("models"));
    // Backslashes and upper-case MODELS must still reach the lower-case directory made above,
    // while the new file keeps the case it was given. The load further down then finds Tri.TXT by
    // the name tri.txt.
    std::string gameName = dir.path() + "\\MODELS\\Tri.TXT";
    EXPECT_EQ(Call("d3d_model_save", {R(ind), S(gameName)}).val, 0);
    ASSERT_TRUE(platform::File_Exists(dir.File("models/Tri.TXT")));
    int other = int(Call("d3d_model_create").val);
    EXPECT_EQ(Call("d3d_model_load", {R(other), S(dir.path() + "/models/tri.txt")}).val, 0);
    // Five entries: the primitive's begin, three vertices and its end. Entry 1 is the first
    // vertex, with its colour after x, y and z.
    ASSERT_EQ(Model_Get(other)->Size(), 5);
    EXPECT_EQ(Model_Get(other)->Entry(1).arg[3], 0xFF0000);
    // Loading clears the model first: a missing file leaves it empty, and says nothing
    // either way.
    EXPECT_EQ(Call("d3d_model_load", {R(other), S(dir.File("none.txt"))}).val, 0);
    EXPECT_EQ(Model_Get(other)->Size(), 0);
    Call("d3d_model_destroy", {R(ind)});
    EXPECT_FALSE(Model_Exists(ind));
    // The second model still holds handle 1, so a 0 here shows that the destroyed slot is taken
    // again.
    EXPECT_EQ(Call("d3d_model_create").val, 0);
}

TEST_F(D3DBuiltinsTest, ShapesTakeTheirTextureAfterTheCorners)
{
    // A single green texel, so a textured shape shows green although the drawing colour is white.
    int tex = MakeTexture(1, 1, {Argb(0, 255, 0)});
    ASSERT_GE(tex, 0);
    Call("d3d_start");
    Call("d3d_set_projection_ortho", {R(0), R(0), R(kWidth), R(kHeight), R(0)});
    Call("draw_set_color", {R(0xFFFFFF)});
    Call("d3d_draw_floor", {R(10), R(10), R(0), R(40), R(40), R(0), R(tex), R(1), R(1)});
    // Texture -1 leaves the block in the plain drawing colour. White here and green on the floor
    // show that the texture is read from the place right after the six corner values.
    Call("d3d_draw_block", {R(60), R(10), R(-5), R(90), R(40), R(5), R(-1), R(1), R(1)});
    Grab();
    EXPECT_TRUE(Near(25, 25, Argb(0, 255, 0))) << bvtest::Hex(Pixel(25, 25));
    EXPECT_TRUE(Near(75, 25, Argb(255, 255, 255))) << bvtest::Hex(Pixel(75, 25));
}

}  // namespace
