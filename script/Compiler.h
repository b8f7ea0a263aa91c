#pragma once
// The compile driver's tree passes, which CCode::Compile (script/Compiler.cpp) runs after
// parsing: the optimiser, the local slots and the pure expressions.
#include <cstdint>

class CCode;
struct RToken;

// Gives each local variable that is only ever used without an index a slot of the run;
// none when some variable's owner is computed at run time (it might name the locals).
int32_t Code_AssignLocalSlots(RToken& root);

// Marks the expressions that the interpreter may compute as one real (RToken::pure).
void Code_MarkPure(RToken& root);

// Phase 4: marks locals, gives variables with a constant owner their fast form and folds
// operations on constants. Visits children before their parent and stops at the first error.
[[nodiscard]] bool Code_OptimizeTree(const CCode& code, RToken& root);
