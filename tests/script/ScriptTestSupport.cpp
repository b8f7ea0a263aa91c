/*
 * Fills the language tables with a small, fixed set of names before a test and turns the outcome
 * of compiling, parsing or lexing into text that can be compared. The tables are global, so the
 * text helpers see whatever the fixture and the test have registered by then, and TearDown clears
 * them for the next test. A helper stops at the first phase that fails and returns "error: " with
 * the reason cut out of Code_ErrorMessage.
 */
#include "tests/script/ScriptTestSupport.h"

#include "script/BuiltinVariable.h"
#include "script/CodeError.h"
#include "script/ConstantTable.h"
#include "script/Function.h"
#include "script/Language.h"
#include "script/Parser.h"
#include "script/TreePrinter.h"

namespace scripttest {

namespace {

void Routine_Nothing(CInstance*, CInstance*, int32_t, RValue*, RValue&) {}

// One script, "scr", with index 0.
int32_t Script_FindForTest(std::string_view name) { return name == "scr" ? 0 : -1; }
std::string Script_NameForTest(int32_t index) { return index == 0 ? "scr" : ""; }

// Index 0 is a real hit here, so a miss has to be -1.
int32_t Object_FindForTest(std::string_view name) { return name == "ball" ? 0 : name == "obj" ? 3 : -1; }

}  // namespace

void ScriptTest::SetUp()
{
    // The reset comes first because ids follow the order of registration: f, g2 and h0 get 0, 1
    // and 2 only in an empty table.
    Language_Reset();
    Function_Register("f", Routine_Nothing, kAnyArgumentCount);
    Function_Register("g2", Routine_Nothing, 2);
    Function_Register("h0", Routine_Nothing, 0);
    Function_SetScriptFinder(Script_FindForTest, Script_NameForTest);

    // The order fixes ids that tests compare with: x 0, y 1, speed 2, argument0 to argument15 3 to
    // 18, argument 19 and argument_count 20. A new variable belongs at the end, or these numbers
    // move.
    BuiltinVariable_Register("x", nullptr, nullptr, true);
    BuiltinVariable_Register("y", nullptr, nullptr, true);
    BuiltinVariable_Register("speed", nullptr, nullptr, true);
    for (int k = 0; k < 16; ++k)
        BuiltinVariable_Register("argument" + std::to_string(k), nullptr, nullptr, true);
    BuiltinVariable_Register("argument", nullptr, nullptr, true);
    BuiltinVariable_Register("argument_count", nullptr, nullptr, false);

    Constant_AddReal("self", -1);
    Constant_AddReal("other", -2);
    Constant_AddReal("all", -3);
    Constant_AddReal("noone", -4);
    Constant_AddReal("global", -5);
    Constant_AddReal("local", -7);
    Constant_AddReal("true", 1);
    Constant_AddReal("false", 0);
    Constant_Add("greeting", Value_String("hi"));
    Constant_SetResourceFinder(EResourceKind::Object, Object_FindForTest);
}

void ScriptTest::TearDown()
{
    Constant_SetResourceFinder(EResourceKind::Object, nullptr);
    Function_SetScriptFinder(nullptr, nullptr);
    Language_Reset();
}

std::string CompileToText(const std::string& text, bool isexp, bool positions)
{
    CCode code(text, isexp);
    if (!code.Compile())
        return "error: " + ErrorReason();
    return Tree_ToText(code.Token(), positions);
}

std::string ParseToText(const std::string& text, bool isexp, bool positions)
{
    CCode code(text, isexp);
    RTokenList1 lexed;
    RTokenList2 classified;
    RToken root;
    if (!Code_Tokenize(code, lexed) || !Code_ClassifyTokens(code, lexed, classified))
        return "error: " + ErrorReason();
    bool ok = isexp ? Code_ParseExpression(code, classified, root) : Code_ParseProgram(code, classified, root);
    if (!ok)
        return "error: " + ErrorReason();
    return Tree_ToText(root, positions);
}

std::string LexToText(const std::string& text, bool positions)
{
    CCode code(text, false);
    RTokenList1 lexed;
    if (!Code_Tokenize(code, lexed))
        return "error: " + ErrorReason();
    std::string out;
    for (const RToken1& t : lexed) {
        if (!out.empty())
            out += " ";
        out += std::to_string(t.symbol);
        // This relies on the order of the token kinds: one whose value lies between these two
        // prints its text as well.
        if (t.symbol >= kTokIdentifier && t.symbol <= kTokString)
            out += ":" + t.str;
        if (positions)
            out += "@" + std::to_string(t.position);
    }
    return out;
}

std::string ErrorReason()
{
    const std::string& m = Code_ErrorMessage;
    // The search runs from the end because the quoted source comes earlier in the message and may
    // hold "position " itself. From "at position 4: Bad", the colon after the 4 is found and + 2
    // skips ": ", which leaves "Bad". Without the marker or the colon the whole message is
    // returned.
    size_t at = m.rfind("position ");
    if (at == std::string::npos)
        return m;
    size_t colon = m.find(": ", at);
    return colon == std::string::npos ? m : m.substr(colon + 2);
}

std::string ProgramError(const std::string& line, int column, const std::string& message)
{
    // Column 3 puts four spaces before the caret. The lines are parted by \r alone, without \n.
    return "Error in code at line 1:\r   " + line + "\r" + std::string(static_cast<size_t>(column) + 1, ' ') +
           "^\rat position " + std::to_string(column) + ": " + message;
}

std::string ExpressionError(const std::string& text, int column, const std::string& message)
{
    return "Error in expression:" + text + "\r position " + std::to_string(column) + ": " + message;
}

}  // namespace scripttest
