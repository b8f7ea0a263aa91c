#pragma once
// Phase 3 of a compile: a recursive-descent parser from the classified tokens into the
// tree of RToken nodes. Both entries clear the error flag first and return true while it
// stays clear; on an error the tree is half-built and must not be used.
#include "script/Lexer.h"
#include "script/Token.h"

class CCode;

// A script, event or action code, creation code.
[[nodiscard]] bool Code_ParseProgram(const CCode& code, const RTokenList2& tokens, RToken& root);
// A trigger condition, action argument, constant value or watch expression.
[[nodiscard]] bool Code_ParseExpression(const CCode& code, const RTokenList2& tokens, RToken& root);
