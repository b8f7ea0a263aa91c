// The whole compile: folding, locals, variables with a constant owner, code kinds and
// the argument counts.
#include "script/CodeError.h"
#include "tests/script/ScriptTestSupport.h"

namespace scripttest {
namespace {

class CompileTest : public ScriptTest {};

// A source text and its tree as CompileToText prints it: operations stand in prefix form and the
// number after @ is the owner of a variable. Here -1 is self, -2 other, -5 global, -6 a name
// without an owner and -7 a local; 0 and up are objects.
struct TreeCase {
    const char* source;
    const char* tree;
};

// An operation folds only if all its operands are constant, from the inside out. In f(1 + 1) * (2
// + 2) both sums become numbers, but the product stays because the call is known only at run time.
TEST_F(CompileTest, FoldsConstantOperations)
{
    const TreeCase expressions[] = {
        {"2 * 3 + 1", "7"},
        {"-(-5)", "5"},
        {"x + 3", "(+ x@-6 3)"},
        {"x + 2 * 3", "(+ x@-6 6)"},
        {"2 * 3 + x", "(+ 6 x@-6)"},
        {"x + 2 + 3", "(+ (+ x@-6 2) 3)"},  // left-associative: nothing constant to fold
        {"f(1 + 1) * (2 + 2)", "(* f(2) 4)"},
        {"-x", "(- x@-6)"},
        {"'a' + 'b' + greeting", "'abhi'"},
        {"3 * 'ab' == 'ababab'", "1"},
        {"a[1 + 1, 2 * 2]", "a[2, 4]"},
        {"(1 + 2).x", "x@3"},
    };
    for (const TreeCase& c : expressions) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(CompileToText(c.source, true), c.tree);
    }
    // The flag false compiles the text as a program, whose statements are printed in braces.
    EXPECT_EQ(CompileToText("return 2 + 3;", false), "{(return 5)}");
}

// An owner known at compile time is stored in the variable node itself, as in x@3, and needs no
// child to work it out. Array uses and variable owners keep the longer form with a dot.
TEST_F(CompileTest, VariablesWithAConstantOwnerGetTheFastForm)
{
    const TreeCase cases[] = {
        {"self.x = 1", "{(:= x@-1 1)}"},
        {"obj.y = ball.x", "{(:= y@3 x@0)}"},
        {"other.a[2] = 1", "{(:= -2.a[2] 1)}"},
        {"global.g = 1", "{(:= g@-5 1)}"},
        {"a = b", "{(:= a@-6 b@-6)}"},
        {"a[0] = 1", "{(:= a[0] 1)}"},
        {"(2.5).x = 1", "{(:= x@2 1)}"},  // the owner is rounded, ties to even
        {"c.x = 1", "{(:= c@-6.x 1)}"},   // a variable owner stays a child
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(CompileToText(c.source, false), c.tree);
    }
}

// A declaration counts from its place in the text onwards: i = 1 before it keeps owner -6, the
// same statement after it gets -7. Blocks do not limit it.
TEST_F(CompileTest, VarDeclarationsMakeLaterUsesLocal)
{
    const TreeCase cases[] = {
        {"var i; i = 1;", "{(var i) (:= i@-7 1)}"},
        {"i = 1; var i;", "{(:= i@-6 1) (var i)}"},
        {"var i; i[2] = 1", "{(var i) (:= -7.i[2] 1)}"},
        {"a = 0 { var i } i = 1", "{(:= a@-6 0) {(var i)} (:= i@-7 1)}"},  // past the end of the block
        {"var i; self.i = 1", "{(var i) (:= i@-1 1)}"},  // a qualified use stays qualified
        {"var i; j = i + k", "{(var i) (:= j@-6 (+ i@-7 k@-6))}"},
        {"var i, j; if i { j = 2 }", "{(var i j) (if i@-7 {(:= j@-7 2)})}"},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(CompileToText(c.source, false), c.tree);
    }
}

// An expression that folds to one value becomes a constant, and Value gives the result without a
// run. A program stays a program even when it only returns a constant.
TEST_F(CompileTest, KindsOfCode)
{
    CCode constant("2 + 3", true);
    ASSERT_TRUE(constant.Compile());
    EXPECT_EQ(constant.Kind(), kCodeConstant);
    EXPECT_EQ(constant.Value().val, 5);
    EXPECT_TRUE(constant.Compiled());

    CCode expression("x + 3", true);
    ASSERT_TRUE(expression.Compile());
    EXPECT_EQ(expression.Kind(), kCodeExpression);

    CCode program("return 2 + 3;", false);
    ASSERT_TRUE(program.Compile());
    EXPECT_EQ(program.Kind(), kCodeProgram);

    // An empty expression is valid and counts as the real 0.
    CCode empty("", true);
    ASSERT_TRUE(empty.Compile());
    EXPECT_EQ(empty.Kind(), kCodeConstant);
    EXPECT_EQ(empty.Value().kind, kValueReal);
    EXPECT_EQ(empty.Value().val, 0);

    CCode emptyProgram("  ", false);
    ASSERT_TRUE(emptyProgram.Compile());
    EXPECT_EQ(emptyProgram.Token().kind, kNodeEmptyProgram);

    CCode text("'abc'", true);
    ASSERT_TRUE(text.Compile());
    EXPECT_EQ(text.Value().str, "abc");
}

TEST_F(CompileTest, AFailedCompileLeavesTheCodeUncompiled)
{
    // Both operands are constant, so the division already fails while the compiler folds it, not
    // when the code runs.
    CCode code("x = 1 / 0", false);
    EXPECT_FALSE(code.Compile());
    EXPECT_FALSE(code.Compiled());
    EXPECT_TRUE(Code_ErrorFlag);
}

// A code object compiles once. A second call fails with a message laid out for a program or an
// expression, and the result of the first call stays usable.
TEST_F(CompileTest, RecompilingFails)
{
    CCode code("a = 1", false);
    ASSERT_TRUE(code.Compile());
    EXPECT_FALSE(code.Compile());
    EXPECT_EQ(Code_ErrorMessage, ProgramError("a = 1", 1, "Internal Error: Recompiling compiled code."));
    EXPECT_TRUE(code.Compiled());  // the first compile stands

    CCode expression("1 + 1", true);
    ASSERT_TRUE(expression.Compile());
    EXPECT_FALSE(expression.Compile());
    EXPECT_EQ(Code_ErrorMessage, ExpressionError("1 + 1", 1, "Internal Error: Recompiling compiled code."));
    EXPECT_EQ(expression.Value().val, 2);
}

// Args is the highest numbered argument plus one: argument3 + argument0 gives 4, though only two
// are named. The bare name argument, with or without an index, sets the array flag and leaves the
// count alone; argument_count does neither. Assigning to an argument counts like reading it.
TEST_F(CompileTest, ArgumentsTheTextNames)
{
    struct Case {
        const char* source;
        int32_t args;
        bool array;
    } cases[] = {
        {"a = 1", 0, false},
        {"a = argument3 + argument0", 4, false},
        {"a = argument", 0, true},
        {"a = argument[1] + argument1", 2, true},
        {"a = argument15", 16, false},
        {"a = argument_count", 0, false},
        {"argument2 = 1", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CCode code(c.source, false);
        ASSERT_TRUE(code.Compile()) << Code_ErrorMessage;
        EXPECT_EQ(code.Args(), c.args);
        EXPECT_EQ(code.ArgsArray(), c.array);
    }
    // Each compile starts counting anew.
    CCode first("a = argument5", false);
    ASSERT_TRUE(first.Compile());
    CCode second("a = 1", false);
    ASSERT_TRUE(second.Compile());
    EXPECT_EQ(second.Args(), 0);
}

// The compiled tree holds numbers in place of names, so running it needs no search by name.
TEST_F(CompileTest, TreesResolveIdsOnce)
{
    CCode code("x = f(a, scr(1))", false);
    ASSERT_TRUE(code.Compile());
    const RToken& assign = code.Token().items[0];
    ASSERT_EQ(assign.kind, kNodeAssign);
    EXPECT_EQ(assign.ind, 101);
    EXPECT_EQ(assign.items[0].kind, kNodeOwnedVariable);
    EXPECT_EQ(assign.items[0].ind, kVarX);
    EXPECT_EQ(assign.items[0].ind2, kOwnerUnqualified);
    const RToken& call = assign.items[1];
    EXPECT_EQ(call.kind, kNodeCall);
    EXPECT_EQ(call.ind, 0);  // f
    EXPECT_EQ(call.itemnumb(), 2);
    // Functions and scripts share one kind of call node. The index tells them apart: f has 0,
    // while the first script starts at 100000.
    EXPECT_EQ(call.items[1].ind, 100000);  // the script
}

}  // namespace
}  // namespace scripttest
