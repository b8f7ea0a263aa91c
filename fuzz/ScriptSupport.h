#pragma once
// What the language's targets share: the built-in names the runner registers, so that
// names in the input resolve as they would in a game, and the names an input added
// taken out again.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "script/CodeError.h"
#include "script/VariableName.h"

namespace bvfuzz {

// The first byte chooses a program or an expression; the rest is the text.
inline bool IsExpression(const uint8_t* data) { return (data[0] & 1) != 0; }

inline void ResetCompile()
{
    Code_ClearError();
    UserVariable_ResetTable();
}

// A failed phase must have said why, in the form the player is shown.
inline void CheckFailure(bool isexp)
{
    const char* prefix = isexp ? "Error in expression:" : "Error in code at line ";
    if (!Code_ErrorFlag || Code_ErrorMessage.rfind(prefix, 0) != 0) {
        std::fprintf(stderr, "a failed compile left no message of its kind: '%s'\n", Code_ErrorMessage.c_str());
        std::abort();
    }
}

}  // namespace bvfuzz
