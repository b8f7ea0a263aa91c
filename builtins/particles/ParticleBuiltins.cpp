/*
 * Turns game code's particle and effect calls into calls on the particle engine, converting the
 * arguments and, where there is an answer, writing it to r as a real. No particle state is kept
 * here: a create handler answers with a number that game code passes back in later calls, and a
 * component such as an emitter is named by two numbers, its system and then itself. Numbers that
 * name or count things go through the two exported converters, the rest mostly through the general
 * Arg_ helpers. Effects also carry a snapshot of the current room. Registration gives the engine
 * its random source before the handlers are registered.
 */
#include "builtins/particles/ParticleBuiltins.h"

#include <algorithm>
#include <iterator>

#include "builtins/BuiltinKit.h"
#include "builtins/Random.h"
#include "builtins/Registration.h"
#include "core/Numeric.h"
#include "graphics/Particles.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

int32_t I(const RValue& v) { return Particles_IndexArg(v); }
int32_t N(const RValue& v) { return Particles_CountArg(v); }

// ---- Types ----
BUILTIN_ROUTINE(F_TypeCreate) { Value_SetReal(r, Particle_Type_Create()); }
BUILTIN_ROUTINE(F_TypeDestroy) { Particle_Type_Destroy(I(a[0])); }
// An index too large for 32 bits is asked about as -1, so it cannot be mistaken for a small index
// that does exist.
BUILTIN_ROUTINE(F_TypeExists) { Value_SetReal(r, Particle_Type_Exists(I(a[0])) ? 1 : 0); }
BUILTIN_ROUTINE(F_TypeClear) { Particle_Type_Clear(I(a[0])); }
BUILTIN_ROUTINE(F_TypeShape) { Particle_Type_Shape(I(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(F_TypeSprite)
{
    Particle_Type_Sprite(I(a[0]), Arg_Int(a[1]), Arg_Flag(a[2]), Arg_Flag(a[3]), Arg_Flag(a[4]));
}
BUILTIN_ROUTINE(F_TypeSize)
{
    Particle_Type_Size(I(a[0]), Arg_Real(a[1]), Arg_Real(a[2]), Arg_Real(a[3]), Arg_Real(a[4]));
}
BUILTIN_ROUTINE(F_TypeScale) { Particle_Type_Scale(I(a[0]), Arg_Real(a[1]), Arg_Real(a[2])); }
// Both life values are amounts, so 3000000000 reaches the engine as 2147483647 and not as a
// wrapped negative number.
BUILTIN_ROUTINE(F_TypeLife) { Particle_Type_Life(I(a[0]), N(a[1]), N(a[2])); }
// The amount comes before the type it applies to, hence N and then I. N does not cut off negative
// numbers: -5 arrives as -5, and its meaning is left to the engine. F_TypeDeath reads its
// arguments the same way.
BUILTIN_ROUTINE(F_TypeStep) { Particle_Type_Step(I(a[0]), N(a[1]), I(a[2])); }
BUILTIN_ROUTINE(F_TypeDeath) { Particle_Type_Death(I(a[0]), N(a[1]), I(a[2])); }
BUILTIN_ROUTINE(F_TypeSpeed)
{
    Particle_Type_Speed(I(a[0]), Arg_Real(a[1]), Arg_Real(a[2]), Arg_Real(a[3]), Arg_Real(a[4]));
}
BUILTIN_ROUTINE(F_TypeDirection)
{
    Particle_Type_Direction(I(a[0]), Arg_Real(a[1]), Arg_Real(a[2]), Arg_Real(a[3]), Arg_Real(a[4]));
}
// Takes the same four reals as F_TypeDirection, followed by one flag.
BUILTIN_ROUTINE(F_TypeOrientation)
{
    Particle_Type_Orientation(I(a[0]), Arg_Real(a[1]), Arg_Real(a[2]), Arg_Real(a[3]), Arg_Real(a[4]), Arg_Flag(a[5]));
}
BUILTIN_ROUTINE(F_TypeGravity) { Particle_Type_Gravity(I(a[0]), Arg_Real(a[1]), Arg_Real(a[2])); }
BUILTIN_ROUTINE(F_TypeColorMix) { Particle_Type_Color_Mix(I(a[0]), Arg_Int(a[1]), Arg_Int(a[2])); }
// The six whole numbers go on in the order given, with no limit to a colour range here;
// F_TypeColorHsv does the same.
BUILTIN_ROUTINE(F_TypeColorRgb)
{
    Particle_Type_Color_Rgb(I(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), Arg_Int(a[5]),
                            Arg_Int(a[6]));
}
BUILTIN_ROUTINE(F_TypeColorHsv)
{
    Particle_Type_Color_Hsv(I(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4]), Arg_Int(a[5]),
                            Arg_Int(a[6]));
}
BUILTIN_ROUTINE(F_TypeColor1) { Particle_Type_Color1(I(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(F_TypeColor2) { Particle_Type_Color2(I(a[0]), Arg_Int(a[1]), Arg_Int(a[2])); }
// Serves two ids, part_type_color3 and part_type_color, so a change here alters both built-ins.
BUILTIN_ROUTINE(F_TypeColor3) { Particle_Type_Color3(I(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3])); }
BUILTIN_ROUTINE(F_TypeAlpha1) { Particle_Type_Alpha1(I(a[0]), Arg_Real(a[1])); }
BUILTIN_ROUTINE(F_TypeAlpha2) { Particle_Type_Alpha2(I(a[0]), Arg_Real(a[1]), Arg_Real(a[2])); }
// Also answers for part_type_alpha, in the same way as F_TypeColor3 does for part_type_color.
BUILTIN_ROUTINE(F_TypeAlpha3) { Particle_Type_Alpha3(I(a[0]), Arg_Real(a[1]), Arg_Real(a[2]), Arg_Real(a[3])); }
BUILTIN_ROUTINE(F_TypeBlend) { Particle_Type_Blend(I(a[0]), Arg_Flag(a[1])); }

// ---- Systems and particles ----
BUILTIN_ROUTINE(F_SystemCreate) { Value_SetReal(r, Particle_System_Create()); }
BUILTIN_ROUTINE(F_SystemDestroy) { Particle_System_Destroy(I(a[0])); }
BUILTIN_ROUTINE(F_SystemExists) { Value_SetReal(r, Particle_System_Exists(I(a[0])) ? 1 : 0); }
BUILTIN_ROUTINE(F_SystemClear) { Particle_System_Clear(I(a[0])); }
BUILTIN_ROUTINE(F_SystemDrawOrder) { Particle_System_Draw_Order(I(a[0]), Arg_Flag(a[1])); }
// The depth is handed on as a real, unlike the whole numbers used for shapes and colours, so this
// handler does not round it.
BUILTIN_ROUTINE(F_SystemDepth) { Particle_System_Depth(I(a[0]), Arg_Real(a[1])); }
BUILTIN_ROUTINE(F_SystemPosition) { Particle_System_Position(I(a[0]), Arg_Real(a[1]), Arg_Real(a[2])); }
BUILTIN_ROUTINE(F_SystemAutoUpdate) { Particle_System_Automatic_Update(I(a[0]), Arg_Flag(a[1])); }
BUILTIN_ROUTINE(F_SystemAutoDraw) { Particle_System_Automatic_Draw(I(a[0]), Arg_Flag(a[1])); }
// Neither this handler nor F_SystemDrawit looks at the automatic switches set above; the call goes
// to the engine whether they are on or off.
BUILTIN_ROUTINE(F_SystemUpdate) { Particle_System_Update(I(a[0])); }
BUILTIN_ROUTINE(F_SystemDrawit) { Particle_System_Draw(I(a[0])); }
BUILTIN_ROUTINE(F_ParticlesCreate)
{
    // The engine takes the position last, while game code gives it right after the system. A call
    // with (0, 100, 50, 2, 10) becomes (0, 2, 10, 100, 50): system 0, type 2, ten particles at
    // 100, 50.
    Particle_Particles_Create(I(a[0]), I(a[3]), N(a[4]), Arg_Real(a[1]), Arg_Real(a[2]));
}
BUILTIN_ROUTINE(F_ParticlesCreateColor)
{
    // Reordered like F_ParticlesCreate, but the colour sits between type and count, which moves
    // the count to a[5]: (0, 100, 50, 2, 255, 10) becomes (0, 2, 255, 10, 100, 50).
    Particle_Particles_Create_Color(I(a[0]), I(a[3]), Arg_Int(a[4]), N(a[5]), Arg_Real(a[1]), Arg_Real(a[2]));
}
BUILTIN_ROUTINE(F_ParticlesClear) { Particle_Particles_Clear(I(a[0])); }
BUILTIN_ROUTINE(F_ParticlesCount) { Value_SetReal(r, Particle_Particles_Count(I(a[0]))); }

// ---- Emitters ----
BUILTIN_ROUTINE(F_EmitterCreate) { Value_SetReal(r, Particle_Emitter_Create(I(a[0]))); }
// The system comes first and the emitter second. The handlers for the other components keep this
// order, and both numbers are converted separately, so one of them can become -1 while the other
// stays valid.
BUILTIN_ROUTINE(F_EmitterDestroy) { Particle_Emitter_Destroy(I(a[0]), I(a[1])); }
BUILTIN_ROUTINE(F_EmitterDestroyAll) { Particle_Emitter_Destroy_All(I(a[0])); }
BUILTIN_ROUTINE(F_EmitterExists) { Value_SetReal(r, Particle_Emitter_Exists(I(a[0]), I(a[1])) ? 1 : 0); }
BUILTIN_ROUTINE(F_EmitterClear) { Particle_Emitter_Clear(I(a[0]), I(a[1])); }
BUILTIN_ROUTINE(F_EmitterRegion)
{
    Particle_Emitter_Region(I(a[0]), I(a[1]), Arg_Real(a[2]), Arg_Real(a[3]), Arg_Real(a[4]), Arg_Real(a[5]),
                            Arg_Int(a[6]), Arg_Int(a[7]));
}
// System, emitter and type are names and only the last argument is an amount. F_EmitterStream
// takes the same four and differs only in the engine function.
BUILTIN_ROUTINE(F_EmitterBurst) { Particle_Emitter_Burst(I(a[0]), I(a[1]), I(a[2]), N(a[3])); }
BUILTIN_ROUTINE(F_EmitterStream) { Particle_Emitter_Stream(I(a[0]), I(a[1]), I(a[2]), N(a[3])); }

// ---- Attractors ----
BUILTIN_ROUTINE(F_AttractorCreate) { Value_SetReal(r, Particle_Attractor_Create(I(a[0]))); }
BUILTIN_ROUTINE(F_AttractorDestroy) { Particle_Attractor_Destroy(I(a[0]), I(a[1])); }
BUILTIN_ROUTINE(F_AttractorDestroyAll) { Particle_Attractor_Destroy_All(I(a[0])); }
BUILTIN_ROUTINE(F_AttractorExists) { Value_SetReal(r, Particle_Attractor_Exists(I(a[0]), I(a[1])) ? 1 : 0); }
BUILTIN_ROUTINE(F_AttractorClear) { Particle_Attractor_Clear(I(a[0]), I(a[1])); }
BUILTIN_ROUTINE(F_AttractorPosition) { Particle_Attractor_Position(I(a[0]), I(a[1]), Arg_Real(a[2]), Arg_Real(a[3])); }
BUILTIN_ROUTINE(F_AttractorForce)
{
    Particle_Attractor_Force(I(a[0]), I(a[1]), Arg_Real(a[2]), Arg_Real(a[3]), Arg_Int(a[4]), Arg_Flag(a[5]));
}

// ---- Destroyers ----
BUILTIN_ROUTINE(F_DestroyerCreate) { Value_SetReal(r, Particle_Destroyer_Create(I(a[0]))); }
BUILTIN_ROUTINE(F_DestroyerDestroy) { Particle_Destroyer_Destroy(I(a[0]), I(a[1])); }
BUILTIN_ROUTINE(F_DestroyerDestroyAll) { Particle_Destroyer_Destroy_All(I(a[0])); }
BUILTIN_ROUTINE(F_DestroyerExists) { Value_SetReal(r, Particle_Destroyer_Exists(I(a[0]), I(a[1])) ? 1 : 0); }
BUILTIN_ROUTINE(F_DestroyerClear) { Particle_Destroyer_Clear(I(a[0]), I(a[1])); }
// One whole number follows the four reals here and in F_ChangerRegion; the emitter's region takes
// two and the deflector's none.
BUILTIN_ROUTINE(F_DestroyerRegion)
{
    Particle_Destroyer_Region(I(a[0]), I(a[1]), Arg_Real(a[2]), Arg_Real(a[3]), Arg_Real(a[4]), Arg_Real(a[5]),
                              Arg_Int(a[6]));
}

// ---- Deflectors ----
BUILTIN_ROUTINE(F_DeflectorCreate) { Value_SetReal(r, Particle_Deflector_Create(I(a[0]))); }
BUILTIN_ROUTINE(F_DeflectorDestroy) { Particle_Deflector_Destroy(I(a[0]), I(a[1])); }
BUILTIN_ROUTINE(F_DeflectorDestroyAll) { Particle_Deflector_Destroy_All(I(a[0])); }
BUILTIN_ROUTINE(F_DeflectorExists) { Value_SetReal(r, Particle_Deflector_Exists(I(a[0]), I(a[1])) ? 1 : 0); }
BUILTIN_ROUTINE(F_DeflectorClear) { Particle_Deflector_Clear(I(a[0]), I(a[1])); }
BUILTIN_ROUTINE(F_DeflectorRegion)
{
    Particle_Deflector_Region(I(a[0]), I(a[1]), Arg_Real(a[2]), Arg_Real(a[3]), Arg_Real(a[4]), Arg_Real(a[5]));
}
BUILTIN_ROUTINE(F_DeflectorKind) { Particle_Deflector_Kind(I(a[0]), I(a[1]), Arg_Int(a[2])); }
BUILTIN_ROUTINE(F_DeflectorFriction) { Particle_Deflector_Friction(I(a[0]), I(a[1]), Arg_Real(a[2])); }

// ---- Changers ----
BUILTIN_ROUTINE(F_ChangerCreate) { Value_SetReal(r, Particle_Changer_Create(I(a[0]))); }
BUILTIN_ROUTINE(F_ChangerDestroy) { Particle_Changer_Destroy(I(a[0]), I(a[1])); }
BUILTIN_ROUTINE(F_ChangerDestroyAll) { Particle_Changer_Destroy_All(I(a[0])); }
BUILTIN_ROUTINE(F_ChangerExists) { Value_SetReal(r, Particle_Changer_Exists(I(a[0]), I(a[1])) ? 1 : 0); }
BUILTIN_ROUTINE(F_ChangerClear) { Particle_Changer_Clear(I(a[0]), I(a[1])); }
BUILTIN_ROUTINE(F_ChangerRegion)
{
    Particle_Changer_Region(I(a[0]), I(a[1]), Arg_Real(a[2]), Arg_Real(a[3]), Arg_Real(a[4]), Arg_Real(a[5]),
                            Arg_Int(a[6]));
}
BUILTIN_ROUTINE(F_ChangerKind) { Particle_Changer_Kind(I(a[0]), I(a[1]), Arg_Int(a[2])); }
BUILTIN_ROUTINE(F_ChangerTypes) { Particle_Changer_Types(I(a[0]), I(a[1]), I(a[2]), I(a[3])); }

// ---- Effects ----
BUILTIN_ROUTINE(F_EffectCreateBelow)
{
    // The leading true means below; F_EffectCreateAbove passes false and is otherwise the same.
    // The position moves behind the two whole numbers: (1, 100, 50, 2, 255) becomes (true, 1, 2,
    // 255, 100, 50, room). The room data is read anew on every call, so it follows room changes.
    Effect_Create(true, Arg_Int(a[0]), Arg_Int(a[3]), Arg_Int(a[4]), Arg_Real(a[1]), Arg_Real(a[2]),
                  Particles_EffectRoom());
}
BUILTIN_ROUTINE(F_EffectCreateAbove)
{
    Effect_Create(false, Arg_Int(a[0]), Arg_Int(a[3]), Arg_Int(a[4]), Arg_Real(a[1]), Arg_Real(a[2]),
                  Particles_EffectRoom());
}
BUILTIN_ROUTINE(F_EffectClear) { Effect_Clear(); }

// Two handlers appear twice, under a numbered and an unnumbered name. As the handlers share one
// signature, the compiler does not notice a row that pairs an id with the wrong one.
constexpr RBuiltinHandler kParticleHandlers[] = {
    {BI::part_type_create, F_TypeCreate},
    {BI::part_type_destroy, F_TypeDestroy},
    {BI::part_type_exists, F_TypeExists},
    {BI::part_type_clear, F_TypeClear},
    {BI::part_type_shape, F_TypeShape},
    {BI::part_type_sprite, F_TypeSprite},
    {BI::part_type_size, F_TypeSize},
    {BI::part_type_scale, F_TypeScale},
    {BI::part_type_life, F_TypeLife},
    {BI::part_type_step, F_TypeStep},
    {BI::part_type_death, F_TypeDeath},
    {BI::part_type_speed, F_TypeSpeed},
    {BI::part_type_direction, F_TypeDirection},
    {BI::part_type_orientation, F_TypeOrientation},
    {BI::part_type_gravity, F_TypeGravity},
    {BI::part_type_color_mix, F_TypeColorMix},
    {BI::part_type_color_rgb, F_TypeColorRgb},
    {BI::part_type_color_hsv, F_TypeColorHsv},
    {BI::part_type_color1, F_TypeColor1},
    {BI::part_type_color2, F_TypeColor2},
    {BI::part_type_color3, F_TypeColor3},
    {BI::part_type_color, F_TypeColor3},
    {BI::part_type_alpha1, F_TypeAlpha1},
    {BI::part_type_alpha2, F_TypeAlpha2},
    {BI::part_type_alpha3, F_TypeAlpha3},
    {BI::part_type_alpha, F_TypeAlpha3},
    {BI::part_type_blend, F_TypeBlend},
    {BI::part_system_create, F_SystemCreate},
    {BI::part_system_destroy, F_SystemDestroy},
    {BI::part_system_exists, F_SystemExists},
    {BI::part_system_clear, F_SystemClear},
    {BI::part_system_draw_order, F_SystemDrawOrder},
    {BI::part_system_depth, F_SystemDepth},
    {BI::part_system_position, F_SystemPosition},
    {BI::part_system_automatic_update, F_SystemAutoUpdate},
    {BI::part_system_automatic_draw, F_SystemAutoDraw},
    {BI::part_system_update, F_SystemUpdate},
    {BI::part_system_drawit, F_SystemDrawit},
    {BI::part_particles_create, F_ParticlesCreate},
    {BI::part_particles_create_color, F_ParticlesCreateColor},
    {BI::part_particles_clear, F_ParticlesClear},
    {BI::part_particles_count, F_ParticlesCount},
    {BI::part_emitter_create, F_EmitterCreate},
    {BI::part_emitter_destroy, F_EmitterDestroy},
    {BI::part_emitter_destroy_all, F_EmitterDestroyAll},
    {BI::part_emitter_exists, F_EmitterExists},
    {BI::part_emitter_clear, F_EmitterClear},
    {BI::part_emitter_region, F_EmitterRegion},
    {BI::part_emitter_burst, F_EmitterBurst},
    {BI::part_emitter_stream, F_EmitterStream},
    {BI::part_attractor_create, F_AttractorCreate},
    {BI::part_attractor_destroy, F_AttractorDestroy},
    {BI::part_attractor_destroy_all, F_AttractorDestroyAll},
    {BI::part_attractor_exists, F_AttractorExists},
    {BI::part_attractor_clear, F_AttractorClear},
    {BI::part_attractor_position, F_AttractorPosition},
    {BI::part_attractor_force, F_AttractorForce},
    {BI::part_destroyer_create, F_DestroyerCreate},
    {BI::part_destroyer_destroy, F_DestroyerDestroy},
    {BI::part_destroyer_destroy_all, F_DestroyerDestroyAll},
    {BI::part_destroyer_exists, F_DestroyerExists},
    {BI::part_destroyer_clear, F_DestroyerClear},
    {BI::part_destroyer_region, F_DestroyerRegion},
    {BI::part_deflector_create, F_DeflectorCreate},
    {BI::part_deflector_destroy, F_DeflectorDestroy},
    {BI::part_deflector_destroy_all, F_DeflectorDestroyAll},
    {BI::part_deflector_exists, F_DeflectorExists},
    {BI::part_deflector_clear, F_DeflectorClear},
    {BI::part_deflector_region, F_DeflectorRegion},
    {BI::part_deflector_kind, F_DeflectorKind},
    {BI::part_deflector_friction, F_DeflectorFriction},
    {BI::part_changer_create, F_ChangerCreate},
    {BI::part_changer_destroy, F_ChangerDestroy},
    {BI::part_changer_destroy_all, F_ChangerDestroyAll},
    {BI::part_changer_exists, F_ChangerExists},
    {BI::part_changer_clear, F_ChangerClear},
    {BI::part_changer_region, F_ChangerRegion},
    {BI::part_changer_kind, F_ChangerKind},
    {BI::part_changer_types, F_ChangerTypes},
    {BI::effect_create_below, F_EffectCreateBelow},
    {BI::effect_create_above, F_EffectCreateAbove},
    {BI::effect_clear, F_EffectClear},
};

}  // namespace

int32_t Particles_IndexArg(const RValue& v)
{
    // The range is tested on the 64-bit value before narrowing. Without that, 4294967297 would
    // wrap to 1 and name a real slot; here it gives -1. Halves go to the even neighbour, so 2.5
    // gives 2 and 3.5 gives 4. Only the numeric field is read, whatever kind the value has.
    const int64_t i = Real_Round(v.val);
    return i < INT32_MIN || i > INT32_MAX ? -1 : static_cast<int32_t>(i);
}

int32_t Particles_CountArg(const RValue& v)
{
    // Limits instead of refusing: 3000000000 gives 2147483647 and -3000000000 gives -2147483648.
    // The explicit int64_t is needed because the limits are plain ints and std::clamp wants a
    // single type for its three arguments.
    return static_cast<int32_t>(std::clamp<int64_t>(Real_Round(v.val), INT32_MIN, INT32_MAX));
}

REffectRoom Particles_EffectRoom()
{
    REffectRoom room;
    room.fps = Run_Fps;
    // Without a current room only fps has been set, and speed, width and height stay as the
    // declaration of room left them. The fields are copied out, so the result holds no pointer to
    // the live room.
    if (const CRoom* live = Run_CurrentRoom) {
        room.speed = live->r_speed;
        room.width = live->r_width;
        room.height = live->r_height;
    }
    return room;
}

bool Builtins_RegisterParticles()
{
    // Done before registering, so the engine has its random functions by the time a handler can be
    // called. It takes effect even if the registration then returns false.
    Particle_SetRandomSource({Random_Real, Random_Below});
    return Builtins_RegisterArea(BuiltinArea::Particles, {kParticleHandlers});
}
