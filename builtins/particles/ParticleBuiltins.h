#pragma once
// The particle and effect built-ins: types,
// systems and their particles, emitters, attractors, destroyers, deflectors, changers
// and the effects, each forwarding to the particle engine.
#include <cstdint>

#include "core/Value.h"
#include "graphics/Effects.h"

// Registers the area and hands the engine the program's random source.
[[nodiscard]] bool Builtins_RegisterParticles();

// What an effect reads of the room in play (nothing but the frame rate without one).
REffectRoom Particles_EffectRoom();

// Arguments that name a type, a system or a component, or count particles: rounded,
// halves to even, and kept within 32 bits without wrapping, so that a huge index never
// lands on a real slot and a huge count is only large.
int32_t Particles_IndexArg(const RValue& v);
int32_t Particles_CountArg(const RValue& v);
