// Every compile error text, in program and in expression form, with line, column and
// caret exactly as the recorder lays them out.
#include "script/CodeError.h"
#include "tests/script/ScriptTestSupport.h"

namespace scripttest {
namespace {

class ErrorTextTest : public ScriptTest {};

// The column counts from 1 and points at the token where the error is noticed. When the code ends
// too early, it is the last character instead.
struct ErrorCase {
    const char* source;
    int column;
    const char* message;
};

// Code_ErrorMessage is shared state, so it is read straight after the failed Compile. "compiled"
// cannot be mistaken for a real error text, so an unexpected success shows up plainly in a
// comparison.
std::string CompileMessage(const std::string& source, bool isexp)
{
    CCode code(source, isexp);
    if (code.Compile())
        return "compiled";
    return Code_ErrorMessage;
}

// The end of a message from its last " position ".
std::string PositionPart(const std::string& message)
{
    // Searching from the end skips the quoted source, which may be thousands of characters long.
    // The +1 drops the leading space, giving "position 5: ...". A text without the marker, such as
    // "compiled", comes back whole.
    size_t at = message.rfind(" position ");
    return at == std::string::npos ? message : message.substr(at + 1);
}

TEST_F(ErrorTextTest, ProgramForm)
{
    // For operators the column is that of the right or only operand, not the operator: in "x = 1 /
    // 0" it is 9, the zero. A wrong argument count points at the closing parenthesis, as in "g2(1,
    // 2, 3)" at 11.
    const ErrorCase cases[] = {
        {"a = #", 5, "Unexpected symbol."},
        {"a = foo(1)", 5, "Unknown function or script: foo"},
        {"a[1 2] = 0", 5, "Symbol , or ] expected."},
        {"a = b[1", 7, "Symbol ] expected."},  // the end of the code: the last character
        {"a[1,2,3] = 0", 7, "Only 1- and 2-dimensional arrays are supported."},
        {"a = (1 + 2", 10, "Symbol ) expected."},
        {"a = 1 + )", 9, "Unexpected symbol in expression."},
        {"a = b.(c)", 7, "Variable name expected."},
        {"5 = x", 1, "Variable name expected."},
        {"for i = 0", 5, "Symbol ( expected."},
        {"f(1 2)", 5, "Symbol , or ) expected."},
        {"f(1", 3, "Symbol ) expected."},
        {"g2(1, 2, 3)", 11, "Wrong number of arguments to function or script."},
        {"{ a = 1", 7, "Symbol } expected."},
        {"do a = 1 b = 2", 10, "Keyword until expected."},
        {"switch a case 1:", 10, "Symbol { expected."},
        {"case 1 b = 2", 8, "Symbol : expected."},
        {"default b", 9, "Symbol : expected."},
        {"var x", 5, "Cannot redeclare a builtin variable."},
        {"if a", 4, "Unexpected end of code reached."},
        {"x 5", 3, "Assignment operator expected."},
        {"{ a = 1 } b = 2", 11, "Program ends before end of the code."},
        {"'a'.x = 1", 1, "Left hand side must be a real value."},
        {"x = 1 / 0", 9, "Division by 0."},
        {"x = 1 mod 0", 11, "Modulo by 0."},
        {"x = -'a'", 6, "Wrong type of arguments to unary operator."},
        {"x = 5 == 'a'", 10, "Cannot compare arguments."},
        {"x = 'a' * 2", 11, "Wrong type of arguments to *."},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(CompileMessage(c.source, false), ProgramError(c.source, c.column, c.message));
    }
}

TEST_F(ErrorTextTest, ExpressionForm)
{
    // Columns count from the start of the expression itself, so "1 / 0" fails at 5 where the
    // program form "x = 1 / 0" fails at 9.
    const ErrorCase cases[] = {
        {"1 + #", 5, "Unexpected symbol."},
        {"2 * foo(1)", 5, "Unknown function or script: foo"},
        {"a[1 2]", 5, "Symbol , or ] expected."},
        {"b[1", 3, "Symbol ] expected."},
        {"a[1,2,3]", 7, "Only 1- and 2-dimensional arrays are supported."},
        {"(1", 2, "Symbol ) expected."},
        {"1 + )", 5, "Unexpected symbol in expression."},
        {"b.(c)", 3, "Variable name expected."},
        {"f(1 2)", 5, "Symbol , or ) expected."},
        {"g2(1)", 5, "Wrong number of arguments to function or script."},
        {"'a'.x", 1, "Left hand side must be a real value."},
        {"1 / 0", 5, "Division by 0."},
        {"-'a'", 2, "Wrong type of arguments to unary operator."},
        {"5 == 'a'", 6, "Cannot compare arguments."},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(CompileMessage(c.source, true), ExpressionError(c.source, c.column, c.message));
    }
}

// The caret line has one space more than the column. In the first case the shown line starts with
// the LF, so LF is column 1, b is 2 and the final 1 is 12, after 13 spaces. With LF alone the
// column restarts after the LF and gives 11, although the shown text still starts at "a = 1".
TEST_F(ErrorTextTest, LineBreaks)
{
    // CR LF: the LF counts as a column and begins the source line.
    EXPECT_EQ(CompileMessage("a = 1\r\nb = 'x' - 1", false),
              "Error in code at line 2:\r   \nb = 'x' - 1\r" + std::string(13, ' ') +
                  "^\rat position 12: Wrong type of arguments to -.");
    // The LF is column 1 here as well, so # is at 6. Only the last line is shown, however many
    // lines come before it.
    EXPECT_EQ(CompileMessage("a = 1\r\nb = 2\r\nc = #", false),
              "Error in code at line 3:\r   \nc = #\r" + std::string(7, ' ') + "^\rat position 6: Unexpected symbol.");
    // LF alone breaks the line count but not the source line.
    EXPECT_EQ(CompileMessage("a = 1\nb = 'x' - 1", false),
              "Error in code at line 2:\r   a = 1\nb = 'x' - 1\r" + std::string(12, ' ') +
                  "^\rat position 11: Wrong type of arguments to -.");
    // CR alone.
    EXPECT_EQ(CompileMessage("a = 1\rb = 'x' - 1", false),
              "Error in code at line 2:\r   b = 'x' - 1\r" + std::string(12, ' ') +
                  "^\rat position 11: Wrong type of arguments to -.");
    // An expression shows the whole text; the column counts on its own line.
    EXPECT_EQ(CompileMessage("1 +\r\n'a'", true), "Error in expression:1 +\r\n'a'\r position 2: Wrong type of arguments to +.");
}

TEST_F(ErrorTextTest, ColumnsCountUtf16Units)
{
    // The four escaped bytes are one character outside the basic plane, which takes two UTF-16
    // units. The quote is at 5, the character at 6 and 7, and # at 12; counting bytes would give
    // 14 and counting characters 11.
    std::string source = "s = '\xF0\x9F\x98\x80' + #";
    EXPECT_EQ(CompileMessage(source, false), ProgramError(source, 12, "Unexpected symbol."));
}

TEST_F(ErrorTextTest, PositionsAreClamped)
{
    CCode empty("", false);
    Code_ClearError();
    // Empty code has no first character to point at, so the position becomes 0 and the caret
    // follows a single space.
    Code_SetError(empty, 5, "Oops.");
    EXPECT_EQ(Code_ErrorMessage, "Error in code at line 1:\r   \r ^\rat position 0: Oops.");
    CCode emptyExpression("", true);
    Code_ClearError();
    Code_SetError(emptyExpression, 5, "Oops.");
    EXPECT_EQ(Code_ErrorMessage, "Error in expression:\r position 0: Oops.");
    CCode code("abc", false);
    // Needed before each new SetError, since an error already recorded would otherwise be kept.
    Code_ClearError();
    Code_SetError(code, -7, "Low.");
    // For "abc" the allowed range is 1 to 3, so -7 becomes 1 and 99 becomes 3.
    EXPECT_EQ(Code_ErrorMessage, ProgramError("abc", 1, "Low."));
    Code_ClearError();
    Code_SetError(code, 99, "High.");
    EXPECT_EQ(Code_ErrorMessage, ProgramError("abc", 3, "High."));
}

TEST_F(ErrorTextTest, TheFirstErrorStays)
{
    CCode code("abc", false);
    Code_ClearError();
    Code_SetError(code, 1, "First.");
    // Dropped because an error is already set; later errors are often only consequences of the
    // first.
    Code_SetError(code, 2, "Second.");
    EXPECT_EQ(ErrorReason(), "First.");
}

TEST_F(ErrorTextTest, NestingIsBounded)
{
    auto repeat = [](const char* s, int n) {
        std::string out;
        for (int k = 0; k < n; ++k)
            out += s;
        return out;
    };
    const char* tooDeep = "Code is nested too deeply.";
    // Parentheses: the parser's own depth.
    std::string parens = "x = " + repeat("(", 1100) + "1" + repeat(")", 1100);
    // The prefix "x = " takes 4 columns, so 1004 is the 1000th parenthesis. The bare expression
    // below gets one further, to its 1001st.
    EXPECT_EQ(PositionPart(CompileMessage(parens, false)), std::string("position 1004: ") + tooDeep);
    EXPECT_EQ(PositionPart(CompileMessage(repeat("(", 1100) + "1" + repeat(")", 1100), true)),
              std::string("position 1001: ") + tooDeep);
    // Just under the bound, so a change that lowers the limit noticeably fails here.
    EXPECT_EQ(CompileMessage("x = " + repeat("(", 990) + "1" + repeat(")", 990), false), "compiled");
    // Unary operators, statements and index expressions.
    for (std::string source : {"x = " + repeat("-", 1100) + "1", repeat("if a ", 1100) + "b = 1",
                               "x = " + repeat("a[", 1100) + "1" + repeat("]", 1100),
                               "x = " + repeat("f(", 1100) + "1" + repeat(")", 1100)}) {
        // The sources run to thousands of characters; the first 12 are enough to tell them apart.
        SCOPED_TRACE(source.substr(0, 12));
        CCode code(source, false);
        EXPECT_FALSE(code.Compile());
        // Only the reason is compared, as the column where the bound is hit differs between these
        // four forms.
        EXPECT_EQ(ErrorReason(), tooDeep);
    }
    // A long chain of binary operators parses in a loop; the tree pass bounds its depth.
    std::string chain = "x = 1" + repeat(" + y", 1100);
    // Position 5 is the leading 1, the leftmost operand of the chain, and not the place where the
    // bound was passed.
    EXPECT_EQ(PositionPart(CompileMessage(chain, false)), std::string("position 5: ") + tooDeep);
    EXPECT_EQ(CompileMessage("x = 1" + repeat(" + y", 900), false), "compiled");
    // Far past the bound nothing overflows: the parser stops at the bound and the tree is
    // freed without recursion.
    EXPECT_NE(CompileMessage(repeat("(", 100000), true), "compiled");
    EXPECT_NE(CompileMessage("x = 1" + repeat("+1", 100000), false), "compiled");
}

}  // namespace
}  // namespace scripttest
