#pragma once
// The program's one random source. Every random choice of the runner draws from it,
// so a game seeded the same way makes the same choices in the same order.
#include <cstdint>

// Each draw first steps the seed: seed = seed x 134775813 + 1 (mod 2^32).
void Random_SetSeed(uint32_t seed);
uint32_t Random_GetSeed();

// An integer below n: the high 32 bits of the unsigned 64-bit product seed x n.
// For n >= 1 it lies in 0 .. n - 1; n = 0 gives 0.
int32_t Random_Below(int32_t n);

// A real 0 <= r < 1: seed x 2^-32.
double Random_Real();

// New seed from the low 32 bits of the high-resolution clock.
void Random_Randomize();
