#pragma once
// The compiled form of every piece of game code: scripts, event code, code actions and
// action arguments, creation code, trigger conditions, constant values. Made from a text
// and a flag (program or expression), compiled once, then run any number of times.
// The phases read the text and kind from it; the compile driver (CCode::Compile and the
// tree passes, script/Compiler.h) and the flat form it makes (script/Program.h) are
// elsewhere, so this header includes neither and the phases include no driver.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Value.h"
#include "script/Token.h"

struct RFlatCode;

constexpr int32_t kCodeProgram = 1;
constexpr int32_t kCodeExpression = 2;
constexpr int32_t kCodeConstant = 3;  // an expression whose whole tree folded to one constant

// Deeper nesting than this is a compile error, so neither the compiler nor the code that
// walks the tree later can run out of stack.
constexpr int32_t kMaxNesting = 1000;
constexpr const char* kErrorTooDeep = "Code is nested too deeply.";

class CCode {
public:
    CCode(std::string text, bool isexp);
    // Out of line, where the flat form is a whole type.
    CCode(CCode&&) noexcept;
    CCode& operator=(CCode&&) noexcept;
    ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    // Lexing and classification, parsing, then the tree pass. On failure the error text is
    // in Code_ErrorMessage and the code stays uncompiled.
    [[nodiscard]] bool Compile();

    const std::string& GetText() const { return i_str; }
    int32_t Kind() const { return i_kind; }
    bool Compiled() const { return i_compiled; }
    const RToken& Token() const { return *i_token; }
    const RValue& Value() const { return i_value; }
    // One more than the highest n of argument0..argument15 the text names; 0 for none.
    int32_t Args() const { return i_Args; }
    // The text names the array variable `argument`.
    bool ArgsArray() const { return i_ArgArray; }
    // How many slots a run has: the plain local variables that live there rather than in
    // its list, then the values the flat form keeps while it computes.
    int32_t LocalSlots() const { return i_localSlots; }
    // The flat form the interpreter runs; none for a constant.
    const RFlatCode* Program() const { return i_program.get(); }

private:
    int32_t i_kind;
    bool i_compiled = false;
    std::string i_str;
    // Held apart so that its nodes, which the flat form points at, stay where they are.
    std::unique_ptr<RToken> i_token = std::make_unique<RToken>();
    RValue i_value;
    int32_t i_Args = 0;
    bool i_ArgArray = false;
    int32_t i_localSlots = 0;
    std::unique_ptr<RFlatCode> i_program;
};
