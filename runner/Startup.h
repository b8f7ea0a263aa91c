#pragma once
// What every module sets up before the first window exists: the constant table, the
// name finders the compiler uses for resources and scripts, the built-in variable and
// function tables (each function's id is its place in the table), the random source
// and the hooks through which the language reaches the world and the error window.
// The tables are made afresh on every call, so tests that reset the language call it
// again.
void Startup_InitModules();
