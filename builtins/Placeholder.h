#pragma once
// Stand-ins for built-ins whose area is not in this runner yet. Each keeps its name and
// argument count, so games compile and every id stays where it belongs; calling one
// reports a non-fatal error naming the function and gives real 0.
#include <cstdint>
#include <string>

#include "script/Function.h"

// The stand-in handler for function id `id` (0 .. catalogue count - 1); nullptr outside.
TRoutine Placeholder_Routine(int32_t id);

// Registers the catalogue's entry for the next free id with its stand-in.
void Placeholder_RegisterNext();

// True when the function with this id is a stand-in.
[[nodiscard]] bool Placeholder_Is(int32_t id);

// The error text a stand-in reports.
std::string Placeholder_Message(const std::string& name);
