// Many random and mutated programs through lexer, parser and compiler: nothing may crash,
// and every failure leaves a recorded message. A fixed seed keeps runs identical.
#include <random>

#include "script/CodeError.h"
#include "script/TreePrinter.h"
#include "tests/script/ScriptTestSupport.h"

namespace scripttest {
namespace {

// Generates program texts in three ways, from random pieces, by editing sample programs and by
// deep nesting, and compiles each both as code and as an expression. Compile_Check accepts success
// or failure, but asks for a printable tree after the one and a message with the right beginning
// after the other. All generators draw from one random engine in a fixed order, so adding or
// removing a draw changes every later program.
class FuzzTest : public ScriptTest {};

// Besides whole tokens this holds fragments that break the lexer's expectations: lone quotes,
// unclosed comments, numbers too large for an integer and broken UTF-8. An entry listed more than
// once, like the space, is drawn more often.
const char* const kPieces[] = {
    "x", "y", "a", "b", "i", "f", "g2", "h0", "scr", "foo", "self", "other", "obj", "ball", "global", "local",
    "argument0", "argument3", "argument", "greeting", "0", "1", "2.5", "1.2.3", ".5", "$FF", "$", "10000000000",
    "99999999999999999999", "'s'", "\"t\"", "'", "\"", "+", "-", "*", "/", "div", "mod", "&&", "||", "^^", "and",
    "or", "xor", "not", "!", "~", "|", "&", "^", "<<", ">>", "<", "<=", "==", "=", "!=", "<>", ">=", ">", ":=",
    "+=", "-=", "*=", "/=", "|=", "&=", "^=", "(", ")", "[", "]", "{", "}", ",", ";", ".", ":", "begin", "end",
    "if", "then", "else", "while", "do", "until", "for", "repeat", "exit", "break", "continue", "with",
    "return", "switch", "case", "default", "var", "globalvar", " ", " ", " ", "\r\n", "\n", "\r", "\t", "//c\n",
    "/*", "*/", "#", "?", "\\", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xFF", "\x80", "\xE2\x82",
};

const char* const kCorpus[] = {
    "var i; for (i = 0; i < 10; i += 1) { x[i] = i * 2; if i mod 2 == 0 then continue }",
    "switch (a) { case 1: b = 'one'; break; case 'x': default: b = 3 * 'ab' }",
    "with (obj) { self.x = other.y + 1; y = -x }",
    "do { a = f(a, 1,) } until a >= 10 || not b",
    "repeat 3 begin scr(1, 2, argument0); g2(x, y) end",
    "return (1 + 2) << 3 ^ ~4 & $FF | 5 div 2;",
    "globalvar g, h; g = h.x[1, 2].y; exit",
    "while true do { if x > 3 break else x += 1 }",
};

// The space after each piece keeps neighbours from merging into one token, though an open quote or
// comment can still swallow what follows. A length of 0 gives the empty program.
std::string RandomProgram(std::mt19937& rng)
{
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    std::string out;
    for (int n = length(rng); n > 0; --n) {
        out += kPieces[piece(rng)];
        out += ' ';
    }
    return out;
}

std::string Mutate(std::mt19937& rng)
{
    std::string text = kCorpus[std::uniform_int_distribution<size_t>(0, std::size(kCorpus) - 1)(rng)];
    int edits = std::uniform_int_distribution<int>(1, 4)(rng);
    // The check for empty text matters: an erase can remove everything, and size() - 1 would then
    // wrap round to a huge position.
    for (int k = 0; k < edits && !text.empty(); ++k) {
        size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
        // May reach past the end of the text; erase and substr both stop there.
        size_t len = std::uniform_int_distribution<size_t>(1, 6)(rng);
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: text.erase(at, len); break;
        case 1: text.insert(at, kPieces[std::uniform_int_distribution<size_t>(0, std::size(kPieces) - 1)(rng)]); break;
        case 2: text[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)); break;
        // Repeats a stretch in place: "abcd" with at 1 and len 2 becomes "abcbcd".
        default: text.insert(at, text.substr(at, len)); break;
        }
    }
    return text;
}

// Repeats one opening about a thousand times and never closes it, to drive the parser's nesting
// deep.
std::string Nested(std::mt19937& rng)
{
    const char* opens[] = {"(", "-", "if a ", "{", "a[", "f(", "!"};
    const char* open = opens[std::uniform_int_distribution<size_t>(0, std::size(opens) - 1)(rng)];
    int depth = std::uniform_int_distribution<int>(900, 1100)(rng);
    std::string text = "x = ";
    for (int k = 0; k < depth; ++k)
        text += open;
    text += "1";
    return text;
}

// A failed ASSERT leaves only this function, so the caller's loop goes on to the next program.
void Compile_Check(const std::string& text, bool isexp)
{
    CCode code(text, isexp);
    if (code.Compile()) {
        EXPECT_FALSE(Tree_ToText(code.Token()).empty());
        return;
    }
    ASSERT_TRUE(Code_ErrorFlag) << text;
    const char* prefix = isexp ? "Error in expression:" : "Error in code at line ";
    ASSERT_EQ(Code_ErrorMessage.rfind(prefix, 0), 0u) << text;
}

TEST_F(FuzzTest, RandomAndMutatedProgramsNeverCrash)
{
    std::mt19937 rng(20240601);
    constexpr int kIterations = 8000;
    for (int k = 0; k < kIterations; ++k) {
        std::string text;
        // Of every 100 programs 40 are random, 1 is nested and 59 are mutated, which makes 80
        // nested ones in 8000.
        switch (k % 10) {
        case 0:
        case 1:
        case 2:
        case 3: text = RandomProgram(rng); break;
        case 9: text = k % 100 == 9 ? Nested(rng) : Mutate(rng); break;
        default: text = Mutate(rng); break;
        }
        Compile_Check(text, false);
        Compile_Check(text, true);
        // The recorder itself takes any position.
        CCode code(text, k % 2 == 0);
        // Cleared first, so the flag checked below can only come from this call. The positions run
        // from 5 before the text to 5 past its end, and the code has not been compiled.
        Code_ClearError();
        Code_SetError(code, std::uniform_int_distribution<int32_t>(-5, static_cast<int32_t>(text.size()) + 5)(rng), "m");
        ASSERT_TRUE(Code_ErrorFlag);
    }
}

}  // namespace
}  // namespace scripttest
