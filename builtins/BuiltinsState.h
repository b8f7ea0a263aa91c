#pragma once
// The built-in functions' own state in one object: what Builtins_ResetAll gives a fresh
// one of, together with the data structures' tables (builtins/data_structures/containers/DsHandles.h) and the open
// files (builtins/files/FileBuiltins.h). Each area's header names its part by reference.
#include <array>
#include <cstdint>
#include <memory>

#include "graphics/Font.h"

constexpr int32_t kActionParticleSlots = 16;
constexpr double kDsDefaultPrecision = 1e-8;

struct RBuiltinsState {
    // The platform the game runs on, as game code sees it; 0 for this runner.
    int32_t Run_OsType = 0;
    int32_t Run_OsDevice = 0;

    // The particle actions' own system and the type and emitter indices behind their
    // sixteen slots each (-1 none).
    int32_t Action_ParticleSystem = -1;
    std::array<int32_t, kActionParticleSlots> Action_ParticleTypes = [] {
        std::array<int32_t, kActionParticleSlots> none;
        none.fill(-1);
        return none;
    }();
    std::array<int32_t, kActionParticleSlots> Action_ParticleEmitters = Action_ParticleTypes;

    // Two reals closer than this count as equal in every comparison of the data
    // structures.
    double DS_Precision = kDsDefaultPrecision;

    // The random generator's seed.
    uint32_t randomSeed = 0;

    // Text drawing: the default font (made on first use; its texture goes with the
    // device, so Text_Reset frees it in the runner's clean-up), the font set by game
    // code and the alignment.
    std::unique_ptr<CFont> textDefaultFont;
    int textFontIndex = -1;
    CFont* textFont = nullptr;
    int textHAlign = 0;
    int textVAlign = 0;
};
inline RBuiltinsState g_builtins;
