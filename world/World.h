#pragma once
// The world model as a whole: objects with their events, rooms with their instances and
// tiles, paths, time lines, triggers and included files.

// Frees every world resource list and clears the event and error state (for tests and
// restarts of the runner). Included files are forgotten, not removed.
void World_Reset();
