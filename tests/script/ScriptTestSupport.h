#pragma once
// A small language world for the front-end tests: a few built-in functions, built-in
// variables, constants, one script and two resource names.
#include <gtest/gtest.h>

#include <string>

#include "script/Code.h"
#include "script/Lexer.h"
#include "script/Token.h"

namespace scripttest {

// Ids of the fixture's built-in variables: x, y, speed, then argument0..argument15,
// argument and argument_count.
constexpr int32_t kVarX = 0;

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Compiles `text`; the tree as text, or "error: " + the recorded message.
std::string CompileToText(const std::string& text, bool isexp, bool positions = false);
// Phases 1 to 3 only (no folding): the tree as text, or "error: " + the message.
std::string ParseToText(const std::string& text, bool isexp, bool positions = false);
// Phase 1 only: "kind" per token, "kind:text" for names, numbers and strings, with
// "@position" when asked; or "error: " + the message.
std::string LexToText(const std::string& text, bool positions = false);
// The part of the recorded message after "position N: ".
std::string ErrorReason();

// The message forms of the recorder for a one-line program and for an expression.
std::string ProgramError(const std::string& line, int column, const std::string& message);
std::string ExpressionError(const std::string& text, int column, const std::string& message);

}  // namespace scripttest
