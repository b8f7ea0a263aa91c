// The instance built-in variables: views of the fields of the owner instance. Fields
// with couplings (position and box, speed and direction, sprite and image) are written
// through the instance's own setters; plain fields directly. Without an owner instance
// there is nothing to read or write, and the access fails.
#include <array>

#include "builtins/variables/BuiltinVariableKit.h"
#include "builtins/variables/BuiltinVariables.h"
#include "graphics/Sprite.h"
#include "world/Instance.h"

namespace {

// Plain fields, by type (a real may be a counted one).
template <auto F> bool Get_Real(CInstance* inst, int32_t, RValue& v)
{
    // The test for an owner comes first and cuts the expression short, so without one the field is
    // not touched, `v` stays as it was and the access fails. The other getters here rely on the
    // same form.
    return inst && Var_Real(v, inst->*F);
}
// Stores the number unrounded and tells no other field about it. Use it just for fields from which
// nothing else is derived; the others need Set_Through.
template <auto F> bool Set_Real(CInstance* inst, int32_t, const RValue& v)
{
    if (!inst)
        return false;
    inst->*F = v.val;
    return true;
}
template <typename T, T CInstance::*F> bool Get_Int(CInstance* inst, int32_t, RValue& v)
{
    // A double holds each 32-bit integer exactly, so the full range of the unsigned image_blend
    // reads back without loss.
    return inst && Var_Real(v, static_cast<double>(inst->*F));
}
template <typename T, T CInstance::*F> bool Set_Int(CInstance* inst, int32_t, const RValue& v)
{
    if (!inst)
        return false;
    // The value is first rounded to a signed 32-bit integer and then cast to the field's type. For
    // the unsigned image_blend, -1 is therefore stored as 4294967295 and reads back as that
    // number.
    inst->*F = static_cast<T>(Var_ToInt(v));
    return true;
}
template <bool CInstance::*F> bool Get_Bool(CInstance* inst, int32_t, RValue& v) { return inst && Var_Bool(v, inst->*F); }
template <bool CInstance::*F> bool Set_Bool(CInstance* inst, int32_t, const RValue& v)
{
    if (!inst)
        return false;
    // Rounding decides here as well: 0.5 stores false, 0.6 stores true.
    inst->*F = Var_ToBool(v);
    return true;
}

// Fields written through a setter of the instance that keeps their couplings.
template <void (CInstance::*S)(double)> bool Set_Through(CInstance* inst, int32_t, const RValue& v)
{
    if (!inst)
        return false;
    (inst->*S)(v.val);
    return true;
}
// The same for setters that take an integer, with the value rounded first: sprite_index = 2.5 asks
// for sprite 2.
template <void (CInstance::*S)(int32_t)> bool Set_IntThrough(CInstance* inst, int32_t, const RValue& v)
{
    if (!inst)
        return false;
    (inst->*S)(Var_ToInt(v));
    return true;
}

bool Set_X(CInstance* inst, int32_t, const RValue& v)
{
    if (!inst)
        return false;
    // SetPosition takes both coordinates, so the current y is passed back to change x alone.
    // Writing i_x directly would bypass the coupling between position and box.
    inst->SetPosition(v.val, inst->i_y);
    return true;
}
bool Set_Y(CInstance* inst, int32_t, const RValue& v)
{
    if (!inst)
        return false;
    inst->SetPosition(inst->i_x, v.val);
    return true;
}

// An index outside the alarms means alarm 0, for reading and writing alike: alarm[-1] = 30 sets
// alarm[0] to 30.
bool Get_Alarm(CInstance* inst, int32_t index, RValue& v)
{
    return inst && Var_Real(v, inst->GetAlarm(Var_Element(index, CInstance::kAlarmCount)));
}
bool Set_Alarm(CInstance* inst, int32_t index, const RValue& v)
{
    if (!inst)
        return false;
    inst->SetAlarm(Var_Element(index, CInstance::kAlarmCount), Var_ToInt(v));
    return true;
}

// Reads one edge of the box as the instance holds it at that moment; nothing is recalculated here.
template <int32_t TRect::*F> bool Get_Box(CInstance* inst, int32_t, RValue& v) { return inst && Var_Real(v, inst->i_bbox.*F); }

// A frozen animation reads as its image; a running one as -1.
bool Get_ImageSingle(CInstance* inst, int32_t, RValue& v)
{
    // With speed 0 and image 3 this reads 3; with speed 0.5 it reads -1, and so it does for a
    // negative speed.
    return inst && Var_Real(v, inst->i_imagespeed != 0 ? -1.0 : inst->i_imageindex);
}
bool Set_ImageSingle(CInstance* inst, int32_t, const RValue& v)
{
    if (!inst)
        return false;
    // Zero belongs to the freezing branch, as image 0 is a valid choice. Assigning 3 sets image 3
    // and speed 0, so the variable then reads 3.
    if (v.val >= 0) {
        inst->i_imageindex = v.val;
        inst->i_imagespeed = 0;
    } else {
        // Unfreezing sets the speed to 1 whatever it was before, so an earlier 0.25 is lost. The
        // image index stays, and the animation goes on from there.
        inst->i_imagespeed = 1;
    }
    return true;
}

bool Get_ImageNumber(CInstance* inst, int32_t, RValue& v) { return inst && Var_Real(v, inst->ImageCount()); }

// The sprite's measures under the instance's scale: the images' size and origin, 0 for
// a sprite that does not exist.
enum class ESpriteMeasure { Width, Height, XOffset, YOffset };
// The measure is a template argument, so the table gets a separate getter for each of the four
// from one body.
template <ESpriteMeasure M> bool Get_SpriteMeasure(CInstance* inst, int32_t, RValue& v)
{
    if (!inst)
        return false;
    // Existence is tested before the sprite is fetched, because sprite_index may name none. A
    // missing sprite is a successful read of 0, whereas a missing owner fails the access.
    const CSprite* sprite = Sprite_Exists(inst->i_spriteindex) ? Sprite_Get(inst->i_spriteindex) : nullptr;
    if (!sprite)
        return Var_Real(v, 0);
    switch (M) {
    // The scale keeps its sign: a sprite 32 wide with image_xscale -2 reads -64. The turning by
    // image_angle does not enter into any of the four measures.
    case ESpriteMeasure::Width: return Var_Real(v, sprite->GetWidth() * inst->i_imagescalex);
    case ESpriteMeasure::Height: return Var_Real(v, sprite->GetHeight() * inst->i_imagescaley);
    case ESpriteMeasure::XOffset: return Var_Real(v, sprite->i_xorig * inst->i_imagescalex);
    case ESpriteMeasure::YOffset: return Var_Real(v, sprite->i_yorig * inst->i_imagescaley);
    }
    // The four cases above all return; this line gives the function a result on the path after the
    // switch.
    return Var_Real(v, 0);
}

using C = CInstance;

// Ids 0..50 are the positions in this table.
constexpr std::array<RBuiltinVariableDef, 51> kInstanceVariables{{
    {"x", Get_Real<&C::i_x>, Set_X},
    {"y", Get_Real<&C::i_y>, Set_Y},
    {"xprevious", Get_Real<&C::i_xprevious>, Set_Real<&C::i_xprevious>},
    {"yprevious", Get_Real<&C::i_yprevious>, Set_Real<&C::i_yprevious>},
    {"xstart", Get_Real<&C::i_xstart>, Set_Real<&C::i_xstart>},
    {"ystart", Get_Real<&C::i_ystart>, Set_Real<&C::i_ystart>},
    {"hspeed", Get_Real<&C::i_hspeed>, Set_Through<&C::ChangeHspeed>},
    {"vspeed", Get_Real<&C::i_vspeed>, Set_Through<&C::ChangeVspeed>},
    {"direction", Get_Real<&C::i_direction>, Set_Through<&C::ChangeDirection>},
    {"speed", Get_Real<&C::i_speed>, Set_Through<&C::ChangeSpeed>},
    {"friction", Get_Real<&C::i_friction>, Set_Real<&C::i_friction>},
    {"gravity", Get_Real<&C::i_gravity>, Set_Real<&C::i_gravity>},
    {"gravity_direction", Get_Real<&C::i_gravitydir>, Set_Real<&C::i_gravitydir>},
    {"object_index", Get_Int<int32_t, &C::i_objectindex>, nullptr},
    {"id", Get_Int<int32_t, &C::i_id>, nullptr},
    {"alarm", Get_Alarm, Set_Alarm},
    {"solid", Get_Bool<&C::i_solid>, Set_Bool<&C::i_solid>},
    {"visible", Get_Bool<&C::i_visible>, Set_Bool<&C::i_visible>},
    {"persistent", Get_Bool<&C::i_persistent>, Set_Bool<&C::i_persistent>},
    {"depth", Get_Real<&C::i_depth>, Set_Real<&C::i_depth>},
    {"bbox_left", Get_Box<&TRect::left>, nullptr},
    {"bbox_right", Get_Box<&TRect::right>, nullptr},
    {"bbox_top", Get_Box<&TRect::top>, nullptr},
    {"bbox_bottom", Get_Box<&TRect::bottom>, nullptr},
    {"sprite_index", Get_Int<int32_t, &C::i_spriteindex>, Set_IntThrough<&C::ChangeSpriteIndex>},
    {"image_index", Get_Real<&C::i_imageindex>, Set_Real<&C::i_imageindex>},
    {"image_single", Get_ImageSingle, Set_ImageSingle},
    {"image_number", Get_ImageNumber, nullptr},
    {"sprite_width", Get_SpriteMeasure<ESpriteMeasure::Width>, nullptr},
    {"sprite_height", Get_SpriteMeasure<ESpriteMeasure::Height>, nullptr},
    {"sprite_xoffset", Get_SpriteMeasure<ESpriteMeasure::XOffset>, nullptr},
    {"sprite_yoffset", Get_SpriteMeasure<ESpriteMeasure::YOffset>, nullptr},
    {"image_xscale", Get_Real<&C::i_imagescalex>, Set_Through<&C::ChangeImageScaleX>},
    {"image_yscale", Get_Real<&C::i_imagescaley>, Set_Through<&C::ChangeImageScaleY>},
    {"image_angle", Get_Real<&C::i_imageangle>, Set_Through<&C::ChangeImageAngle>},
    {"image_alpha", Get_Real<&C::i_imagealpha>, Set_Real<&C::i_imagealpha>},
    {"image_blend", Get_Int<uint32_t, &C::i_imageblend>, Set_Int<uint32_t, &C::i_imageblend>},
    {"image_speed", Get_Real<&C::i_imagespeed>, Set_Real<&C::i_imagespeed>},
    {"mask_index", Get_Int<int32_t, &C::i_maskindex>, Set_IntThrough<&C::ChangeMaskIndex>},
    {"path_index", Get_Int<decltype(C::i_pathindex), &C::i_pathindex>, nullptr},
    {"path_position", Get_Real<&C::i_pathposition>, Set_Through<&C::ChangePathPosition>},
    {"path_positionprevious", Get_Real<&C::i_pathpositionprevious>, Set_Through<&C::ChangePathPositionPrevious>},
    {"path_speed", Get_Real<&C::i_pathspeed>, Set_Through<&C::ChangePathSpeed>},
    {"path_scale", Get_Real<&C::i_pathscale>, Set_Real<&C::i_pathscale>},
    {"path_orientation", Get_Real<&C::i_pathorientation>, Set_Real<&C::i_pathorientation>},
    {"path_endaction", Get_Int<int32_t, &C::i_pathend>, Set_Int<int32_t, &C::i_pathend>},
    {"timeline_index", Get_Int<int32_t, &C::i_timelineindex>, Set_Int<int32_t, &C::i_timelineindex>},
    {"timeline_position", Get_Real<&C::i_timelineposition>, Set_Real<&C::i_timelineposition>},
    {"timeline_speed", Get_Real<&C::i_timelinespeed>, Set_Real<&C::i_timelinespeed>},
    {"timeline_running", Get_Bool<&C::i_timelinerunning>, Set_Bool<&C::i_timelinerunning>},
    {"timeline_loop", Get_Bool<&C::i_timelineloop>, Set_Bool<&C::i_timelineloop>},
}};

}  // namespace

// Must run on an empty table, since an entry's id is its position in the list: x is 0, y is 1 and
// alarm is 15. The fixed size of 51 rejects a surplus entry when compiling, but a missing one
// would leave an empty record with a null name at the end.
void BuiltinVariable_RegisterInstanceVars() { BuiltinVariable_RegisterGroup(kInstanceVariables); }
