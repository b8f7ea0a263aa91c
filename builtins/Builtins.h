#pragma once
// The one registration of every built-in function and the built-ins' one reset. The areas
// are registered by one explicit routine in a fixed order, never by static constructors,
// because a built-in's id is its position in the function table and compiled games depend
// on those ids. This root includes every area (builtins/<area>/); the areas include only
// the kit (builtins/Registration.h).
#include <string>

// Empties the function table, enters every built-in of the catalogue at its id under its
// name with the stand-in that reports that the function is not available, and has every
// area put its handlers in place. Start-up calls it once; tests call it again to start
// from a fresh table.
void Builtins_RegisterAll();
// True when the last Builtins_RegisterAll found every area whole: every handler of its
// tables took the one id it names within the area's ranges, and every id of those ranges
// has its handler. The runner refuses to start otherwise.
[[nodiscard]] bool Builtins_RegisteredWhole();
// What the last Builtins_RegisterAll found wrong, one fault a line; empty when it was whole.
std::string Builtins_RegistrationFaults();
// The runner's message when it refuses to start over these faults.
std::string Builtins_RefusalText(const std::string& faults);

// Every area's run state back to the start of the program (containers, open files, the
// text module, the random seed); the function table is left as it is.
void Builtins_ResetAll();
