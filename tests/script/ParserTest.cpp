// Trees of every statement form and precedence level, before folding.
#include "tests/script/ScriptTestSupport.h"

namespace scripttest {
namespace {

// Feeds short script sources to ParseToText and compares the text it gives back with an expected
// string, row by row. Trees are printed in prefix form, so grouping shows without knowing the
// precedence rules, and a refused source gives "error: " and a reason through the same return
// value. One flag chooses between a lone expression and a whole program, another adds source
// positions to the nodes. The tables of trees share ExpectTrees, while the refusals have a loop of
// their own that puts the prefix in front.
class ParserTest : public ScriptTest {};

// The expected text is matched whole, spaces included. It need not be a tree: the row for "var a,,
// b" in StatementForms expects an error text, prefix and all.
struct ParseTreeCase {
    const char* source;
    const char* tree;
};

// The range is half-open, so end is not read. With isexp the source is one expression, without it
// a program; empty text tells them apart, giving "0" for the first and "<empty>" for the second.
void ExpectTrees(const ParseTreeCase* begin, const ParseTreeCase* end, bool isexp, bool positions = false)
{
    for (const ParseTreeCase* c = begin; c != end; ++c) {
        // All rows fail at the same EXPECT_EQ, so the trace is what names the source that went
        // wrong.
        SCOPED_TRACE(c->source);
        // A mismatch is recorded without leaving the loop, so one bad row does not hide the ones
        // after it.
        EXPECT_EQ(ParseToText(c->source, isexp, positions), c->tree);
    }
}

// From loosest to tightest the rows fix these levels: logical, comparison, bitwise, shift, sum,
// product, unary, with a dot binding tighter still. Operators of one level group from the left
// whatever their kind, unlike in C: "a || b ^^ c && d" becomes ((a || b) ^^ c) && d, and "a | b ==
// c" compares the result of the bitwise or.
TEST_F(ParserTest, PrecedenceLevels)
{
    const ParseTreeCase cases[] = {
        {"a + b * c", "(+ a (* b c))"},
        {"a * b + c", "(+ (* a b) c)"},
        {"a - b - c", "(- (- a b) c)"},
        {"a / b div c mod d", "(mod (div (/ a b) c) d)"},
        {"a < b < c", "(< (< a b) c)"},
        {"a && b == c", "(&& a (== b c))"},
        {"a and b or c xor d", "(^^ (|| (&& a b) c) d)"},
        {"a || b ^^ c && d", "(&& (^^ (|| a b) c) d)"},
        {"a = b", "(= a b)"},
        {"a == b != c <> d", "(!= (!= (== a b) c) d)"},
        {"a <= b >= c > d", "(> (>= (<= a b) c) d)"},
        {"a | b == c", "(== (| a b) c)"},
        {"a | b & c ^ d", "(^ (& (| a b) c) d)"},
        {"a & b << c", "(& a (<< b c))"},
        {"a << b + c", "(<< a (+ b c))"},
        {"a + b >> c", "(>> (+ a b) c)"},
        {"(a + b) * c", "(* (+ a b) c)"},
        {"-a * b", "(* (- a) b)"},
        {"-a.b", "(- a.b)"},
        {"- - a", "(- (- a))"},
        {"!a and not b", "(&& (! a) (! b))"},
        {"~a + +b", "(+ (~ a) (+ b))"},
        {"a.b.c", "a.b.c"},
        {"(a + b).c", "(+ a b).c"},
        {"f(y).x", "f(y).x"},
        {"a[i].x", "a[i].x"},
        {"a.b[1, 2]", "a.b[1, 2]"},
        {"self.x", "-1.x"},
        {"obj.x", "3.x"},
        {"a[1, 2]", "a[1, 2]"},
        {"a[1,]", "a[1]"},
        {"a[]", "a"},
        {"f()", "f()"},
        {"f(1, 'two', a)", "f(1, 'two', a)"},
        {"f(1,)", "f(1)"},
        {"g2(a, b)", "g2(a, b)"},
        {"h0()", "h0()"},
        {"scr(1, 2, 3)", "scr(1, 2, 3)"},
        {"f(f(1), g2(2, 3))", "f(f(1), g2(2, 3))"},
        {"1 2", "1"},
        {"", "0"},
        {"/* nothing */", "0"},
        {"greeting + 'x'", "(+ 'hi' 'x')"},
    };
    // A lone expression ends where it is complete and what follows is ignored, so "1 2" gives "1".
    // The same juxtaposition in a program, "x 5", is an error in ParseErrors.
    ExpectTrees(std::begin(cases), std::end(cases), true);
}

// Semicolons between statements are optional and extra ones after a statement leave no node, but
// one standing where a statement is due becomes the node ";". Braces around the whole program add
// no level: "{ a = 1 }" and "a = 1" print alike, and only an inner block shows its own pair.
TEST_F(ParserTest, StatementForms)
{
    // Both "=" and ":=" print as := here, which keeps assignment apart from the comparison that
    // prints as "=". Case and default labels are plain statements beside the code they lead to,
    // not parents of it, so they also parse outside a switch.
    const ParseTreeCase cases[] = {
        {"", "<empty>"},
        {"  // comment only\r\n/* and a block */", "<empty>"},
        {"a = 1", "{(:= a 1)}"},
        {"a := 1", "{(:= a 1)}"},
        {"a += 1; a -= 2; a *= 3; a /= 4; a |= 5; a &= 6; a ^= 7",
         "{(+= a 1) (-= a 2) (*= a 3) (/= a 4) (|= a 5) (&= a 6) (^= a 7)}"},
        {"a = 1 b = 2", "{(:= a 1) (:= b 2)}"},
        {"a = 1;;; b = 2;", "{(:= a 1) (:= b 2)}"},
        {"a.b.c = 1", "{(:= a.b.c 1)}"},
        {"(a).x = 1", "{(:= a.x 1)}"},
        {"a[1,2] = b[3]", "{(:= a[1, 2] b[3])}"},
        {"a[] = 1", "{(:= a 1)}"},
        {"self.x = other.y", "{(:= -1.x -2.y)}"},
        {"f(1)", "{f(1)}"},
        {"f(1,)", "{f(1)}"},
        {"{ a = 1 }", "{(:= a 1)}"},
        {"begin a = 1 end", "{(:= a 1)}"},
        {"{}", "{}"},
        {"{ { a = 1 } b = 2 }", "{{(:= a 1)} (:= b 2)}"},
        {";", "{;}"},
        {"if a b = 1", "{(if a (:= b 1))}"},
        {"if a then b = 1 else c = 2", "{(if a (:= b 1) (:= c 2))}"},
        {"if a { b = 1; c = 2 } else if d e = 3", "{(if a {(:= b 1) (:= c 2)} (if d (:= e 3)))}"},
        {"if x then;", "{(if x ;)}"},
        {"if x then; else y = 1", "{(if x ; (:= y 1))}"},
        {"while a b += 1", "{(while a (+= b 1))}"},
        {"while (a < 3) do a += 1", "{(while (< a 3) (+= a 1))}"},
        {"do a += 1 until a > 3", "{(do (+= a 1) (> a 3))}"},
        {"do { a += 1 } until (a > 3)", "{(do {(+= a 1)} (> a 3))}"},
        {"for (i = 0; i < 3; i += 1) f(i)", "{(for (:= i 0) (< i 3) (+= i 1) f(i))}"},
        {"for (i = 0 i < 3 i += 1) {}", "{(for (:= i 0) (< i 3) (+= i 1) {})}"},
        {"for (; i < 3; i += 1) {}", "{(for ; (< i 3) (+= i 1) {})}"},
        {"repeat 3 f()", "{(repeat 3 f())}"},
        {"repeat (n) { f() }", "{(repeat n {f()})}"},
        {"exit; break; continue", "{exit break continue}"},
        {"with (obj) x = 1", "{(with 3 (:= x 1))}"},
        {"with other do y = 2", "{(with -2 (:= y 2))}"},
        {"return a + 1", "{(return (+ a 1))}"},
        {"return 1;", "{(return 1)}"},
        {"switch (a) { case 1: b = 1; break; case 'x': default: c = 2 }",
         "{(switch a (case 1) (:= b 1) break (case 'x') default (:= c 2))}"},
        {"switch a begin end", "{(switch a)}"},
        {"case 1: default:", "{(case 1) default}"},
        {"var a b, c; globalvar d", "{(var a b c) (globalvar d)}"},
        {"var a,, b", "error: Unexpected symbol in expression."},
        {"var", "{(var)}"},
        {"globalvar g, h,", "{(globalvar g h)}"},
    };
    ExpectTrees(std::begin(cases), std::end(cases), false);
}

// Positions count from 1. A binary node takes the position where its left operand starts, not that
// of its operator: in "a - b - c" both minus nodes are at 1, while b is at 5 and c at 9.
TEST_F(ParserTest, Positions)
{
    // In the last row the quote is unit 1, the accented letter 2, the emoji 3 and 4, the closing
    // quote 5 and the plus 7, which puts x at 9. Counting bytes or whole characters would give
    // another number.
    const ParseTreeCase expressions[] = {
        {"a + b", "(+:1 a:1 b:5)"},
        {"-a", "(-:1 a:2)"},
        {"(a + b) * c", "(*:1 (+:2 a:2 b:6) c:11)"},
        {"a - b - c", "(-:1 (-:1 a:1 b:5) c:9)"},
        {"f(1, x)", "f:1(1:3, x:6)"},
        {"a.b", "a:1.b:3"},
        {"", "0:4"},  // the end of the text; the recorder clamps it
        // U+00E9 counts one unit, U+1F600 two.
        {"'\xC3\xA9\xF0\x9F\x98\x80' + x", "(+:1 '\xC3\xA9\xF0\x9F\x98\x80':1 x:9)"},
    };
    ExpectTrees(std::begin(expressions), std::end(expressions), true, true);
    // The if, while and var nodes carry the position of the token after their keyword, so "if a x
    // = 1" has its if at 4. The outer block takes that of its first token inside any braces, hence
    // 3 for "{ a = 1 }".
    const ParseTreeCase programs[] = {
        {"if a x = 1", "{:1 (if:4 a:4 (:=:6 x:6 1:10))}"},
        {"{ a = 1 }", "{:3 (:=:3 a:3 1:7)}"},
        {"while a break", "{:1 (while:7 a:7 break:9)}"},
        {"var a, b", "{:1 (var:5 a b)}"},
        {"  ;", "{:3 ;:3}"},
        {"f(1)", "{:1 f:1(1:3)}"},
    };
    ExpectTrees(std::begin(programs), std::end(programs), false, true);
    // The for follows the same rule: its position, 5, is that of the opening parenthesis.
    EXPECT_EQ(ParseToText("for (i = 0; i; i = 1) exit", false, true),
              "{:1 (for:5 (:=:6 i:6 0:10) i:13 (:=:16 i:16 1:20) exit:23)}");
}

struct ParseErrorCase {
    const char* source;
    // Held without the "error: " prefix, which the loop adds.
    const char* reason;
};

TEST_F(ParserTest, ParseErrors)
{
    // Where the text runs out inside brackets only the closing symbol is named, while a wrong
    // token there gets both choices: compare "a = b[1" with "a = b[1 2]". A closing brace that
    // matches the program's opening one ends the program, so even a semicolon after it is refused.
    // A missing condition is an unexpected symbol, but a missing body is an unexpected end.
    const ParseErrorCase cases[] = {
        {"a = b[1 2]", "Symbol , or ] expected."},
        {"a = b[1", "Symbol ] expected."},
        {"a = b[1,", "Symbol ] expected."},
        {"a = b[1,2,3]", "Only 1- and 2-dimensional arrays are supported."},
        {"a = b[,1]", "Unexpected symbol in expression."},
        {"a = (1 + 2", "Symbol ) expected."},
        {"a = (1 + 2]", "Symbol ) expected."},
        {"a = 1 + )", "Unexpected symbol in expression."},
        {"a = b.(c)", "Variable name expected."},
        {"a = b.5", "Variable name expected."},  // ".5" is a number, which starts a statement
        {"5 = x", "Variable name expected."},
        {"-a = 1", "Variable name expected."},
        {"f(x).a = 1", "Unexpected symbol in expression."},
        {"x 5", "Assignment operator expected."},
        {"x == 5", "Assignment operator expected."},
        {"f(1 2)", "Symbol , or ) expected."},
        {"f(1", "Symbol ) expected."},
        {"f(1,", "Symbol ) expected."},
        {"f(,1)", "Unexpected symbol in expression."},
        {"g2(1, 2, 3)", "Wrong number of arguments to function or script."},
        {"g2(1)", "Wrong number of arguments to function or script."},
        {"h0(1)", "Wrong number of arguments to function or script."},
        {"scr(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)", "Wrong number of arguments to function or script."},
        {"f(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)", "Wrong number of arguments to function or script."},
        {"{ a = 1", "Symbol } expected."},
        {"if a { b = 1", "Symbol } expected."},
        {"{ a = 1 } b = 2", "Program ends before end of the code."},
        {"{ a = 1 };", "Program ends before end of the code."},
        {"a = 1 }", "Unexpected symbol in expression."},
        {"do a = 1 b = 2", "Keyword until expected."},
        {"do a = 1", "Keyword until expected."},
        {"for i = 0", "Symbol ( expected."},
        {"for (i = 0; i < 3; i += 1 f()", "Symbol ) expected."},
        {"for (;;) {}", "Unexpected symbol in expression."},
        {"switch a case 1:", "Symbol { expected."},
        {"switch (a) { case 1: b = 1", "Symbol } expected."},
        {"case 1 b = 2", "Symbol : expected."},
        {"default b = 1", "Symbol : expected."},
        {"var x", "Cannot redeclare a builtin variable."},
        {"var a, argument0", "Cannot redeclare a builtin variable."},
        {"globalvar speed", "Cannot redeclare a builtin variable."},
        {"var self", "Variable name expected."},
        {"if a", "Unexpected end of code reached."},
        {"while", "Unexpected symbol in expression."},
        {"return;", "Unexpected symbol in expression."},
        {"return", "Unexpected symbol in expression."},
        {"repeat 3", "Unexpected end of code reached."},
    };
    for (const ParseErrorCase& c : cases) {
        SCOPED_TRACE(c.source);
        // The std::string is needed because two character pointers cannot be added.
        EXPECT_EQ(ParseToText(c.source, false), std::string("error: ") + c.reason);
    }
}

}  // namespace
}  // namespace scripttest
