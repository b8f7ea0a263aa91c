#pragma once
// A stand-in for built-ins whose area is not registered. It keeps each entry's name and
// argument count, so every id stays where it belongs; calling it reports a non-fatal
// error and gives real 0.
#include <cstdint>
#include <string>

#include "script/Function.h"

// Registers the catalogue's entry for the next free id with the stand-in.
void Placeholder_RegisterNext();

// True when the function with this id is the stand-in.
[[nodiscard]] bool Placeholder_Is(int32_t id);

// The error text the stand-in reports.
std::string Placeholder_Message();
