/*
 * Steps a 32-bit linear congruential generator whose whole state is one seed, so any draw shifts
 * all later ones.
 */
#include "builtins/Random.h"

#include "builtins/BuiltinsState.h"
#include "platform/Clock.h"

namespace {

// An alias, not a copy: writing g_builtins.randomSeed directly also moves the sequence.
uint32_t& g_seed = g_builtins.randomSeed;

uint32_t Random_Step()
{
    g_seed = g_seed * 134775813u + 1u;  // unsigned arithmetic wraps modulo 2^32
    return g_seed;
}

}  // namespace

void Random_SetSeed(uint32_t seed) { g_seed = seed; }

uint32_t Random_GetSeed() { return g_seed; }

int32_t Random_Below(int32_t n)
{
    // Scales without division: seed 2147483648 with n = 10 gives 5.
    uint64_t product = static_cast<uint64_t>(Random_Step()) * static_cast<uint32_t>(n);
    return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}

double Random_Real() { return static_cast<double>(Random_Step()) * (1.0 / 4294967296.0); }

void Random_Randomize()
{
    g_seed = static_cast<uint32_t>(static_cast<uint64_t>(platform::Clock_Microseconds()));
}
