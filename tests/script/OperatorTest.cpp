// Every operator on reals, texts and mixed operands, through the constant folder (which
// applies the operators at compile time) and directly.
#include <cmath>

#include "script/CodeError.h"
#include "script/Operator.h"
#include "tests/script/ScriptTestSupport.h"

namespace scripttest {
namespace {

// The error column is looked at first, then text; real counts only when both are null.
struct OperatorCase {
    const char* source;
    const char* text;  // expected text result, or nullptr for a real
    double real;       // expected real result
    const char* error; // expected error reason, or nullptr
};

// Stands for null in both the text and the error column, so a row with it in both places expects a
// real and no error.
constexpr const char* R = nullptr;

// Quotients are cut towards zero (7 div -2 is -3) and a remainder takes the sign of the left
// operand (7 mod -2 is 1). Conversion to an integer rounds halves to even: 2.5 | 0 is 2 and 3.5 |
// 0 is 4. A real is true from 0.5 upwards, and 0 && 'x' fails because both operands are
// type-checked. Shift counts are reduced to a signed byte: 64 to 127 give 0, while -1 becomes 31
// and yields 2147483648. Right shifts fill with zeros, so -1 >> 1 is positive.
const OperatorCase kCases[] = {
    // Arithmetic on reals.
    {"2 + 3", R, 5, R},
    {"2 - 3.5", R, -1.5, R},
    {"2.5 * 4", R, 10, R},
    {"5 / 0.5", R, 10, R},
    {"1 / 4", R, 0.25, R},
    {"-7 div 2", R, -3, R},
    {"7 div -2", R, -3, R},
    {"7 div 2", R, 3, R},
    {"-7 mod 2", R, -1, R},
    {"7 mod -2", R, 1, R},
    {"7.5 mod 2", R, 1.5, R},
    {"10000000000 div 1", R, 10000000000.0, R},  // 64-bit quotient, no 32-bit wrap
    {"10000000000 mod 3", R, 1, R},
    {"5 div 0", R, 0, "Division by 0."},
    {"5 / 0", R, 0, "Division by 0."},
    {"5 mod 0", R, 0, "Modulo by 0."},
    // Texts.
    {"'ab' + 'cd'", "abcd", 0, R},
    {"'' + ''", "", 0, R},
    {"3 * 'ab'", "ababab", 0, R},
    {"2.5 * 'x'", "xx", 0, R},
    {"3.5 * 'x'", "xxxx", 0, R},
    {"-1 * 'x'", "", 0, R},
    {"0 * 'x'", "", 0, R},
    {"4294967298 * 'x'", "xx", 0, R},  // the low 32 bits of the count
    {"'ab' * 3", R, 0, "Wrong type of arguments to *."},
    {"'a' * 'b'", R, 0, "Wrong type of arguments to *."},
    {"'a' + 1", R, 0, "Wrong type of arguments to +."},
    {"1 + 'a'", R, 0, "Wrong type of arguments to +."},
    {"'a' - 'b'", R, 0, "Wrong type of arguments to -."},
    {"1 - 'b'", R, 0, "Wrong type of arguments to -."},
    {"'a' / 1", R, 0, "Wrong type of arguments to /."},
    {"'a' / 0", R, 0, "Wrong type of arguments to /."},
    {"'a' div 1", R, 0, "Wrong type of arguments to div."},
    {"1 mod 'a'", R, 0, "Wrong type of arguments to mod."},
    // Truth.
    {"1 && 0.5", R, 1, R},
    {"1 && 0.4", R, 0, R},
    {"0 || 0.5", R, 1, R},
    {"0 || 0.4", R, 0, R},
    {"1 ^^ 0", R, 1, R},
    {"1 ^^ 1", R, 0, R},
    {"1 and 1", R, 1, R},
    {"0 or 1", R, 1, R},
    {"1 xor 1", R, 0, R},
    {"'x' && 1", R, 0, "Wrong type of arguments for &&."},
    {"0 && 'x'", R, 0, "Wrong type of arguments for &&."},
    {"'x' || 1", R, 0, "Wrong type of arguments for ||."},
    {"'x' ^^ 'y'", R, 0, "Wrong type of arguments for ^^."},
    // Bits and shifts.
    {"2.5 | 0", R, 2, R},
    {"3.5 | 0", R, 4, R},
    {"6 & 3", R, 2, R},
    {"6 ^ 3", R, 5, R},
    {"1 << 63", R, -9223372036854775808.0, R},
    {"1 << 64", R, 0, R},
    {"1 << 100", R, 0, R},
    {"1 << 127", R, 0, R},
    {"1 << 128", R, 1, R},  // the byte is -128: shift by -128 mod 32 = 0
    {"1 << -1", R, 2147483648.0, R},
    {"1 << 256", R, 1, R},
    {"1 << 33", R, 8589934592.0, R},
    {"-1 >> 1", R, 9223372036854775807.0, R},
    {"-1 >> 0", R, -1, R},
    {"256 >> 4", R, 16, R},
    {"'a' | 1", R, 0, "Wrong type of arguments for |."},
    {"1 & 'a'", R, 0, "Wrong type of arguments for &."},
    {"'a' ^ 'b'", R, 0, "Wrong type of arguments for ^."},
    {"'a' << 1", R, 0, "Wrong type of arguments for <<."},
    {"1 >> 'a'", R, 0, "Wrong type of arguments for >>."},
    // Comparisons of reals, with the tolerance.
    {"1 == 1.00000000000001", R, 1, R},
    {"1 == 1.000000000001", R, 0, R},
    {"0.1 + 0.2 == 0.3", R, 1, R},
    {"1 < 1.00000000000001", R, 0, R},
    {"1 <= 1.00000000000001", R, 1, R},
    {"1 = 1", R, 1, R},
    {"1 != 2", R, 1, R},
    {"1 <> 1", R, 0, R},
    {"2 > 1", R, 1, R},
    {"1 >= 1", R, 1, R},
    {"1 >= 2", R, 0, R},
    {"3 < 2", R, 0, R},
    // Comparisons of texts: ordinal UTF-16 order.
    {"'a' < 'b'", R, 1, R},
    {"'B' < 'a'", R, 1, R},
    {"'ab' == 'ab'", R, 1, R},
    {"'abc' > 'ab'", R, 1, R},
    {"'ab' < 'abc'", R, 1, R},
    {"'ab' != 'ab'", R, 0, R},
    {"'ab' >= 'ab'", R, 1, R},
    {"'ab' <= 'aa'", R, 0, R},
    {"'ab' = 'ab'", R, 1, R},
    {"'\xEF\xBD\xA1' < '\xF0\x9F\x98\x80'", R, 0, R},  // U+FF61 sorts after a surrogate pair
    {"'\xC3\xA9' > 'z'", R, 1, R},
    {"5 == '5'", R, 0, "Cannot compare arguments."},
    {"'5' < 5", R, 0, "Cannot compare arguments."},
    {"1 = 'a'", R, 0, "Cannot compare arguments."},
    {"1 >= 'a'", R, 0, "Cannot compare arguments."},
    // Unary operators.
    {"!0.4", R, 1, R},
    {"!0.5", R, 0, R},
    {"not 1", R, 0, R},
    {"-(-5)", R, 5, R},
    {"+3", R, 3, R},
    {"~0", R, -1, R},
    {"~2.5", R, -3, R},
    {"!'a'", R, 0, "Wrong type of arguments to unary operator."},
    {"-'a'", R, 0, "Wrong type of arguments to unary operator."},
    {"+'a'", R, 0, "Wrong type of arguments to unary operator."},
    {"~'a'", R, 0, "Wrong type of arguments to unary operator."},
    // Integer conversions out of range.
    {"$FFFFFFFFFFFFFFFF | 0", R, 0, kErrorNotInteger},
    {"~$FFFFFFFFFFFFFFFF", R, 0, kErrorNotInteger},
    {"1 << $FFFFFFFFFFFFFFFF", R, 0, kErrorNotInteger},
    {"99999999999999999999 div 1", R, 0, kErrorNotInteger},
    {"99999999999999999999 mod 7", R, 0, kErrorNotInteger},
    {"99999999999999999999 * 'x'", R, 0, kErrorNotInteger},
    {"100000000 * 'ab'", R, 0, "Repeated text is too long."},
};

class OperatorTest : public ScriptTest {};

TEST_F(OperatorTest, ConstantExpressionsGiveTheOperatorResults)
{
    for (const OperatorCase& c : kCases) {
        SCOPED_TRACE(c.source);
        // Compiled as an expression, constant operands are folded, so the result is available
        // without running anything.
        CCode code(c.source, true);
        bool ok = code.Compile();
        if (c.error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(ErrorReason(), c.error);
            // A failed compilation leaves no value to check.
            continue;
        }
        ASSERT_TRUE(ok) << Code_ErrorMessage;
        // Without this check an expression left unfolded would go unnoticed, and the value read
        // next would not be the operator's result.
        ASSERT_EQ(code.Kind(), kCodeConstant);
        const RValue& v = code.Value();
        if (c.text) {
            EXPECT_EQ(v.kind, kValueString);
            EXPECT_EQ(v.str, c.text);
            EXPECT_EQ(v.val, 0.0);  // no number lingers in a text
        } else {
            EXPECT_EQ(v.kind, kValueReal);
            // Exact comparison works because both sides round alike: the expected
            // 9223372036854775807.0 is stored as 2 to the power 63, and so is the result of -1 >>
            // 1.
            EXPECT_EQ(v.val, c.real);
            EXPECT_EQ(v.str, "");  // no text lingers in a real
        }
    }
}

// What counts is whether infinity arises from finite operands. 1e308 * 10 does so and fails, and
// so does 1e308 + 1e308, since a double ends near 1.8e308. A literal that is already infinite may
// be multiplied, but it cannot be converted to an integer.
TEST_F(OperatorTest, OverflowFromFiniteOperandsIsAnError)
{
    std::string big = "1" + std::string(308, '0');  // about 1e308, still finite
    std::string huge = "1" + std::string(400, '0'); // beyond a double: infinity
    struct Case {
        std::string source;
        const char* error;
    } cases[] = {
        {big + " * 10", "Numeric overflow."},
        {big + " + " + big, "Numeric overflow."},
        {"-" + big + " - " + big, "Numeric overflow."},
        {big + " / 0.1", "Numeric overflow."},
        {huge + " * 2", nullptr},  // an infinite operand is no overflow
        {huge + " | 0", kErrorNotInteger},
        {huge + " div 1", kErrorNotInteger},
        {"(" + huge + " - " + huge + ").x", kErrorNotInteger},  // NaN owner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CCode code(c.source, true);
        bool ok = code.Compile();
        // A null error means that compilation must succeed, so this one line covers both outcomes.
        EXPECT_EQ(ok, c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(ErrorReason(), c.error);
        }
    }
}

// The interpreter's inline path for two reals must answer every comparison as the general
// routine does, above all for differences right at the tolerance.
TEST_F(OperatorTest, TheInlinePathComparesAsTheGeneralRoutineAtTheTolerance)
{
    // This CCode is never compiled; it is only passed along because the operator routines take
    // one.
    CCode code("x", true);
    const double near = static_cast<double>(kCompareTolerance);
    // The list steps around the tolerance one double at a time: the value itself, its neighbour
    // below and the next two above. A mistaken < for <= in either path would show only there. The
    // others lie further off, and NaN checks that both paths agree on unordered values.
    const double diffs[] = {0,
                            near,
                            std::nextafter(near, 0.0),
                            std::nextafter(near, 1.0),
                            std::nextafter(std::nextafter(near, 1.0), 1.0),
                            1e-14,
                            2e-13,
                            1,
                            std::nan("")};
    const int32_t ops[] = {kOpLess, kOpLessEqual, kOpGreater, kOpGreaterEqual, kOpEqual, kOpEqualSign, kOpNotEqual};
    for (double base : {0.0, 1.0, -3.5}) {
        for (double d : diffs) {
            // Both signs are tried, so that left is once above and once below right.
            for (double sign : {1.0, -1.0}) {
                const double right = base;
                const double left = base + sign * d;
                // Adding a tiny d to 1 or -3.5 rounds to the spacing of doubles there, so left -
                // right may no longer be d; such a case would not test the intended boundary. With
                // base 0 nothing is lost. NaN needs its own exception because it differs even from
                // itself.
                if (left - right != sign * d && !std::isnan(d))
                    continue;  // the difference is not the one meant
                for (int32_t op : ops) {
                    // The operator overwrites its left operand with the result, so a new one is
                    // made for each operator.
                    RValue general = Value_Real(left);
                    ASSERT_TRUE(Code_ApplyBinaryOperator(code, 1, op, Value_Real(right), general));
                    // A comparison answers 0 or 1, so -1 would reveal a path that returns true
                    // without storing a result.
                    double fast = -1;
                    ASSERT_TRUE(Operator_RealFast(op, left, right, fast));
                    EXPECT_EQ(fast, general.val) << "op " << op << " difference " << sign * d;
                }
            }
        }
    }
}

// The left operand doubles as the result, so an operator has to finish its checks before it
// writes. A type error, a zero divisor and a failed unary operator are each tried.
TEST_F(OperatorTest, FailureLeavesTheLeftOperandUnchanged)
{
    CCode code("x", true);
    RValue left = Value_String("keep");
    EXPECT_FALSE(Code_ApplyBinaryOperator(code, 1, kOpMinus, Value_Real(1), left));
    EXPECT_EQ(left.kind, kValueString);
    EXPECT_EQ(left.str, "keep");
    // A recorded error stays until cleared, so each attempt starts with an empty record.
    Code_ClearError();
    RValue number = Value_Real(5);
    EXPECT_FALSE(Code_ApplyBinaryOperator(code, 1, kOpDivide, Value_Real(0), number));
    EXPECT_EQ(number.val, 5);
    Code_ClearError();
    RValue text = Value_String("t");
    EXPECT_FALSE(Code_ApplyUnaryOperator(code, 1, kOpMinus, text));
    EXPECT_EQ(text.str, "t");
}

TEST_F(OperatorTest, UnknownOperatorsAreInternalErrors)
{
    CCode code("x", true);
    RValue v = Value_Real(1);
    // 999 is no operator at all, whereas kOpMultiply below is a valid operator but has no unary
    // form.
    EXPECT_FALSE(Code_ApplyBinaryOperator(code, 1, 999, Value_Real(1), v));
    EXPECT_EQ(ErrorReason(), "Internal error: unknown binary operator.");
    // Needed for the next check: otherwise the binary message would still be the one reported.
    Code_ClearError();
    EXPECT_FALSE(Code_ApplyUnaryOperator(code, 1, kOpMultiply, v));
    EXPECT_EQ(ErrorReason(), "Internal error: unknown unary operator.");
}

TEST_F(OperatorTest, AnOperandMayBeBothSides)
{
    CCode code("x", true);
    RValue v = Value_String("ab");
    // The same object is both right operand and result. Writing the result before the right side
    // has been read in full would spoil it; 'ab' + 'ab' must give abab, and 3 * 3 below must give
    // 9.
    ASSERT_TRUE(Code_ApplyBinaryOperator(code, 1, kOpPlus, v, v));
    EXPECT_EQ(v.str, "abab");
    RValue n = Value_Real(3);
    ASSERT_TRUE(Code_ApplyBinaryOperator(code, 1, kOpMultiply, n, n));
    EXPECT_EQ(n.val, 9);
}

TEST_F(OperatorTest, ComparingTextsLeavesNoTextInTheResult)
{
    CCode code("x", true);
    RValue left = Value_String("a");
    // The result turns a text operand into a real in place, so the old "a" has to be emptied as
    // well as the kind and number set.
    ASSERT_TRUE(Code_ApplyBinaryOperator(code, 1, kOpLess, Value_String("b"), left));
    EXPECT_EQ(left.kind, kValueReal);
    EXPECT_EQ(left.val, 1);
    EXPECT_EQ(left.str, "");
}

// Every operator listed answers 0, even kOpNotEqual, whereas != on doubles in C++ is true when one
// side is NaN. A rewrite using plain != would break this.
TEST_F(OperatorTest, NaNComparesUnequalToEverything)
{
    CCode code("x", true);
    for (int32_t op : {kOpLess, kOpLessEqual, kOpEqual, kOpNotEqual, kOpGreaterEqual, kOpGreater}) {
        RValue left = Value_Real(std::nan(""));
        ASSERT_TRUE(Code_ApplyBinaryOperator(code, 1, op, Value_Real(1), left));
        EXPECT_EQ(left.val, 0) << op;
    }
}

TEST_F(OperatorTest, OnlyTheFirstErrorIsKept)
{
    CCode code("x", true);
    RValue v = Value_Real(1);
    // Starts from an empty record so that the division is the first error.
    Code_ClearError();
    EXPECT_FALSE(Code_ApplyBinaryOperator(code, 1, kOpDivide, Value_Real(0), v));
    // This also fails, but its message about modulo must not replace the earlier one, which names
    // the original cause.
    EXPECT_FALSE(Code_ApplyBinaryOperator(code, 1, kOpMod, Value_Real(0), v));
    EXPECT_EQ(ErrorReason(), "Division by 0.");
}

}  // namespace
}  // namespace scripttest
