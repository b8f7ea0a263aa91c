#pragma once
// The world model as a whole: objects with their events, rooms with their instances and
// tiles, paths, time lines, triggers and included files.

// Frees every world resource list and clears the event and error state (for tests and
// restarts of the runner). Included files are forgotten, not removed.
void World_Reset();
// The whole world back to the start of the program: the resource lists, the event
// lists, the run state, the input state, motion planning and the loop's clock.
void World_ResetAll();
