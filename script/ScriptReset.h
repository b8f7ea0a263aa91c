#pragma once
// Every state of the language back to the start of a run of the program: the name
// tables, constants, globals, scripts, the argument block, the reporter, the world
// hooks and the extension caller. For tests and restarts of the runner.
void Script_ResetAll();
