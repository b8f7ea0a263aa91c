#pragma once
// The action area: the built-ins the drag-and-drop actions of objects and time lines
// call (game code may call them too). Each group of actions lives in its own file and
// hands its handlers over by name; the registrar puts every action name at its id,
// with a stand-in for the actions this runner does not play yet.
#include <array>
#include <cstdint>
#include <string>

#include "builtins/BuiltinsState.h"
#include "builtins/Registration.h"
#include "core/Value.h"

// Registers the area's built-ins at their ids.
[[nodiscard]] bool Builtins_RegisterActions();

// The handlers of each group, found by name when the area registers.
extern const RBuiltinHandler kActionMotionHandlers[];
extern const int32_t kActionMotionHandlerCount;
extern const RBuiltinHandler kActionInstanceHandlers[];
extern const int32_t kActionInstanceHandlerCount;
extern const RBuiltinHandler kActionQuestionHandlers[];
extern const int32_t kActionQuestionHandlerCount;
extern const RBuiltinHandler kActionScoreHandlers[];
extern const int32_t kActionScoreHandlerCount;
extern const RBuiltinHandler kActionDrawingHandlers[];
extern const int32_t kActionDrawingHandlerCount;
extern const RBuiltinHandler kActionGameHandlers[];
extern const int32_t kActionGameHandlerCount;
extern const RBuiltinHandler kActionTextHandlers[];
extern const int32_t kActionTextHandlerCount;
extern const RBuiltinHandler kActionScreenHandlers[];
extern const int32_t kActionScreenHandlerCount;
extern const RBuiltinHandler kActionSoundHandlers[];
extern const int32_t kActionSoundHandlerCount;
extern const RBuiltinHandler kActionParticleHandlers[];
extern const int32_t kActionParticleHandlerCount;

// The particle actions' own system and the type and emitter indices behind their
// sixteen slots each (-1 none), and their reset to none.
inline int32_t& Action_ParticleSystem = g_builtins.Action_ParticleSystem;
inline std::array<int32_t, kActionParticleSlots>& Action_ParticleTypes = g_builtins.Action_ParticleTypes;
inline std::array<int32_t, kActionParticleSlots>& Action_ParticleEmitters = g_builtins.Action_ParticleEmitters;
void Action_ParticlesReset();
extern const RBuiltinHandler kActionMessageHandlers[];
extern const int32_t kActionMessageHandlerCount;
extern const RBuiltinHandler kActionSplashHandlers[];
extern const int32_t kActionSplashHandlerCount;

// The text of a value as the variable-drawing action shows it: a text as it is, a
// whole real as an integer, any other real with two decimals.
std::string Action_ValueText(const RValue& value);
