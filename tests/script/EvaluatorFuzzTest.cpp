// Random expressions over every kind of operand the interpreter reads (constants, plain
// locals, the arguments, variables of self and of global, texts) run through the
// interpreter, directly and inside a script, and compared with the value or the error
// computed here by a plain model of the language's operators. The model folds constant
// parts first, as the compiler does, so an error in a constant part is the one reported.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <functional>
#include <iterator>

#include "core/Numeric.h"
#include "core/Settings.h"
#include "script/Operator.h"
#include "script/Script.h"
#include "tests/script/InterpreterWorld.h"

namespace interptest {
namespace {

// `text` selects the member that counts: str when true, val otherwise. The default is the real
// number 0.
struct RModelValue {
    bool text = false;
    double val = 0;
    std::string str;
};

// A value, or the error text an evaluation stops with.
struct RResult {
    // Meaningful only when error is empty. Failed() goes by that alone, so an error text must
    // never be empty.
    RModelValue value;
    std::string error;
    bool Failed() const { return !error.empty(); }
};

struct RNode {
    std::string source;  // the leaf's text in code
    RModelValue leaf;
    bool constant = false;
    int op = 0;  // 0 leaf, else an operator code; unary when `right` is empty
    // The number of children decides the form: none for a leaf, one for a unary operator, two for
    // a binary one. This matters for minus, whose code serves both forms.
    std::vector<RNode> kids;
};

RResult Fail(const std::string& text)
{
    RResult r;
    r.error = text;
    return r;
}

RResult Real(double v)
{
    RResult r;
    r.value.val = v;
    return r;
}

RResult Text(std::string s)
{
    RResult r;
    r.value.text = true;
    r.value.str = std::move(s);
    return r;
}

// Used both to write the generated source and to build the expected error texts, so the spelling
// has to suit the language and its messages.
const char* Symbol(int op)
{
    switch (op) {
    case kOpPlus: return "+";
    case kOpMinus: return "-";
    case kOpMultiply: return "*";
    case kOpDivide: return "/";
    case kOpDiv: return "div";
    case kOpMod: return "mod";
    case kOpLess: return "<";
    case kOpLessEqual: return "<=";
    case kOpEqual: return "==";
    case kOpNotEqual: return "!=";
    case kOpGreaterEqual: return ">=";
    case kOpGreater: return ">";
    case kOpAnd: return "&&";
    case kOpOr: return "||";
    case kOpNot: return "!";
    default: return "?";
    }
}

// Takes the difference left minus right and allows a tolerance of 1e-13, so values 1e-14 apart
// count as equal. The bounds are strict for == and != but inclusive for <= and >=. If the
// difference is not a number, every operator gives false.
bool Compare(int op, long double d)
{
    constexpr long double t = 1e-13L;
    switch (op) {
    case kOpLess: return d < -t;
    case kOpLessEqual: return d <= t;
    case kOpEqual: return -t < d && d < t;
    case kOpNotEqual: return d < -t || d > t;
    case kOpGreaterEqual: return d >= -t;
    default: return d > t;
    }
}

RResult Apply(int op, const RModelValue& l, const RModelValue& r)
{
    const std::string wrong = std::string("Wrong type of arguments to ") + Symbol(op) + ".";
    switch (op) {
    case kOpPlus:
        if (!l.text && !r.text)
            return Real(l.val + r.val);
        if (l.text && r.text)
            return Text(l.str + r.str);
        return Fail(wrong);
    case kOpMultiply:
        if (!l.text && !r.text)
            return Real(l.val * r.val);
        // Only number times text repeats: 2 * 'cd' is 'cdcd', while 'cd' * 2 is an error. A count
        // that rounds to zero or less gives an empty text.
        if (!l.text && r.text) {
            const int32_t n = Real_RoundToInt32(l.val);
            // Dividing the limit avoids overflow in count times size. The earlier conditions must
            // stay in front: they keep a negative count out of the unsigned cast and an empty text
            // out of the divisor.
            if (n > 0 && !r.str.empty() && static_cast<uint64_t>(n) > kMaxRepeatedTextBytes / r.str.size())
                return Fail("Repeated text is too long.");
            std::string out;
            for (int32_t k = 0; k < n; ++k)
                out += r.str;
            return Text(out);
        }
        return Fail(wrong);
    case kOpAnd:
    case kOpOr:
        // These messages say "arguments for", unlike `wrong`, which says "arguments to".
        if (l.text || r.text)
            return Fail(std::string("Wrong type of arguments for ") + Symbol(op) + ".");
        // A value is true from 0.5 upwards, so 0.25 is false. Both operands were evaluated before
        // this call, so an error on the right counts even when the left already decides the
        // result.
        if (op == kOpAnd)
            return Real(l.val >= 0.5 && r.val >= 0.5 ? 1 : 0);
        return Real(l.val >= 0.5 || r.val >= 0.5 ? 1 : 0);
    case kOpLess:
    case kOpLessEqual:
    case kOpEqual:
    case kOpNotEqual:
    case kOpGreaterEqual:
    case kOpGreater: {
        // Mixed kinds fail for == and != too; a text and a number are not simply unequal.
        if (l.text != r.text)
            return Fail("Cannot compare arguments.");
        // Text comparison gives a whole number, so anything but equality lies far outside the
        // tolerance. Numbers are subtracted as doubles and widened afterwards, so the extra
        // precision does not alter the difference.
        const long double d = l.text ? l.str.compare(r.str) : static_cast<long double>(l.val - r.val);
        return Real(Compare(op, d) ? 1 : 0);
    }
    default:
        break;
    }
    // Only -, /, div and mod get this far, and none of them accepts a text.
    if (l.text || r.text)
        return Fail(wrong);
    if (op == kOpMinus)
        return Real(l.val - r.val);
    // An exact test without tolerance, so a tiny divisor still divides. Minus has to be handled
    // above it, since subtracting 0 is valid.
    if (r.val == 0)
        return Fail(op == kOpMod ? "Modulo by 0." : "Division by 0.");
    if (op == kOpDivide)
        return Real(l.val / r.val);
    // div cuts towards zero, and mod takes the sign of the left operand: 7 div -2 is -3 and 7 mod
    // -2 is 1, while -2 mod 1.5 is -0.5.
    const double q = std::trunc(l.val / r.val);
    return Real(op == kOpDiv ? q : l.val - q * r.val);
}

RResult ApplyUnary(int op, const RModelValue& v)
{
    if (v.text)
        return Fail("Wrong type of arguments to unary operator.");
    return Real(op == kOpNot ? (v.val < 0.5 ? 1 : 0) : -v.val);
}

RResult Evaluate(const RNode& node)
{
    if (node.op == 0) {
        RResult r;
        r.value = node.leaf;
        return r;
    }
    // The left side is evaluated first and its error returned at once, so when both sides fail the
    // left one is reported.
    RResult l = Evaluate(node.kids[0]);
    if (l.Failed())
        return l;
    if (node.kids.size() == 1)
        return ApplyUnary(node.op, l.value);
    RResult r = Evaluate(node.kids[1]);
    if (r.Failed())
        return r;
    return Apply(node.op, l.value, r.value);
}

// The first error of folding the constant parts, children before their parent.
std::string FoldError(RNode& node)
{
    if (node.op == 0)
        return {};
    // Every child is visited even after a variable one, because a later constant part may still
    // fail: a + (1 div 0) is a compile error although the sum itself cannot be folded.
    // kid.constant is read after the recursive call, which may have just set it.
    bool allConstant = true;
    for (RNode& kid : node.kids) {
        std::string e = FoldError(kid);
        if (!e.empty())
            return e;
        allConstant = allConstant && kid.constant;
    }
    if (!allConstant)
        return {};
    RResult r = Evaluate(node);
    if (r.Failed())
        return r.error;
    // Lets the parent treat this subtree as a constant, so folding climbs as far as it can.
    node.constant = true;
    return {};
}

// Each draw advances one shared engine, so adding, removing or reordering a Pick call changes
// every expression after it. The distribution's algorithm is left to the standard library, so a
// seed may give other expressions elsewhere.
class CGenerator {
public:
    explicit CGenerator(uint32_t seed) : m_rng(seed) {}

    RNode Expression(int depth)
    {
        // Depth 0 forces a leaf, which bounds the recursion; above that, one time in four stops
        // early and gives uneven trees.
        if (depth == 0 || Pick(4) == 0)
            return Leaf();
        RNode node;
        if (Pick(6) == 0) {
            node.op = Pick(2) ? kOpMinus : kOpNot;
            node.kids.push_back(Expression(depth - 1));
            return node;
        }
        // Plus and multiply are listed twice to double their share, 2 in 16 each, as they also
        // work on texts.
        static const int kOps[] = {kOpPlus, kOpPlus, kOpMinus, kOpMultiply, kOpMultiply, kOpDivide, kOpDiv,
                                   kOpMod, kOpLess, kOpLessEqual, kOpEqual, kOpNotEqual, kOpGreaterEqual,
                                   kOpGreater, kOpAnd, kOpOr};
        node.op = kOps[Pick(std::size(kOps))];
        // Two separate statements fix the order of the draws: the left operand always comes first.
        node.kids.push_back(Expression(depth - 1));
        node.kids.push_back(Expression(depth - 1));
        return node;
    }

    // Gives 0 to n - 1. n must not be 0, as n - 1 would wrap round to the largest size_t.
    int Pick(size_t n) { return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(m_rng)); }

private:
    RNode Leaf()
    {
        struct RLeaf {
            const char* source;
            bool text;
            double val;
            const char* str;
            bool constant;
        };
        // The values the program's prefix gives the variables (see Program below).
        static const RLeaf kLeaves[] = {
            {"0", false, 0, "", true},       {"1", false, 1, "", true},        {"2", false, 2, "", true},
            {"0.5", false, 0.5, "", true},   {"1.5", false, 1.5, "", true},    {"7", false, 7, "", true},
            {"'cd'", true, 0, "cd", true},   {"a", false, 1.5, "", false},     {"b", false, -2, "", false},
            {"c", false, 3, "", false},      {"t", true, 0, "ab", false},      {"p", false, 4, "", false},
            {"self.q", false, 0.25, "", false}, {"global.g", false, 2, "", false},
            {"argument0", false, 5, "", false}, {"argument1", true, 0, "zz", false},
            {"arr[1]", false, 6, "", false},  {"arr[c - 1]", true, 0, "w", false},
            {"arr[b + 3.4]", false, 6, "", false}, {"global.ga[1, 0.5]", false, 9, "", false},
        };
        // The values must agree with the assignments in the test's body. Indexes need not be
        // whole: with b = -2, arr[b + 3.4] asks for 1.4 and reads arr[1], which is 6, and
        // global.ga[1, 0.5] reads element [1, 0], which is 9.
        const RLeaf& pick = kLeaves[Pick(std::size(kLeaves))];
        RNode node;
        node.source = pick.source;
        node.leaf.text = pick.text;
        node.leaf.val = pick.val;
        node.leaf.str = pick.str;
        node.constant = pick.constant;
        return node;
    }

    std::mt19937 m_rng;
};

// Every operation gets its own parentheses, so precedence plays no part and the parser must build
// the same tree as the model. They also keep nested minus signs apart, as in (-(-a)).
std::string Source(const RNode& node)
{
    if (node.op == 0)
        return node.source;
    if (node.kids.size() == 1)
        return std::string("(") + Symbol(node.op) + Source(node.kids[0]) + ")";
    return "(" + Source(node.kids[0]) + " " + Symbol(node.op) + " " + Source(node.kids[1]) + ")";
}

// Must match the interpreter world's own output character for character. The quotes keep a text
// '6' distinct from the number 6.
std::string Shown(const RModelValue& v)
{
    if (v.text)
        return "'" + v.str + "'";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v.val);
    return buf;
}

// What the interpreter must report for: a op= first; r = second (first error wins).
std::string Expected(RNode& first, int assignOp, RNode& second, bool& compiles)
{
    // Both expressions are folded before either is evaluated, because the body is compiled as a
    // whole: a constant error in the second outranks a run-time error in the first.
    std::string e = FoldError(first);
    if (e.empty())
        e = FoldError(second);
    compiles = e.empty();
    if (!compiles)
        return "compile error: " + e;
    RResult one = Evaluate(first);
    if (one.Failed())
        return "error: " + one.error;
    RModelValue a;
    // The value the body gives a before the compound assignment.
    a.val = 1.5;
    RResult assigned = Apply(assignOp, a, one.value);
    if (assigned.Failed())
        return "error: " + assigned.error;
    // The second expression reads a as assigned: patch its leaves.
    std::function<void(RNode&)> patch = [&](RNode& n) {
        // Matches the plain variable only. After a *= 'cd' the value may be a text, so the leaf is
        // replaced whole, kind included.
        if (n.op == 0 && n.source == "a")
            n.leaf = assigned.value;
        for (RNode& k : n.kids)
            patch(k);
    };
    patch(second);
    RResult two = Evaluate(second);
    if (two.Failed())
        return "error: " + two.error;
    return Shown(two.value);
}

class EvaluatorFuzzTest : public WorldTest {};

TEST_F(EvaluatorFuzzTest, RandomExpressionsGiveTheModelsValuesAndErrors)
{
    CGenerator gen(20261216);
    Add(0);
    // The scripts use one argument or two, as the expression happens to name them.
    Game_Settings.CheckArgumentCount = false;
    int compared = 0;
    for (int round = 0; round < 1500; ++round) {
        RNode first = gen.Expression(3);
        RNode second = gen.Expression(4);
        static const int kAssign[] = {kOpPlus, kOpMinus, kOpMultiply, kOpDivide};
        const int assignOp = kAssign[gen.Pick(4)];
        // Sets each variable the leaves can name, apart from the arguments; a value changed here
        // must be changed in kLeaves too.
        const std::string body = "var a, b, c, t; a = 1.5; b = -2; c = 3; t = 'ab'; p = 4; q = 0.25; global.g = 2; arr[1] = 6; arr[2] = 'w'; global.ga[1, 0] = 9; a " +
                                 std::string(Symbol(assignOp)) + "= " + Source(first) + "; r = " + Source(second) + ";";
        bool compiles = true;
        const std::string expected = Expected(first, assignOp, second, compiles);

        // Directly, with the argument block outside any call.
        Value_SetReal(Code_Arguments[0], 5);
        Value_SetString(Code_Arguments[1], "zz");
        std::string direct = Run(body);
        // Inside a script, whose arguments are those of the call (a script must compile).
        std::string called = direct;
        if (compiles) {
            const std::string name = "fz" + std::to_string(round);
            AddScript(name, body);
            // Wrong values on purpose: a script that read the outer arguments instead of its own 5
            // and 'zz' would give a different result.
            Value_SetReal(Code_Arguments[0], -1);
            Value_SetReal(Code_Arguments[1], -1);
            called = Run(name + "(5, 'zz')");
        }

        // The first ": " separates the kind of failure from its text; the position is used only
        // for failures.
        const size_t colon = expected.find(": ");
        const bool failure = expected.rfind("error: ", 0) == 0 || !compiles;
        for (const std::string* got : {&direct, &called}) {
            if (failure) {
                const std::string prefix = expected.substr(0, colon + 2);
                // The real message also holds a position and the source, so only its start is
                // fixed and the error text may stand anywhere after it.
                EXPECT_EQ(got->rfind(prefix, 0), 0u) << body << "\nexpected " << expected << "\ngot " << *got;
                EXPECT_NE(got->find(expected.substr(colon + 2)), std::string::npos)
                    << body << "\nexpected " << expected << "\ngot " << *got;
            } else {
                EXPECT_EQ(*got, expected) << body;
            }
        }
        // One mismatch is enough, and its body is already printed; going on could bury it under
        // hundreds of others.
        if (::testing::Test::HasFailure())
            break;
        ++compared;
    }
    // Confirms that the loop ran through all its rounds and did not leave early.
    EXPECT_EQ(compared, 1500);
}

}  // namespace
}  // namespace interptest
