#pragma once
// The data-structure built-ins: stacks, queues, lists, maps, priority queues and grids
// that game code keeps by integer handle, one handle table per kind.
#include <cstdint>

// Registers the 110 ds_* built-ins as one block, in their fixed order.
[[nodiscard]] bool Builtins_RegisterDataStructures();
constexpr int32_t kDsBuiltinCount = 110;

// Frees every container, empties the handle tables and restores the precision.
// The game never does this (containers outlive restarts); tests start clean with it.
void DS_ResetAll();
