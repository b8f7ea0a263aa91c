#pragma once
// Optional components of our own (the web engine, the desktop toolkit, video decoding, MIDI
// synthesis) are shared modules loaded on first use, so that a game that uses none of them
// loads none of their libraries. A module is looked for beside the running program (a
// packed game copied anywhere carries its modules beside it), then in the build's module
// folder. The entry is an extern "C" function named after the module that takes the
// version of the calls between program and module, kModuleVersion, and answers null on
// any other.
#include <string>

// A module's entry: const void* bv_module_<name>(int version).
#define BV_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

namespace platform {

// Changed whenever a table of calls between the program and a module changes, so that a
// stale module is refused rather than called wrongly.
constexpr int kModuleVersion = 2;

// The table of calls of the module `name` (the file "bv_<name>.so", whose entry
// "bv_module_<name>" answers it), loaded the first time it is asked for; null when it
// cannot be loaded, with one line on standard error the first time. The answer is kept
// for the run.
const void* Module_Calls(const std::string& name);

// What a game goes without when the module `name` is missing, as that line says it.
std::string Module_Without(const std::string& name);

// The folders looked in, in order: the running program's own, then the build's.
std::string Module_ProgramFolder();
std::string Module_BuildFolder();

}  // namespace platform
