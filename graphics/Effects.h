#pragma once
// The twelve ready-made effects (explosion, ring, ellipse, firework, smoke, rising
// smoke, star, spark, flare, cloud, rain, snow) in three sizes, built from the particle
// engine: two systems of their own (below everything and above everything) and 35
// reserved types whose settings are set again, for the current speed, at every call.
#include <array>
#include <cstdint>

constexpr int32_t kEffectTypeCount = 35;
constexpr double kEffectDepthBelow = 100000;
constexpr double kEffectDepthAbove = -100000;

// The system indices (-1 until the first effect) and the reserved types, in one object;
// Effect_Reset assigns a fresh one.
struct REffectState {
    int32_t Effect_SystemBelow = -1;
    int32_t Effect_SystemAbove = -1;
    std::array<int32_t, kEffectTypeCount> Effect_Types = [] {
        std::array<int32_t, kEffectTypeCount> none;
        none.fill(-1);
        return none;
    }();
    bool Effect_TypesCreated = false;
};
inline REffectState g_effects;
inline int32_t& Effect_SystemBelow = g_effects.Effect_SystemBelow;
inline int32_t& Effect_SystemAbove = g_effects.Effect_SystemAbove;
inline std::array<int32_t, kEffectTypeCount>& Effect_Types = g_effects.Effect_Types;
inline bool& Effect_TypesCreated = g_effects.Effect_TypesCreated;

// What an effect reads of the running game: the room's speed (steps a second) and
// size, and the measured frame rate.
struct REffectRoom {
    int32_t speed = 30;
    int32_t fps = 30;
    double width = 0;
    double height = 0;
};

// The factor that makes effects last the same real time at any room speed.
double Effect_Time_Factor(int32_t roomSpeed, int32_t fps);

// Makes the systems and types when needed, then, for a kind 0 .. 11, sets its types
// for the size (0 small, 2 large, anything else medium) and creates its particles.
void Effect_Create(bool below, int32_t kind, int32_t size, int32_t color, double x, double y, const REffectRoom& room);
// Removes every particle of both effect systems (those that exist).
void Effect_Clear();
// Back to no effect systems and no reserved types (the engine's reset frees them).
void Effect_Reset();
