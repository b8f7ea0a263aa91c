#pragma once
// The data-structure built-ins: stacks, queues, lists, maps, priority queues and grids
// that game code keeps by integer handle, one handle table per kind.
#include <cstdint>

// Registers the ds_* built-ins at their ids.
[[nodiscard]] bool Builtins_RegisterDataStructures();

// Frees every container, empties the handle tables and restores the precision.
// The game never does this (containers outlive restarts); tests start clean with it.
void DS_ResetAll();
