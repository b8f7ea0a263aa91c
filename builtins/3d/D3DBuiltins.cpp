#include "builtins/3d/D3DBuiltins.h"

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

BUILTIN_ROUTINE(F_D3DStart)
{
    Truth(r, D3D_SetMode(true));
}

BUILTIN_ROUTINE(F_D3DEnd)
{
    Truth(r, D3D_SetMode(false));
}

BUILTIN_ROUTINE(F_D3DSetPerspective)
{
    GR_D3D_Set_Perspective(Arg_Flag(a[0]));
}

BUILTIN_ROUTINE(F_D3DSetHidden)
{
    GR_D3D_Set_Hidden(Arg_Flag(a[0]));
}

BUILTIN_ROUTINE(F_D3DSetDepth)
{
    D3D_SetDepth(a[0].val);
}

BUILTIN_ROUTINE(F_D3DSetZWriteEnable)
{
    D3D_SetZWriteEnable(a[0].val);
}

BUILTIN_ROUTINE(F_D3DSetLighting)
{
    GR_D3D_Set_Lighting(Arg_Flag(a[0]));
}

BUILTIN_ROUTINE(F_D3DSetShading)
{
    GR_D3D_Set_Shading(Arg_Flag(a[0]));
}

BUILTIN_ROUTINE(F_D3DSetFog)
{
    GR_D3D_Set_Fog(Arg_Flag(a[0]), Arg_Int(a[1]), float(a[2].val), float(a[3].val));
}

BUILTIN_ROUTINE(F_D3DSetCulling)
{
    GR_D3D_Set_Culling(Arg_Flag(a[0]));
}

BUILTIN_ROUTINE(F_D3DPrimitiveBegin)
{
    D3D_PrimitiveBegin(Arg_Int(a[0]), -1);
}

BUILTIN_ROUTINE(F_D3DPrimitiveBeginTexture)
{
    D3D_PrimitiveBegin(Arg_Int(a[0]), Arg_Int(a[1]));
}

BUILTIN_ROUTINE(F_D3DPrimitiveEnd)
{
    D3D_PrimitiveEnd();
}

BUILTIN_ROUTINE(F_D3DVertex)
{
    D3D_Vertex(a[0].val, a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_D3DVertexColor)
{
    D3D_VertexColor(a[0].val, a[1].val, a[2].val, Arg_Int(a[3]), a[4].val);
}

BUILTIN_ROUTINE(F_D3DVertexTexture)
{
    D3D_VertexTexture(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val);
}

BUILTIN_ROUTINE(F_D3DVertexTextureColor)
{
    D3D_VertexTextureColor(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, Arg_Int(a[5]), a[6].val);
}

BUILTIN_ROUTINE(F_D3DVertexNormal)
{
    D3D_VertexNormal(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val);
}

BUILTIN_ROUTINE(F_D3DVertexNormalColor)
{
    D3D_VertexNormalColor(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, Arg_Int(a[6]), a[7].val);
}

BUILTIN_ROUTINE(F_D3DVertexNormalTexture)
{
    D3D_VertexNormalTexture(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val);
}

BUILTIN_ROUTINE(F_D3DVertexNormalTextureColor)
{
    D3D_VertexNormalTextureColor(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val,
                                 Arg_Int(a[8]), a[9].val);
}

BUILTIN_ROUTINE(F_D3DDrawBlock)
{
    D3D_DrawBlock(Arg_Int(a[6]), a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[7].val, a[8].val);
}

BUILTIN_ROUTINE(F_D3DDrawCylinder)
{
    D3D_DrawCylinder(Arg_Int(a[6]), Arg_Flag(a[9]), Arg_Int(a[10]), a[0].val, a[1].val, a[2].val, a[3].val, a[4].val,
                     a[5].val, a[7].val, a[8].val);
}

BUILTIN_ROUTINE(F_D3DDrawCone)
{
    D3D_DrawCone(Arg_Int(a[6]), Arg_Flag(a[9]), Arg_Int(a[10]), a[0].val, a[1].val, a[2].val, a[3].val, a[4].val,
                 a[5].val, a[7].val, a[8].val);
}

BUILTIN_ROUTINE(F_D3DDrawEllipsoid)
{
    D3D_DrawEllipsoid(Arg_Int(a[6]), Arg_Int(a[9]), a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val,
                      a[7].val, a[8].val);
}

BUILTIN_ROUTINE(F_D3DDrawWall)
{
    D3D_DrawWall(Arg_Int(a[6]), a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[7].val, a[8].val);
}

BUILTIN_ROUTINE(F_D3DDrawFloor)
{
    D3D_DrawFloor(Arg_Int(a[6]), a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[7].val, a[8].val);
}

BUILTIN_ROUTINE(F_D3DSetProjection)
{
    D3D_SetProjection(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val);
}

BUILTIN_ROUTINE(F_D3DSetProjectionExt)
{
    D3D_SetProjectionExt(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val, a[9].val, a[10].val, a[11].val, a[12].val);
}

BUILTIN_ROUTINE(F_D3DSetProjectionOrtho)
{
    D3D_SetProjectionOrtho(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val);
}

BUILTIN_ROUTINE(F_D3DSetProjectionPerspective)
{
    D3D_SetProjectionPerspective(a[0].val, a[1].val, a[2].val, a[3].val, a[4].val);
}

BUILTIN_ROUTINE(F_D3DTransformSetIdentity)
{
    D3D_TransformSetIdentity();
}

BUILTIN_ROUTINE(F_D3DTransformSetTranslation)
{
    D3D_TransformSetTranslation(a[0].val, a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_D3DTransformSetScaling)
{
    D3D_TransformSetScaling(a[0].val, a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_D3DTransformSetRotationX)
{
    D3D_TransformSetRotationX(a[0].val);
}

BUILTIN_ROUTINE(F_D3DTransformSetRotationY)
{
    D3D_TransformSetRotationY(a[0].val);
}

BUILTIN_ROUTINE(F_D3DTransformSetRotationZ)
{
    D3D_TransformSetRotationZ(a[0].val);
}

BUILTIN_ROUTINE(F_D3DTransformSetRotationAxis)
{
    D3D_TransformSetRotationAxis(a[0].val, a[1].val, a[2].val, a[3].val);
}

BUILTIN_ROUTINE(F_D3DTransformAddTranslation)
{
    D3D_TransformAddTranslation(a[0].val, a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_D3DTransformAddScaling)
{
    D3D_TransformAddScaling(a[0].val, a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_D3DTransformAddRotationX)
{
    D3D_TransformAddRotationX(a[0].val);
}

BUILTIN_ROUTINE(F_D3DTransformAddRotationY)
{
    D3D_TransformAddRotationY(a[0].val);
}

BUILTIN_ROUTINE(F_D3DTransformAddRotationZ)
{
    D3D_TransformAddRotationZ(a[0].val);
}

BUILTIN_ROUTINE(F_D3DTransformAddRotationAxis)
{
    D3D_TransformAddRotationAxis(a[0].val, a[1].val, a[2].val, a[3].val);
}

BUILTIN_ROUTINE(F_D3DTransformStackClear)
{
    D3D_TransformStackClear();
}

BUILTIN_ROUTINE(F_D3DTransformStackEmpty)
{
    Truth(r, D3D_TransformStackEmpty());
}

BUILTIN_ROUTINE(F_D3DTransformStackPush)
{
    Truth(r, D3D_TransformStackPush());
}

BUILTIN_ROUTINE(F_D3DTransformStackPop)
{
    Truth(r, D3D_TransformStackPop());
}

BUILTIN_ROUTINE(F_D3DTransformStackTop)
{
    Truth(r, D3D_TransformStackTop());
}

BUILTIN_ROUTINE(F_D3DTransformStackDiscard)
{
    Truth(r, D3D_TransformStackDiscard());
}

BUILTIN_ROUTINE(F_D3DLightDefineAmbient)
{
    // The colour is cut towards zero here, not rounded; a text changes nothing.
    if (a[0].kind == kValueString)
        return;
    D3D_LightDefineAmbient(int32_t(uint32_t(uint64_t(Real_Trunc(a[0].val)))));
}

BUILTIN_ROUTINE(F_D3DLightDefineDirection)
{
    D3D_LightDefineDirection(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, Arg_Int(a[4]));
}

BUILTIN_ROUTINE(F_D3DLightDefinePoint)
{
    D3D_LightDefinePoint(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, Arg_Int(a[5]));
}

BUILTIN_ROUTINE(F_D3DLightEnable)
{
    D3D_LightEnable(Arg_Int(a[0]), Arg_Flag(a[1]));
}

BUILTIN_ROUTINE(F_D3DModelCreate)
{
    Value_SetReal(r, Model_Create());
}

BUILTIN_ROUTINE(F_D3DModelDestroy)
{
    Model_Destroy(Arg_Int(a[0]));
}

BUILTIN_ROUTINE(F_D3DModelClear)
{
    Model_Clear(Arg_Int(a[0]));
}

BUILTIN_ROUTINE(F_D3DModelLoad)
{
    // The game is not told whether the file was read.
    (void)Model_Load(Arg_Int(a[0]), platform::Path_FromGame(a[1].str, ""));
}

BUILTIN_ROUTINE(F_D3DModelSave)
{
    // The game is not told whether the file was written, only why it may not be.
    if (std::string refusal = SecureMode_WriteRefusal(a[1].str); !refusal.empty()) {
        Code_ReportActionError(refusal, false);
        return;
    }
    (void)Model_Save(Arg_Int(a[0]), platform::Path_FromGame(a[1].str, ""));
}

BUILTIN_ROUTINE(F_D3DModelDraw)
{
    Model_Draw(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, Arg_Int(a[4]));
}

BUILTIN_ROUTINE(F_D3DModelPrimitiveBegin)
{
    Model_AddPrimitiveBegin(Arg_Int(a[0]), Arg_Int(a[1]));
}

BUILTIN_ROUTINE(F_D3DModelPrimitiveEnd)
{
    Model_AddPrimitiveEnd(Arg_Int(a[0]));
}

BUILTIN_ROUTINE(F_D3DModelVertex)
{
    Model_AddVertex(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val);
}

BUILTIN_ROUTINE(F_D3DModelVertexColor)
{
    Model_AddVertexColor(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, Arg_Int(a[4]), a[5].val);
}

BUILTIN_ROUTINE(F_D3DModelVertexTexture)
{
    Model_AddVertexTexture(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val);
}

BUILTIN_ROUTINE(F_D3DModelVertexTextureColor)
{
    Model_AddVertexTextureColor(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, Arg_Int(a[6]),
                                a[7].val);
}

BUILTIN_ROUTINE(F_D3DModelVertexNormal)
{
    Model_AddVertexNormal(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val);
}

BUILTIN_ROUTINE(F_D3DModelVertexNormalColor)
{
    Model_AddVertexNormalColor(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, Arg_Int(a[7]),
                               a[8].val);
}

BUILTIN_ROUTINE(F_D3DModelVertexNormalTexture)
{
    Model_AddVertexNormalTexture(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val,
                                 a[8].val);
}

BUILTIN_ROUTINE(F_D3DModelVertexNormalTextureColor)
{
    Model_AddVertexNormalTextureColor(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val,
                                      a[7].val, a[8].val, Arg_Int(a[9]), a[10].val);
}

BUILTIN_ROUTINE(F_D3DModelBlock)
{
    Model_AddBlock(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val);
}

BUILTIN_ROUTINE(F_D3DModelCylinder)
{
    Model_AddCylinder(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val,
                      Arg_Flag(a[9]), Arg_Int(a[10]));
}

BUILTIN_ROUTINE(F_D3DModelCone)
{
    Model_AddCone(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val,
                  Arg_Flag(a[9]), Arg_Int(a[10]));
}

BUILTIN_ROUTINE(F_D3DModelEllipsoid)
{
    Model_AddEllipsoid(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val,
                       Arg_Int(a[9]));
}

BUILTIN_ROUTINE(F_D3DModelWall)
{
    Model_AddWall(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val);
}

BUILTIN_ROUTINE(F_D3DModelFloor)
{
    Model_AddFloor(Arg_Int(a[0]), a[1].val, a[2].val, a[3].val, a[4].val, a[5].val, a[6].val, a[7].val, a[8].val);
}

constexpr RBuiltinHandler kD3DHandlers[] = {
    {BI::d3d_start, F_D3DStart},
    {BI::d3d_end, F_D3DEnd},
    {BI::d3d_set_perspective, F_D3DSetPerspective},
    {BI::d3d_set_hidden, F_D3DSetHidden},
    {BI::d3d_set_depth, F_D3DSetDepth},
    {BI::d3d_set_zwriteenable, F_D3DSetZWriteEnable},
    {BI::d3d_set_lighting, F_D3DSetLighting},
    {BI::d3d_set_shading, F_D3DSetShading},
    {BI::d3d_set_fog, F_D3DSetFog},
    {BI::d3d_set_culling, F_D3DSetCulling},
    {BI::d3d_primitive_begin, F_D3DPrimitiveBegin},
    {BI::d3d_primitive_begin_texture, F_D3DPrimitiveBeginTexture},
    {BI::d3d_primitive_end, F_D3DPrimitiveEnd},
    {BI::d3d_vertex, F_D3DVertex},
    {BI::d3d_vertex_color, F_D3DVertexColor},
    {BI::d3d_vertex_texture, F_D3DVertexTexture},
    {BI::d3d_vertex_texture_color, F_D3DVertexTextureColor},
    {BI::d3d_vertex_normal, F_D3DVertexNormal},
    {BI::d3d_vertex_normal_color, F_D3DVertexNormalColor},
    {BI::d3d_vertex_normal_texture, F_D3DVertexNormalTexture},
    {BI::d3d_vertex_normal_texture_color, F_D3DVertexNormalTextureColor},
    {BI::d3d_draw_block, F_D3DDrawBlock},
    {BI::d3d_draw_cylinder, F_D3DDrawCylinder},
    {BI::d3d_draw_cone, F_D3DDrawCone},
    {BI::d3d_draw_ellipsoid, F_D3DDrawEllipsoid},
    {BI::d3d_draw_wall, F_D3DDrawWall},
    {BI::d3d_draw_floor, F_D3DDrawFloor},
    {BI::d3d_set_projection, F_D3DSetProjection},
    {BI::d3d_set_projection_ext, F_D3DSetProjectionExt},
    {BI::d3d_set_projection_ortho, F_D3DSetProjectionOrtho},
    {BI::d3d_set_projection_perspective, F_D3DSetProjectionPerspective},
    {BI::d3d_transform_set_identity, F_D3DTransformSetIdentity},
    {BI::d3d_transform_set_translation, F_D3DTransformSetTranslation},
    {BI::d3d_transform_set_scaling, F_D3DTransformSetScaling},
    {BI::d3d_transform_set_rotation_x, F_D3DTransformSetRotationX},
    {BI::d3d_transform_set_rotation_y, F_D3DTransformSetRotationY},
    {BI::d3d_transform_set_rotation_z, F_D3DTransformSetRotationZ},
    {BI::d3d_transform_set_rotation_axis, F_D3DTransformSetRotationAxis},
    {BI::d3d_transform_add_translation, F_D3DTransformAddTranslation},
    {BI::d3d_transform_add_scaling, F_D3DTransformAddScaling},
    {BI::d3d_transform_add_rotation_x, F_D3DTransformAddRotationX},
    {BI::d3d_transform_add_rotation_y, F_D3DTransformAddRotationY},
    {BI::d3d_transform_add_rotation_z, F_D3DTransformAddRotationZ},
    {BI::d3d_transform_add_rotation_axis, F_D3DTransformAddRotationAxis},
    {BI::d3d_transform_stack_clear, F_D3DTransformStackClear},
    {BI::d3d_transform_stack_empty, F_D3DTransformStackEmpty},
    {BI::d3d_transform_stack_push, F_D3DTransformStackPush},
    {BI::d3d_transform_stack_pop, F_D3DTransformStackPop},
    {BI::d3d_transform_stack_top, F_D3DTransformStackTop},
    {BI::d3d_transform_stack_discard, F_D3DTransformStackDiscard},
    {BI::d3d_light_define_ambient, F_D3DLightDefineAmbient},
    {BI::d3d_light_define_direction, F_D3DLightDefineDirection},
    {BI::d3d_light_define_point, F_D3DLightDefinePoint},
    {BI::d3d_light_enable, F_D3DLightEnable},
    {BI::d3d_model_create, F_D3DModelCreate},
    {BI::d3d_model_destroy, F_D3DModelDestroy},
    {BI::d3d_model_clear, F_D3DModelClear},
    {BI::d3d_model_load, F_D3DModelLoad},
    {BI::d3d_model_save, F_D3DModelSave},
    {BI::d3d_model_draw, F_D3DModelDraw},
    {BI::d3d_model_primitive_begin, F_D3DModelPrimitiveBegin},
    {BI::d3d_model_primitive_end, F_D3DModelPrimitiveEnd},
    {BI::d3d_model_vertex, F_D3DModelVertex},
    {BI::d3d_model_vertex_color, F_D3DModelVertexColor},
    {BI::d3d_model_vertex_texture, F_D3DModelVertexTexture},
    {BI::d3d_model_vertex_texture_color, F_D3DModelVertexTextureColor},
    {BI::d3d_model_vertex_normal, F_D3DModelVertexNormal},
    {BI::d3d_model_vertex_normal_color, F_D3DModelVertexNormalColor},
    {BI::d3d_model_vertex_normal_texture, F_D3DModelVertexNormalTexture},
    {BI::d3d_model_vertex_normal_texture_color, F_D3DModelVertexNormalTextureColor},
    {BI::d3d_model_block, F_D3DModelBlock},
    {BI::d3d_model_cylinder, F_D3DModelCylinder},
    {BI::d3d_model_cone, F_D3DModelCone},
    {BI::d3d_model_ellipsoid, F_D3DModelEllipsoid},
    {BI::d3d_model_wall, F_D3DModelWall},
    {BI::d3d_model_floor, F_D3DModelFloor},
};

}  // namespace

bool Builtins_Register3D()
{
    return Builtins_RegisterArea(k3DFirstId, kBuiltinCount, {kD3DHandlers});
}
