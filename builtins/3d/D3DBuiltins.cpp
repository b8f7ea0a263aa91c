/*
 * Ties the ids of the 3-D built-ins to the engine routines that do the work. Most table rows name
 * a routine directly: the templates read its parameter types at compile time, convert each script
 * argument to match and store the result, so no handler is written by hand. The few handlers that
 * are written out fix an argument, convert one differently or take a file name.
 * Builtins_Register3D hands the finished table to the registration; nothing here keeps state of
 * its own.
 */
#include "builtins/3d/D3DBuiltins.h"

#include <type_traits>
#include <utility>

#include "builtins/BuiltinKit.h"
#include "core/Numeric.h"
#include "core/SecureMode.h"
#include "core/Value.h"
#include "graphics/D3DDraw.h"
#include "graphics/D3DState.h"
#include "graphics/Device.h"
#include "graphics/Model.h"
#include "platform/PathTranslate.h"
#include "script/ErrorReport.h"

namespace {

void Truth(RValue& r, bool b) { Value_SetReal(r, b ? 1 : 0); }

// Arguments as the parameter they are passed to takes them: ids, kinds and colours
// rounded, truth values from 0.5 up, reals as they are.
template <typename T> T Passed(const RValue& v)
{
    // bool is tested first because it counts as an integral type too: through Arg_Int an argument
    // of 0.5 would round to 0 and read as false, where Arg_Flag makes it true. There is no branch
    // for texts, so a routine that takes a file name needs a handler of its own.
    if constexpr (std::is_same_v<T, bool>)
        return Arg_Flag(v);
    else if constexpr (std::is_integral_v<T>)
        return Arg_Int(v);
    else
        return T(v.val);
}

// Calls f with the arguments at the given indices, one a parameter; a truth it gives is
// 1 or 0, a number the number.
template <typename R, typename... P, size_t... I>
void Call(R (*f)(P...), const RValue* a, RValue& r, std::index_sequence<I...>)
{
    // Again bool comes before the arithmetic types, which include it. A routine that returns void
    // takes the last branch and leaves r as the caller set it. The indices are used without a look
    // at argc, so a must hold a value at every index listed.
    if constexpr (std::is_same_v<R, bool>)
        Truth(r, f(Passed<P>(a[I])...));
    else if constexpr (std::is_arithmetic_v<R>)
        Value_SetReal(r, double(f(Passed<P>(a[I])...)));
    else
        f(Passed<P>(a[I])...);
}

// Only the pointer's type is used, never its value, so the count is known at compile time and can
// size an index sequence.
template <typename R, typename... P> constexpr size_t ParameterCount(R (*)(P...)) { return sizeof...(P); }

// Most built-ins hand their arguments, in order, to the routine of the same name.
template <auto F> BUILTIN_ROUTINE(F_Passed)
{
    // For a routine of three parameters this makes the indices 0, 1, 2 and so calls F(a[0], a[1],
    // a[2]); for one of none, a is not read.
    Call(F, a, r, std::make_index_sequence<ParameterCount(F)>{});
}

// The drawn shapes take their arguments in another order than their routines: the
// texture and the shape's own counts first.
template <auto F, size_t... I> BUILTIN_ROUTINE(F_Reordered)
{
    // Catches a list that is too short or too long, but not a wrong order or a repeated index.
    // Each position in the list is a parameter and its number the script argument: 6, 0, 1, 2, 3,
    // 4, 5, 7, 8 gives the first parameter a[6], the next six a[0] to a[5] and the last two a[7]
    // and a[8].
    static_assert(sizeof...(I) == ParameterCount(F));
    Call(F, a, r, std::index_sequence<I...>{});
}

// Mode on and mode off share one routine, and the game gets that routine's answer as 1 or 0.
BUILTIN_ROUTINE(F_D3DStart)
{
    Truth(r, D3D_SetMode(true));
}

BUILTIN_ROUTINE(F_D3DEnd)
{
    Truth(r, D3D_SetMode(false));
}

// Shares its routine with d3d_primitive_begin_texture, with -1 in the place where that one passes
// its second argument.
BUILTIN_ROUTINE(F_D3DPrimitiveBegin)
{
    D3D_PrimitiveBegin(Arg_Int(a[0]), -1);
}

// Without the check on the kind, a text would read as 0 and set the colour to 0.
BUILTIN_ROUTINE(F_D3DLightDefineAmbient)
{
    // The colour is cut towards zero here, not rounded; a text changes nothing.
    if (a[0].kind == kValueString)
        return;
    // Arg_Int would turn 255.9 into 256; this gives 255. The unsigned steps keep the low 32 bits,
    // so 4294967295 becomes -1 instead of overflowing the signed type.
    D3D_LightDefineAmbient(int32_t(uint32_t(uint64_t(Real_Trunc(a[0].val)))));
}

// The name is taken from the argument's text whatever its kind, and goes through Path_FromGame
// before the model code sees it.
BUILTIN_ROUTINE(F_D3DModelLoad)
{
    // The game is not told whether the file was read.
    (void)Model_Load(Arg_Int(a[0]), platform::Path_FromGame(a[1].str, ""));
}

// The refusal is asked for with the name as the game gave it, before translation, and an empty
// answer means the write may go on.
BUILTIN_ROUTINE(F_D3DModelSave)
{
    // The game is not told whether the file was written, only why it may not be.
    if (std::string refusal = SecureMode_WriteRefusal(a[1].str); !refusal.empty()) {
        // With false, game play goes on after the message, as with Builtin_Report.
        Code_ReportActionError(refusal, false);
        return;
    }
    (void)Model_Save(Arg_Int(a[0]), platform::Path_FromGame(a[1].str, ""));
}

// Each row carries its id, and an id of the area left without a row makes the whole registration
// count as failed, so the runner refuses to start. The conversions follow the routines'
// signatures: changing a parameter from double to int in a routine named here makes the game's
// argument round, with no change in this table.
constexpr RBuiltinHandler kD3DHandlers[] = {
    {BI::d3d_start, F_D3DStart},
    {BI::d3d_end, F_D3DEnd},
    {BI::d3d_set_perspective, F_Passed<GR_D3D_Set_Perspective>},
    {BI::d3d_set_hidden, F_Passed<GR_D3D_Set_Hidden>},
    {BI::d3d_set_depth, F_Passed<D3D_SetDepth>},
    {BI::d3d_set_zwriteenable, F_Passed<D3D_SetZWriteEnable>},
    {BI::d3d_set_lighting, F_Passed<GR_D3D_Set_Lighting>},
    {BI::d3d_set_shading, F_Passed<GR_D3D_Set_Shading>},
    {BI::d3d_set_fog, F_Passed<GR_D3D_Set_Fog>},
    {BI::d3d_set_culling, F_Passed<GR_D3D_Set_Culling>},
    {BI::d3d_primitive_begin, F_D3DPrimitiveBegin},
    {BI::d3d_primitive_begin_texture, F_Passed<D3D_PrimitiveBegin>},
    {BI::d3d_primitive_end, F_Passed<D3D_PrimitiveEnd>},
    {BI::d3d_vertex, F_Passed<D3D_Vertex>},
    {BI::d3d_vertex_color, F_Passed<D3D_VertexColor>},
    {BI::d3d_vertex_texture, F_Passed<D3D_VertexTexture>},
    {BI::d3d_vertex_texture_color, F_Passed<D3D_VertexTextureColor>},
    {BI::d3d_vertex_normal, F_Passed<D3D_VertexNormal>},
    {BI::d3d_vertex_normal_color, F_Passed<D3D_VertexNormalColor>},
    {BI::d3d_vertex_normal_texture, F_Passed<D3D_VertexNormalTexture>},
    {BI::d3d_vertex_normal_texture_color, F_Passed<D3D_VertexNormalTextureColor>},
    {BI::d3d_draw_block, F_Reordered<D3D_DrawBlock, 6, 0, 1, 2, 3, 4, 5, 7, 8>},
    {BI::d3d_draw_cylinder, F_Reordered<D3D_DrawCylinder, 6, 9, 10, 0, 1, 2, 3, 4, 5, 7, 8>},
    {BI::d3d_draw_cone, F_Reordered<D3D_DrawCone, 6, 9, 10, 0, 1, 2, 3, 4, 5, 7, 8>},
    {BI::d3d_draw_ellipsoid, F_Reordered<D3D_DrawEllipsoid, 6, 9, 0, 1, 2, 3, 4, 5, 7, 8>},
    {BI::d3d_draw_wall, F_Reordered<D3D_DrawWall, 6, 0, 1, 2, 3, 4, 5, 7, 8>},
    {BI::d3d_draw_floor, F_Reordered<D3D_DrawFloor, 6, 0, 1, 2, 3, 4, 5, 7, 8>},
    {BI::d3d_set_projection, F_Passed<D3D_SetProjection>},
    {BI::d3d_set_projection_ext, F_Passed<D3D_SetProjectionExt>},
    {BI::d3d_set_projection_ortho, F_Passed<D3D_SetProjectionOrtho>},
    {BI::d3d_set_projection_perspective, F_Passed<D3D_SetProjectionPerspective>},
    {BI::d3d_transform_set_identity, F_Passed<D3D_TransformSetIdentity>},
    {BI::d3d_transform_set_translation, F_Passed<D3D_TransformSetTranslation>},
    {BI::d3d_transform_set_scaling, F_Passed<D3D_TransformSetScaling>},
    {BI::d3d_transform_set_rotation_x, F_Passed<D3D_TransformSetRotationX>},
    {BI::d3d_transform_set_rotation_y, F_Passed<D3D_TransformSetRotationY>},
    {BI::d3d_transform_set_rotation_z, F_Passed<D3D_TransformSetRotationZ>},
    {BI::d3d_transform_set_rotation_axis, F_Passed<D3D_TransformSetRotationAxis>},
    {BI::d3d_transform_add_translation, F_Passed<D3D_TransformAddTranslation>},
    {BI::d3d_transform_add_scaling, F_Passed<D3D_TransformAddScaling>},
    {BI::d3d_transform_add_rotation_x, F_Passed<D3D_TransformAddRotationX>},
    {BI::d3d_transform_add_rotation_y, F_Passed<D3D_TransformAddRotationY>},
    {BI::d3d_transform_add_rotation_z, F_Passed<D3D_TransformAddRotationZ>},
    {BI::d3d_transform_add_rotation_axis, F_Passed<D3D_TransformAddRotationAxis>},
    {BI::d3d_transform_stack_clear, F_Passed<D3D_TransformStackClear>},
    {BI::d3d_transform_stack_empty, F_Passed<D3D_TransformStackEmpty>},
    {BI::d3d_transform_stack_push, F_Passed<D3D_TransformStackPush>},
    {BI::d3d_transform_stack_pop, F_Passed<D3D_TransformStackPop>},
    {BI::d3d_transform_stack_top, F_Passed<D3D_TransformStackTop>},
    {BI::d3d_transform_stack_discard, F_Passed<D3D_TransformStackDiscard>},
    {BI::d3d_light_define_ambient, F_D3DLightDefineAmbient},
    {BI::d3d_light_define_direction, F_Passed<D3D_LightDefineDirection>},
    {BI::d3d_light_define_point, F_Passed<D3D_LightDefinePoint>},
    {BI::d3d_light_enable, F_Passed<D3D_LightEnable>},
    {BI::d3d_model_create, F_Passed<Model_Create>},
    {BI::d3d_model_destroy, F_Passed<Model_Destroy>},
    {BI::d3d_model_clear, F_Passed<Model_Clear>},
    {BI::d3d_model_load, F_D3DModelLoad},
    {BI::d3d_model_save, F_D3DModelSave},
    {BI::d3d_model_draw, F_Passed<Model_Draw>},
    {BI::d3d_model_primitive_begin, F_Passed<Model_AddPrimitiveBegin>},
    {BI::d3d_model_primitive_end, F_Passed<Model_AddPrimitiveEnd>},
    {BI::d3d_model_vertex, F_Passed<Model_AddVertex>},
    {BI::d3d_model_vertex_color, F_Passed<Model_AddVertexColor>},
    {BI::d3d_model_vertex_texture, F_Passed<Model_AddVertexTexture>},
    {BI::d3d_model_vertex_texture_color, F_Passed<Model_AddVertexTextureColor>},
    {BI::d3d_model_vertex_normal, F_Passed<Model_AddVertexNormal>},
    {BI::d3d_model_vertex_normal_color, F_Passed<Model_AddVertexNormalColor>},
    {BI::d3d_model_vertex_normal_texture, F_Passed<Model_AddVertexNormalTexture>},
    {BI::d3d_model_vertex_normal_texture_color, F_Passed<Model_AddVertexNormalTextureColor>},
    {BI::d3d_model_block, F_Passed<Model_AddBlock>},
    {BI::d3d_model_cylinder, F_Passed<Model_AddCylinder>},
    {BI::d3d_model_cone, F_Passed<Model_AddCone>},
    {BI::d3d_model_ellipsoid, F_Passed<Model_AddEllipsoid>},
    {BI::d3d_model_wall, F_Passed<Model_AddWall>},
    {BI::d3d_model_floor, F_Passed<Model_AddFloor>},
};

}  // namespace

// A false result makes Builtins_RegisterAll mark the registration as not whole.
bool Builtins_Register3D()
{
    return Builtins_RegisterArea(BuiltinArea::D3D, {kD3DHandlers});
}
