// Phase 1 (scanning) and phase 2 (classification).
#include "script/CodeError.h"
#include "script/ConstantTable.h"
#include "script/Lexer.h"
#include "script/VariableName.h"
#include "tests/script/ScriptTestSupport.h"

namespace scripttest {
namespace {

class LexerTest : public ScriptTest {};

// The expected tokens are separated by blanks: a kind number, followed by a colon and the source
// text for names (0), numbers (1) and strings (2). The kind -2 closes the list, even for empty
// source.
struct LexCase {
    const char* source;
    const char* tokens;
};

// Several rows pin down where one token ends: a minus sign is never part of a number, a second
// point stays inside it, a doubled quote ends one string and starts another, and keywords match in
// lower case only.
TEST_F(LexerTest, ScansTokens)
{
    const LexCase cases[] = {
        {"", "-2"},
        {"   \t\r\n ", "-2"},
        {"// only a comment", "-2"},
        {"/* block */ // line\r\n", "-2"},
        {"a<>b", "0:a 207 0:b -2"},
        {"a=-1", "0:a 101 211 1:1 -2"},
        {"x+=1", "0:x 102 1:1 -2"},
        {"a := b", "0:a 101 0:b -2"},
        {"-= *= /= |= &= ^=", "103 104 105 114 115 116 -2"},
        {"&& || <= == != >= << >> ^^", "201 202 205 206 207 208 221 222 216 -2"},
        {"! < > + - * / | & ^ ~", "203 204 209 210 211 212 213 217 218 219 220 -2"},
        {"( ) ; , [ ] . : { }", "106 107 108 109 110 111 112 113 11 12 -2"},
        {"and or not div mod xor", "201 202 203 214 215 216 -2"},
        {"begin end if then else while do for until repeat", "11 12 13 14 15 16 17 18 19 20 -2"},
        {"exit break continue with return switch case default var globalvar",
         "21 22 23 24 25 26 27 28 29 30 -2"},
        {"Begin IF _x1 a_b", "0:Begin 0:IF 0:_x1 0:a_b -2"},
        {"$FF $ff", "1:$FF 1:$ff -2"},
        {"$1.5", "1:$1 1:.5 -2"},
        {"1.2.3 5. .5", "1:1.2.3 1:5. 1:.5 -2"},
        {"12abc", "1:12 0:abc -2"},
        {"12e3", "1:12 0:e3 -2"},
        {"a.b", "0:a 112 0:b -2"},
        {"x = 'it''s'", "0:x 101 2:it 2:s -2"},
        {"\"dq\" 'sq'", "2:dq 2:sq -2"},
        {"'line\r\nbreak'", "2:line\r\nbreak -2"},
        {"a /* never closed", "0:a -2"},
        {"a /*/ b", "0:a 0:b -2"},  // slash, star, slash is a whole comment
        {"a /* b */ c", "0:a 0:c -2"},
        {"a /**/ b", "0:a 0:b -2"},
        {"a // c\rb", "0:a 0:b -2"},
    };
    for (const LexCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(LexToText(c.source), c.tokens);
    }
}

TEST_F(LexerTest, AnUnclosedStringTakesTheRestWithTheAppendedBlanks)
{
    // The expected text is abc plus three blanks; the fourth blank is the separator before -2.
    EXPECT_EQ(LexToText("s = 'abc"), "0:s 101 2:abc    -2");
}

TEST_F(LexerTest, PositionsCountUtf16Units)
{
    // Positions start at 1. The source has 6 units and three blanks are appended, so the end token
    // stands at 6 + 3 + 1 = 10.
    EXPECT_EQ(LexToText("ab + c", true), "0:ab@1 210@4 0:c@6 -2@10");
    // U+00E9 is one unit, U+1F600 two.
    EXPECT_EQ(LexToText("s='\xC3\xA9\xF0\x9F\x98\x80'+x", true), "0:s@1 101@2 2:\xC3\xA9\xF0\x9F\x98\x80@3 210@8 0:x@9 -2@13");
}

TEST_F(LexerTest, UnrecognisedCharactersFail)
{
    // The bad character is the third in each source. The two-byte one also reports position 3, and
    // the returned text carries only the reason, so the position is looked up in the full message.
    for (const char* source : {"a # b", "a ? b", "a \\ b", "a \xC3\xA9 b", "a @ b", "a ` b"}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(LexToText(source, true), "error: Unexpected symbol.");
        EXPECT_NE(Code_ErrorMessage.find("at position 3:"), std::string::npos) << Code_ErrorMessage;
    }
}

TEST_F(LexerTest, NumbersAreComputedCharacterByCharacter)
{
    EXPECT_EQ(Lexer_NumberValue("$FF"), 255);
    EXPECT_EQ(Lexer_NumberValue("$ff"), 255);
    EXPECT_EQ(Lexer_NumberValue("$"), 0);
    // The second point is skipped while the decimal places keep counting: 1 + 0.2 + 0.03. The
    // comparison allows for rounding in such a sum.
    EXPECT_DOUBLE_EQ(Lexer_NumberValue("1.2.3"), 1.23);
    EXPECT_EQ(Lexer_NumberValue("5."), 5);
    EXPECT_EQ(Lexer_NumberValue(".5"), 0.5);
    EXPECT_EQ(Lexer_NumberValue("0012"), 12);
}

// Classified tokens as "kind", "5:value", "6:id" or "7:id".
std::string Classify(const std::string& text)
{
    CCode code(text, false);
    RTokenList1 lexed;
    RTokenList2 classified;
    // The short circuit keeps classification from running on a token list that failed to scan.
    if (!Code_Tokenize(code, lexed) || !Code_ClassifyTokens(code, lexed, classified))
        return "error: " + ErrorReason();
    std::string out;
    for (const RToken2& t : classified) {
        if (!out.empty())
            out += " ";
        out += std::to_string(t.symbol);
        // Reals are cut to whole numbers here, so 1.5 would print as 5:1 and the cases below use
        // whole constants.
        if (t.symbol == kTokConstant)
            out += ":" + (Value_IsString(t.val) ? "'" + t.val.str + "'" : std::to_string(static_cast<long long>(t.val.val)));
        else if (t.symbol == kTokCall || t.symbol == kTokVariable)
            out += ":" + std::to_string(t.ind);
    }
    return out;
}

TEST_F(LexerTest, ClassifiesCallsConstantsAndVariables)
{
    // User variables get ids in order of first appearance, so the order of these checks matters: a
    // takes the base, f the next and scr the one after. The calls f(1) and scr(1) use up no
    // variable id.
    int32_t a = kUserVariableIdBase;  // the first user name
    EXPECT_EQ(Classify("a"), "7:" + std::to_string(a) + " -2");
    EXPECT_EQ(Classify("f(1)"), "6:0 106 5:1 107 -2");
    EXPECT_EQ(Classify("f (1)"), "6:0 106 5:1 107 -2");  // blanks between name and parenthesis
    EXPECT_EQ(Classify("f"), "7:" + std::to_string(a + 1) + " -2");  // without a parenthesis a variable
    // Scripts and built-in functions share kind 6 and are told apart by the id: 100000 here, 0 for
    // f.
    EXPECT_EQ(Classify("scr(1)"), "6:100000 106 5:1 107 -2");
    EXPECT_EQ(Classify("scr"), "7:" + std::to_string(a + 2) + " -2");
    EXPECT_EQ(Classify("self other ball obj"), "5:-1 5:-2 5:0 5:3 -2");
    EXPECT_EQ(Classify("greeting 'x' $10"), "5:'hi' 5:'x' 5:16 -2");
    EXPECT_EQ(Classify("x speed"), "7:0 7:2 -2");
    EXPECT_EQ(Classify("a a"), "7:" + std::to_string(a) + " 7:" + std::to_string(a) + " -2");
    EXPECT_EQ(Classify("+ ; if"), "210 108 13 -2");
}

TEST_F(LexerTest, ResourceNamesHideConstants)
{
    // The constant is added successfully but stays hidden: the result is the resource index 0, not
    // 99.
    Constant_AddReal("ball", 99);
    EXPECT_EQ(Classify("ball"), "5:0 -2");
}

TEST_F(LexerTest, LaterConstantsHideEarlierOnes)
{
    // Without this addition self classifies as -1, as the test above shows.
    Constant_AddReal("self", 42);
    EXPECT_EQ(Classify("self"), "5:42 -2");
}

TEST_F(LexerTest, UnknownCallsFail)
{
    EXPECT_EQ(Classify("a = foo(1)"), "error: Unknown function or script: foo");
    // The position is that of the name, the fifth character of the source, not of its parenthesis.
    EXPECT_NE(Code_ErrorMessage.find("at position 5:"), std::string::npos);
}

}  // namespace
}  // namespace scripttest
