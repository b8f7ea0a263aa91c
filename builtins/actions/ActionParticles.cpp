// The particle actions: one particle system of their own, sixteen type slots and
// sixteen emitter slots that map the small numbers the actions offer to real indices,
// and the effect action.
#include <array>

#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "builtins/particles/ParticleBuiltins.h"
#include "graphics/Effects.h"
#include "graphics/Particles.h"

namespace {

// A slot number outside 0 .. 15 names no slot; the action then does nothing.
bool SlotOf(const RValue& v, size_t& slot)
{
    const int32_t s = Particles_IndexArg(v);
    if (s < 0 || s >= kActionParticleSlots)
        return false;
    slot = size_t(s);
    return true;
}

int32_t EnsureSystem()
{
    if (Action_ParticleSystem == -1)
        Action_ParticleSystem = Particle_System_Create();
    return Action_ParticleSystem;
}

// The type of a slot, made (with the system) when the slot has none; -1 for a slot
// number outside the table.
int32_t EnsureType(const RValue& v)
{
    size_t slot = 0;
    if (!SlotOf(v, slot))
        return -1;
    EnsureSystem();
    if (Action_ParticleTypes[slot] == -1)
        Action_ParticleTypes[slot] = Particle_Type_Create();
    return Action_ParticleTypes[slot];
}

// The type a slot names as it stands, -1 when it names none.
int32_t TypeOfSlot(const RValue& v)
{
    size_t slot = 0;
    return SlotOf(v, slot) ? Action_ParticleTypes[slot] : -1;
}

BUILTIN_ROUTINE(Action_PartSystCreate)
{
    const int32_t ps = EnsureSystem();
    Particle_System_Clear(ps);
    Particle_System_Depth(ps, Arg_Int(a[0]));
    // The types and emitters the slots named are left as they are, only forgotten.
    Action_ParticleTypes.fill(-1);
    Action_ParticleEmitters.fill(-1);
}

BUILTIN_ROUTINE(Action_PartSystDestroy)
{
    if (Action_ParticleSystem == -1)
        return;
    Particle_System_Destroy(Action_ParticleSystem);
    Action_ParticleSystem = -1;
}

BUILTIN_ROUTINE(Action_PartSystClear)
{
    if (Action_ParticleSystem != -1)
        Particle_Particles_Clear(Action_ParticleSystem);
}

BUILTIN_ROUTINE(Action_PartTypeCreateOld)
{
    const int32_t t = EnsureType(a[0]);
    Particle_Type_Shape(t, Arg_Int(a[1]));
    Particle_Type_Size(t, a[2].val, a[3].val, 0, 0);
    Particle_Type_Color2(t, Arg_Int(a[4]), Arg_Int(a[5]));
}

BUILTIN_ROUTINE(Action_PartTypeCreate)
{
    const int32_t t = EnsureType(a[0]);
    Particle_Type_Shape(t, Arg_Int(a[1]));
    Particle_Type_Sprite(t, Arg_Int(a[2]), true, false, false);
    Particle_Type_Size(t, a[3].val, a[4].val, a[5].val, 0);
}

BUILTIN_ROUTINE(Action_PartTypeColor)
{
    const int32_t t = EnsureType(a[0]);
    if (Arg_Int(a[1]) == 0)
        Particle_Type_Color_Mix(t, Arg_Int(a[2]), Arg_Int(a[3]));
    else
        Particle_Type_Color2(t, Arg_Int(a[2]), Arg_Int(a[3]));
    Particle_Type_Alpha2(t, a[4].val, a[5].val);
}

BUILTIN_ROUTINE(Action_PartTypeLife)
{
    Particle_Type_Life(EnsureType(a[0]), Particles_CountArg(a[1]), Particles_CountArg(a[2]));
}

BUILTIN_ROUTINE(Action_PartTypeSpeed)
{
    const int32_t t = EnsureType(a[0]);
    Particle_Type_Speed(t, a[1].val, a[2].val, -a[5].val, 0);
    Particle_Type_Direction(t, a[3].val, a[4].val, 0, 0);
}

BUILTIN_ROUTINE(Action_PartTypeGravity) { Particle_Type_Gravity(EnsureType(a[0]), a[1].val, a[2].val); }

BUILTIN_ROUTINE(Action_PartTypeSecondary)
{
    const int32_t t = EnsureType(a[0]);
    Particle_Type_Step(t, Particles_CountArg(a[2]), TypeOfSlot(a[1]));
    Particle_Type_Death(t, Particles_CountArg(a[4]), TypeOfSlot(a[3]));
}

BUILTIN_ROUTINE(Action_PartEmitCreate)
{
    const int32_t ps = EnsureSystem();
    size_t slot = 0;
    if (!SlotOf(a[0], slot))
        return;
    if (Action_ParticleEmitters[slot] == -1)
        Action_ParticleEmitters[slot] = Particle_Emitter_Create(ps);
    Particle_Emitter_Region(ps, Action_ParticleEmitters[slot], a[2].val, a[3].val, a[4].val, a[5].val, Arg_Int(a[1]),
                            0);
}

BUILTIN_ROUTINE(Action_PartEmitDestroy)
{
    const int32_t ps = EnsureSystem();
    size_t slot = 0;
    // The slot keeps the number of the emitter it named.
    if (SlotOf(a[0], slot) && Action_ParticleEmitters[slot] != -1)
        Particle_Emitter_Destroy(ps, Action_ParticleEmitters[slot]);
}

// The emitter of a slot for a burst or a stream; -1 (reported) when the slot has none.
int32_t EmitterForUse(const RValue& v)
{
    size_t slot = 0;
    if (!SlotOf(v, slot) || Action_ParticleEmitters[slot] == -1) {
        Builtin_Report("The particle emitter must first be created.");
        return -1;
    }
    return Action_ParticleEmitters[slot];
}

BUILTIN_ROUTINE(Action_PartEmitBurst)
{
    const int32_t ps = EnsureSystem();
    const int32_t e = EmitterForUse(a[0]);
    if (e != -1)
        Particle_Emitter_Burst(ps, e, TypeOfSlot(a[1]), Particles_CountArg(a[2]));
}

BUILTIN_ROUTINE(Action_PartEmitStream)
{
    const int32_t ps = EnsureSystem();
    const int32_t e = EmitterForUse(a[0]);
    if (e != -1)
        Particle_Emitter_Stream(ps, e, TypeOfSlot(a[1]), Particles_CountArg(a[2]));
}

// The position is relative to the instance while the relative flag is on.
BUILTIN_ROUTINE(Action_Effect)
{
    Effect_Create(a[5].val < 0.5, Arg_Int(a[0]), Arg_Int(a[3]), Arg_Int(a[4]), Act_X(self, a[1].val),
                  Act_Y(self, a[2].val), Particles_EffectRoom());
}

}  // namespace

void Action_ParticlesReset()
{
    const RBuiltinsState fresh;
    Action_ParticleSystem = fresh.Action_ParticleSystem;
    Action_ParticleTypes = fresh.Action_ParticleTypes;
    Action_ParticleEmitters = fresh.Action_ParticleEmitters;
}

const RBuiltinHandler kActionParticleHandlers[] = {
    {BI::action_partsyst_create, Action_PartSystCreate},
    {BI::action_partsyst_destroy, Action_PartSystDestroy},
    {BI::action_partsyst_clear, Action_PartSystClear},
    {BI::action_parttype_create_old, Action_PartTypeCreateOld},
    {BI::action_parttype_create, Action_PartTypeCreate},
    {BI::action_parttype_color, Action_PartTypeColor},
    {BI::action_parttype_life, Action_PartTypeLife},
    {BI::action_parttype_speed, Action_PartTypeSpeed},
    {BI::action_parttype_gravity, Action_PartTypeGravity},
    {BI::action_parttype_secondary, Action_PartTypeSecondary},
    {BI::action_partemit_create, Action_PartEmitCreate},
    {BI::action_partemit_destroy, Action_PartEmitDestroy},
    {BI::action_partemit_burst, Action_PartEmitBurst},
    {BI::action_partemit_stream, Action_PartEmitStream},
    {BI::action_effect, Action_Effect},
};
const int32_t kActionParticleHandlerCount = sizeof(kActionParticleHandlers) / sizeof(kActionParticleHandlers[0]);
