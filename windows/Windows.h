#pragma once
// The runner's own windows as a whole.

// What the windows keep back to the start of the program: the game information, the
// message box and its settings, the high-score settings; shown windows are closed.
void Windows_ResetAll();
