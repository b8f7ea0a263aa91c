#pragma once
// The one registration of every built-in function and the built-ins' one reset. The areas
// are registered by one explicit routine in a fixed order, never by static constructors,
// because a built-in's id is its position in the function table and compiled games depend
// on those ids. This root includes every area (builtins/<area>/); the areas include only
// the kit (builtins/Registration.h).

// Empties the function table and registers every built-in in id order: the areas that
// exist with their handlers, the others under their names with stand-ins that report
// that the function is not available. Start-up calls it once; tests call it again to
// start from a fresh table.
void Builtins_RegisterAll();
// True when the last Builtins_RegisterAll found every area whole: each area began at its
// first id and every handler of its tables took the one id it names in the range.
[[nodiscard]] bool Builtins_RegisteredWhole();

// Every area's run state back to the start of the program (containers, open files, the
// text module, the random seed); the function table is left as it is.
void Builtins_ResetAll();
