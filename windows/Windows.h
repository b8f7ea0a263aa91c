#pragma once
// The runner's own windows as a whole.

// What the windows keep back to the start of the program: the game information.
void Windows_ResetAll();
