// Statements, expressions, the result slot, owners and `with` on a synthetic world.
#include <new>

#include "core/Settings.h"
#include "platform/QuitRequest.h"
#include "script/CodeError.h"
#include "script/CodeWorld.h"
#include "script/Function.h"
#include "script/Interpreter.h"
#include "script/Variable.h"
#include "tests/script/InterpreterWorld.h"

namespace interptest {
namespace {

class InterpreterTest : public WorldTest {};

struct RunCase {
    const char* source;
    const char* result;
};

TEST_F(InterpreterTest, StatementsAndTheResultSlot)
{
    const RunCase cases[] = {
        {"x = 5", "5"},
        {"a = 1; note(a)", "1"},
        {"a = 1; if a > 0 b = 2 else b = 3", "2"},
        {"a = 0; if a > 0 b = 2 else b = 3", "3"},
        {"a = 0; while a < 5 a += 1", "5"},
        {"a = 0; do a += 2 until a >= 7", "8"},
        {"s = 0; for (i = 0; i < 4; i += 1) s += i", "6"},
        {"s = 0; for (i = 0; i < 4; i += 1) {}", "0"},  // init and step leave the slot
        {"n = 0; repeat 2.5 n += 1", "2"},
        {"n = 0; repeat 3.5 n += 1", "4"},
        {"n = 7; repeat -1 n += 1", "7"},
        {"return 3 * 4; x = 1", "12"},
        {"a = 1; exit; a = 2", "1"},
        {"a = 0; while true { a += 1; if a == 3 break }", "3"},
        {"var i; i = 2; i *= 3", "6"},
        {"a = 10; a -= 4", "6"},
        {"a = 12; a /= 4", "3"},
        {"a = 6; a |= 1", "7"},
        {"a = 6; a &= 3", "2"},
        {"a = 6; a ^= 3", "5"},
        {"s = 'ab'; s += 'cd'", "'abcd'"},
        {"a = 0; for (i = 0; i < 10; i += 1) { if i mod 2 == 0 continue; a += i }", "25"},
        {"break", "0"},
        {"continue", "0"},
        {"", "0"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Run(c.source), c.result);
    }
}

TEST_F(InterpreterTest, SwitchFallsThroughAndComparesExactly)
{
    const RunCase cases[] = {
        {"switch (2) { case 1: note('a'); case 2: note('b'); case 3: note('c'); break; default: note('d') }", "'b' 'c'"},
        {"switch (5) { case 1: note('a') }", ""},
        {"switch (2) { default: note('d'); case 2: note('b') }", "'d' 'b'"},
        {"switch ('a') { case 'a': note('yes') }", "'yes'"},
        {"switch (1) { case 1.00000000000001: note('no') }", ""},
        {"switch (1) { case '1': note('no') }", ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.source);
        Notes.clear();
        std::string r = Run(c.source);
        EXPECT_EQ(r.rfind("error", 0), std::string::npos) << r;
        EXPECT_EQ(Notes, c.result);
    }
}

TEST_F(InterpreterTest, RunErrorsHaveTheirTexts)
{
    const RunCase cases[] = {
        {"x = 'a'; if 'yes' y = 1", "Expression expected"},
        {"while 'x' y = 1", "Boolean expression expected"},
        {"do y = 1 until 'x'", "Boolean expression expected"},
        {"for (i = 0; 'x'; i += 1) y = 1", "Expression expected"},
        {"repeat 'x' y = 1", "Repeat count must be a number"},
        {"with ('x') y = 1", "Object id expected"},
        {"with (global) y = 1", "Cannot use global in with statement."},
        {"with (local) y = 1", "Cannot use local in with statement."},
        {"y = q", "Unknown variable q"},
        {"b = 1; y = b[3]", "Unknown variable b or array index out of bounds"},
        {"a[-1] = 1", "Negative array index"},
        {"a[32000] = 1", "Array index >= 32000"},
        {"a[1, 32000] = 1", "Array index >= 32000"},
        {"a['i'] = 1", "Wrong type of array index"},
        {"o = 'o'; y = o.z", "Wrong type of variable index"},
        {"noone.z = 1", "Cannot assign to the variable"},
        {"id = 3", "Cannot assign to the variable"},
        {"x = 1; x += 'a'", "Wrong type of arguments to +."},
        {"{ case 1: y = 1 }", "Case statement only allowed inside switch statement."},
        {"{ default: y = 1 }", "Default statement only allowed inside switch statement."},
        {"for (; x < 3; x += 1) y = 1", "Statement expected."},
        {"x = 1; if x then;", "Statement expected."},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.source);
        std::string r = Run(c.source);
        ASSERT_EQ(r.rfind("error: ", 0), 0u) << r;
        EXPECT_EQ(r.substr(r.size() - std::string(c.result).size()), c.result) << r;
    }
}

// Once the system has asked the program to end (here from the code itself), code stops
// at its next loop turn as an exit would, and a program started afterwards does not run:
// what was written stays, and no error is recorded.
TEST_F(InterpreterTest, AQuitRequestStopsCodeThatWouldNeverEnd)
{
    Function_Register("ask_to_quit", [](CInstance*, CInstance*, int32_t, RValue*, RValue&) { platform::Quit_Flag = 1; },
                      0);
    const RunCase cases[] = {
        {"a = 1; while true { a += 1; ask_to_quit() }", "2"},
        {"a = 1; do { a += 1; ask_to_quit() } until false", "2"},
        {"for (a = 0; true; a += 1) ask_to_quit()", "1"},
        {"a = 1; repeat 5 { a += 1; ask_to_quit() }", "2"},
        {"a = 1; while true { repeat 5 { a += 1; ask_to_quit() } }", "2"},
    };
    RFakeInstance* self = Add(0);
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Run(c.source, self).rfind("error", 0), std::string::npos);
        EXPECT_EQ(Var(self, "a"), c.result);
        // Asked to end, the next program does not start.
        Run("a = 5", self);
        EXPECT_EQ(Var(self, "a"), c.result);
        platform::Quit_Clear();
    }
    EXPECT_EQ(Run("a = 1; repeat 5 a += 1", self), "6");
}

// Memory that cannot be had while code runs (here a built-in whose allocation fails) is
// that statement's run-time error: what ran before it stays, the run ends there.
TEST_F(InterpreterTest, AnAllocationThatFailsIsARunTimeError)
{
    Function_Register("refuse", [](CInstance*, CInstance*, int32_t, RValue*, RValue&) { throw std::bad_alloc(); }, 0);
    const char* sources[] = {"a = 1; refuse(); a = 2", "a = 1; b = refuse() + 1; a = 2",
                             "a = 1; repeat 3 { refuse() } a = 2", "a = 1; while true { if a refuse() } a = 2"};
    RFakeInstance* self = Add(0);
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        const std::string r = Run(source, self);
        ASSERT_EQ(r.rfind("error: ", 0), 0u) << r;
        EXPECT_EQ(r.substr(r.size() - std::string(kErrorOutOfMemory).size()), kErrorOutOfMemory) << r;
        EXPECT_EQ(Var(self, "a"), "1");
    }
}

TEST_F(InterpreterTest, FailedCompoundAssignmentLeavesTheVariable)
{
    RFakeInstance* self = Add(0);
    Run("v = 4; v += 'a'", self);
    EXPECT_EQ(Var(self, "v"), "4");
}

// `+=` and `-=` of a constant take a path of their own: they end as the same moves by a
// value held in a local do, for texts, overflows and each kind of target.
TEST_F(InterpreterTest, AVariableMovedByAConstantEndsAsWhenMovedByTheValueOfALocal)
{
    // An error's text quotes its line and position, which differ between the two forms:
    // only its message is compared.
    const auto Outcome = [](const std::string& r) {
        const size_t at = r.find("at position");
        return at == std::string::npos ? r : "error: " + r.substr(r.find(": ", at) + 2);
    };
    const char* const targets[] = {"v", "self.v", "global.v"};
    const char* const starts[] = {"5", "'a'", "1e308", "-0"};
    const char* const amounts[] = {"2", "0.5", "1e308", "0", "-3"};
    for (const char* target : targets)
        for (const char* start : starts)
            for (const char* amount : amounts)
                for (const char* op : {" += ", " -= "}) {
                    const std::string set = std::string(target) + " = " + start + "; ";
                    const std::string byConstant = set + target + op + amount + "; y = " + target;
                    const std::string byLocal =
                        std::string("var k; k = ") + amount + "; " + set + target + op + "k; y = " + target;
                    SCOPED_TRACE(byConstant);
                    const std::string expected = Outcome(Run(byLocal));
                    EXPECT_EQ(Outcome(Run(byConstant)), expected);
                }
}

TEST_F(InterpreterTest, ErrorPositionPointsAtTheNode)
{
    std::string r = Run("y = 1;\r\nz = qq");
    EXPECT_EQ(r, "error: Error in code at line 2:\r   \nz = qq\r       ^\rat position 6: Unknown variable qq");
}

TEST_F(InterpreterTest, UninitializedAsZero)
{
    Game_Settings.UninitializedAsZero = true;
    EXPECT_EQ(Run("y = q"), "0");
    EXPECT_EQ(Run("b = 1; y = b[3]"), "0");
    EXPECT_EQ(Run("var i; i += 1"), "1");
    EXPECT_EQ(Run("y = noone.z"), "0");
}

TEST_F(InterpreterTest, ArraysShareIndexZeroWithThePlainValue)
{
    RFakeInstance* self = Add(0);
    EXPECT_EQ(Run("a[0] = 3; y = a", self), "3");
    EXPECT_EQ(Run("a[0, 5] = 7; y = a[5]", self), "7");
    EXPECT_EQ(Run("a[1.5] = 8; y = a[2]", self), "8");
    EXPECT_EQ(Run("a[2.5] = 9; y = a[2]", self), "9");
    EXPECT_EQ(Run("a[3, 4] = 1; y = a[3 * 32000 + 4]", self).substr(0, 6), "error:");  // index too big
    EXPECT_EQ(Run("g[31999, 31999] = 'far'; y = g[31999, 31999]", self), "'far'");
}

TEST_F(InterpreterTest, OwnersReadAndWrite)
{
    RFakeInstance* a = Add(0, 10);
    RFakeInstance* b = Add(1, 20);
    RFakeInstance* c = Add(2, 30);
    EXPECT_EQ(Run("self.v = 1; other.v = 2", a, b), "2");
    EXPECT_EQ(Var(a, "v"), "1");
    EXPECT_EQ(Var(b, "v"), "2");
    EXPECT_EQ(Run("global.g = 5", a), "5");
    EXPECT_EQ(Global("g"), "5");
    EXPECT_EQ(Run("y = global.g + self.x", a), "15");
    // An object owner writes every instance of it and its descendants and reads the first.
    EXPECT_EQ(Run("parent.w = 7", a), "7");
    EXPECT_EQ(Var(a, "w"), "7");
    EXPECT_EQ(Var(b, "w"), "7");
    EXPECT_EQ(Var(c, "w"), "missing");
    EXPECT_EQ(Run("y = child.x", a), "20");
    EXPECT_EQ(Run("all.k = 3", a), "3");
    EXPECT_EQ(Var(c, "k"), "3");
    EXPECT_EQ(Run("y = all.x", a), "10");
    // An instance id.
    std::string id = std::to_string(c->id);
    EXPECT_EQ(Run("(" + id + ").m = 4; y = (" + id + ").m", a), "4");
    EXPECT_EQ(Var(c, "m"), "4");
    // Missing owners: reading fails, writing succeeds and writes nothing.
    EXPECT_EQ(Run("(100999).m = 4", a), "4");
    EXPECT_EQ(Run("y = (100999).m", a), "error: Error in code at line 1:\r   y = (100999).m\r               ^\rat position 14: Unknown variable m");
    c->marked = true;
    EXPECT_EQ(Run("y = other_obj.x", a).substr(0, 6), "error:");
    EXPECT_EQ(Run("other_obj.x = 1", a), "1");
    EXPECT_EQ(Run("(-8).z = 1", a).substr(0, 6), "error:");
    // Local: a var declared name is the run's own and gone after it.
    EXPECT_EQ(Run("var t; t = 3; y = t", a), "3");
    EXPECT_EQ(Var(a, "t"), "missing");
    EXPECT_EQ(Run("y = local.t", a).substr(0, 6), "error:");
}

// An assignment through an owner that reaches one instance works in that instance's cell;
// every other owner, a missing variable and an operator that fails end as before.
TEST_F(InterpreterTest, AssignmentsThroughAnOwnerReachTheInstancesOfTheOwner)
{
    RFakeInstance* a = Add(0);
    RFakeInstance* b = Add(1);
    RFakeInstance* c = Add(2);
    const std::string ida = std::to_string(a->id), idc = std::to_string(c->id);
    Run("z = 0; n = 1; w = 1", a);
    Run("w = 10", b);
    Run("n = 3; s = 'a'", c);
    struct RCase {
        std::string code;
        std::string result;
        RFakeInstance* owner;
        const char* name;
        std::string value;
    };
    const RCase cases[] = {
        {"(" + idc + ").n += 2", "5", c, "n", "5"},
        {"other_obj.n += 2", "7", c, "n", "7"},
        {"other_obj.n = 1", "1", c, "n", "1"},
        {"(" + idc + ").s += 'b'", "'ab'", c, "s", "'ab'"},
        {"(" + idc + ").s = 4", "4", c, "s", "4"},
        // The same instruction reaches a variable at another place in each list.
        {"t = " + ida + "; repeat 2 { t.n += 1; t = " + idc + " }", idc, a, "n", "2"},
        {"", "", c, "n", "2"},
        // An object of two instances: the first one's value, written into both.
        {"parent.w += 1", "2", a, "w", "2"},
        {"", "", b, "w", "2"},
        {"(" + idc + ").q += 1",
         "error: Error in code at line 1:\r   (" + idc + ").q += 1\r  ^\rat position 1: Unknown variable q", c, "q",
         "missing"},
        {"(" + idc + ").n += 'a'",
         "error: Error in code at line 1:\r   (" + idc +
             ").n += 'a'\r  ^\rat position 1: Wrong type of arguments to +.",
         c, "n", "2"},
        {"(100999).n += 1",
         "error: Error in code at line 1:\r   (100999).n += 1\r  ^\rat position 1: Unknown variable n", c, "n", "2"},
    };
    for (const RCase& k : cases) {
        if (!k.code.empty()) {
            EXPECT_EQ(Run(k.code, a), k.result) << k.code;
        }
        EXPECT_EQ(Var(k.owner, k.name), k.value) << k.code;
    }
    // An instance that has gone is not reached.
    c->marked = true;
    EXPECT_EQ(Run("other_obj.n += 1", a).substr(0, 6), "error:");
    EXPECT_EQ(Var(c, "n"), "2");
}

TEST_F(InterpreterTest, LocalsKeepTheirRulesInSlotsAndLists)
{
    RFakeInstance* a = Add(0);
    EXPECT_EQ(Run("var a; a = 1; a[2] = 5; y = a + a[2]", a), "6");
    EXPECT_EQ(Run("var q; y = q", a).substr(0, 6), "error:");
    EXPECT_EQ(Run("var s; s = 'x'; s += 'y'; y = s", a), "'xy'");
    EXPECT_EQ(Run("var o, v; o = local; v = 2; y = o.v", a), "2");  // a computed owner reaches the locals
    AddScript("setlocal", "var n; if argument_count > 0 { n = argument0; return setlocal() + n } return 0");
    Game_Settings.CheckArgumentCount = false;
    EXPECT_EQ(Run("var n; n = 100; y = setlocal(7) + n", a), "107");
}

TEST_F(InterpreterTest, GlobalVarTakesEffectWhenItRuns)
{
    RFakeInstance* a = Add(0);
    RFakeInstance* b = Add(0);
    EXPECT_EQ(Run("score = 1", a), "1");
    EXPECT_EQ(Var(a, "score"), "1");
    EXPECT_EQ(Run("globalvar score; y = score", a), "0");
    EXPECT_EQ(Run("score = 9", b), "9");
    EXPECT_EQ(Global("score"), "9");
    EXPECT_EQ(Var(b, "score"), "missing");
    EXPECT_EQ(Var(a, "score"), "1");
}

// A target is rounded as every other game value is (halves to even, the low 32 bits of
// the 64-bit result), so a number past the 64-bit range names what the built-ins read
// it as: -1 (self) above, 0 below.
TEST_F(InterpreterTest, WithTargetsRoundAsEveryGameValue)
{
    Add(0, 1);
    RFakeInstance* b = Add(1, 2);
    Add(2, 3);
    const struct {
        const char* target;
        const char* notes;
    } cases[] = {{"2.5", "3"}, {"1.5", "3"}, {"0.5", "1 2"}, {"10000000000 * 10000000000", "2"}, {"-10000000000 * 10000000000", "1 2"}};
    for (const auto& c : cases) {
        Notes.clear();
        Run(std::string("with (") + c.target + ") note(x)", b);
        EXPECT_EQ(Notes, c.notes) << c.target;
    }
}

TEST_F(InterpreterTest, WithVariants)
{
    RFakeInstance* a = Add(0, 1);
    RFakeInstance* b = Add(1, 2);
    RFakeInstance* c = Add(2, 3);
    Notes.clear();
    Run("with (all) note(x)", a);
    EXPECT_EQ(Notes, "1 2 3");
    Notes.clear();
    Run("with (parent) note(x, other.x)", c);
    EXPECT_EQ(Notes, "1 3 2 3");
    Notes.clear();
    Run("with (child) note(x)", a);
    EXPECT_EQ(Notes, "2");
    Notes.clear();
    Run("with (noone) note(x)", a);
    EXPECT_EQ(Notes, "");
    Notes.clear();
    Run("with (self) note(x); with (other) note(x)", a, b);
    EXPECT_EQ(Notes, "1 2");
    Notes.clear();
    Run("with (" + std::to_string(c->id) + ") note(x)", a);
    EXPECT_EQ(Notes, "3");
    Notes.clear();
    Run("with (100999) note(x)", a);
    EXPECT_EQ(Notes, "");
    // exit ends the whole run; break ends only the with over many.
    Notes.clear();
    EXPECT_EQ(Run("with (all) { note(x); exit }; note('after')", a), "1");
    EXPECT_EQ(Notes, "1");
    Notes.clear();
    Run("with (all) { note(x); break }; note('after')", a);
    EXPECT_EQ(Notes, "1 'after'");
    // break inside with (other) inside a while ends the while.
    Notes.clear();
    Run("n = 0; while n < 5 { n += 1; with (other) break }; note(n)", a, b);
    EXPECT_EQ(Notes, "1");
}

// break and continue leave every repeat and with between them and what takes them, in
// whatever nesting; each with gives back its self and other on the way out.
TEST_F(InterpreterTest, JumpsOutOfNestedStatementsRestoreWhatTheyLeave)
{
    RFakeInstance* a = Add(0, 1);
    RFakeInstance* b = Add(0, 2);
    Add(0, 3);
    const RunCase cases[] = {
        // a break in a switch inside a with inside a loop ends only the switch
        {"var i; for (i = 0; i < 2; i += 1) with (all) { switch (x) { case 2: break; default: note(x) }; note(i) }",
         "1 0 0 3 0 1 1 1 3 1"},
        // a continue passes the switch and takes the with to its next instance
        {"var i; for (i = 0; i < 1; i += 1) with (all) { switch (x) { case 2: continue }; note(x) }; note(x)", "1 3 1"},
        // a break in a with of one inside a repeat inside a with of many ends the repeat
        {"with (all) { repeat 3 { with (other) { note(x); break } }; note(x) }; note(x)", "1 1 1 2 1 3 1"},
        // a continue in a with of one ends that with only
        {"repeat 2 { with (self) { note(x); continue; note('no') }; note('r') }", "1 'r' 1 'r'"},
        // a break in the step statement of a for is the enclosing loop's
        {"n = 0; repeat 5 { n += 1; for (i = 0; i < 3; break) note(i) }; note(n)", "0 1"},
        // the same switch with a value that is not a real goes the general way
        {"k = 'b'; repeat 2 { switch (k) { case 'a': note(1); break; case 'b': note(2); break }; k = 'a' }", "2 1"},
        // a label computed at run time, compared in order and only up to the match
        {"k = 2; switch (k) { case note('one') + 5: note('a'); case 2: note('b'); case note('late'): note('c') }",
         "'one' 'b' 'c'"},
        // labels that take several values of their own to work out leave the switch value be
        {"s = 'a'; switch ('ab') { case s + (s + 'b'): note('no'); break; case s + 'b': note('yes') }", "'yes'"},
        // a with of many left by exit from deep inside gives nothing back to a later run
        {"with (all) repeat 2 with (other) { note(x); exit }", "1"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.source);
        Notes.clear();
        const std::string r = Run(c.source, a, b);
        EXPECT_EQ(r.rfind("error", 0), std::string::npos) << r;
        EXPECT_EQ(Notes, c.result);
    }
    // After all of them, self and other are the run's own again.
    Notes.clear();
    Run("note(x, other.x)", a, b);
    EXPECT_EQ(Notes, "1 2");
}

// A fast path that meets a text, or a result its operators must check, does the statement
// again the general way, which reports the error where the statement is.
TEST_F(InterpreterTest, FastPathsHandTheGeneralCasesOn)
{
    const RunCase cases[] = {
        {"var i; i = 'a'; i += 1", "error: "},
        {"var i; i = 1; i += 'a'", "error: "},
        {"var s; s = 'ab'; s += 'c'; return s", "'abc'"},
        {"var i; i = 'x'; while i < 3 i = 5", "error: "},
        {"var i; i = 1; if i / 0 > 1 x = 1", "error: "},
        {"var a; a = 10; repeat 400 a *= 10", "error: "},
        {"var a, b; a = 10; repeat 400 { b = a * 10; a = b }", "error: "},
        {"var i; for (i = 0; i < 3; i += 1) a[i] = i * 2; return a[2] + a[1]", "6"},
        {"var i; i = 0; g[1, 2] = 7; return g[i + 1, 2]", "7"},
        {"var i; i = 3; switch (i) { case 3: return 'three' }", "'three'"},
        {"var i; i = '3'; switch (i) { case 3: return 'real'; case '3': return 'text' }", "'text'"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string r = Run(c.source);
        EXPECT_EQ(r.substr(0, std::string(c.result).size()), c.result) << r;
    }
}

TEST_F(InterpreterTest, WithSurvivesInstancesChangingInsideTheBody)
{
    RFakeInstance* a = Add(0, 1);
    Add(0, 2);
    Add(0, 3);
    Notes.clear();
    // Created instances are not visited; destroyed and deactivated ones are skipped
    // when reached.
    Run("with (all) { note(x); make(0); if x == 1 { with (all) if x == 2 destroy(); with (all) if x == 3 deactivate() } }",
        a);
    EXPECT_EQ(Notes, "1");
    Notes.clear();
    Run("with (parent) note(x)", a);
    EXPECT_EQ(Notes, "1 0");  // the one made by the first visit only
    Notes.clear();
    Run("with (all) { destroy(); note(x) }", a);
    EXPECT_EQ(Notes, "1 0");
}

// One piece of code over instances whose lists hold the variable at other places, in a
// list long enough to be indexed, or not at all: each finds its own cell, wherever the
// one before found its.
TEST_F(InterpreterTest, OneCodeFindsEachInstancesOwnCell)
{
    RFakeInstance* a = Add(0);
    RFakeInstance* b = Add(0);
    RFakeInstance* c = Add(0);
    RFakeInstance* d = Add(0);
    Run("n = 1; m = 0", a);
    Run("z = 5; m = 0; n = 10", b);
    Run("v1 = 0; v2 = 0; v3 = 0; v4 = 0; v5 = 0; v6 = 0; v7 = 0; v8 = 0; v9 = 0; n = 100", c);
    EXPECT_NE(Run("repeat 2 with (parent) { n += 1; m = n * 2 }", d).find("Unknown variable n"), std::string::npos);
    Run("n = 1000", d);
    EXPECT_EQ(Run("repeat 2 with (parent) { n += 1; m = n * 2 }", d), "2004");
    EXPECT_EQ(Var(a, "n"), "4");  // the first turn got as far as d in both runs
    EXPECT_EQ(Var(a, "m"), "8");
    EXPECT_EQ(Var(b, "n"), "13");
    EXPECT_EQ(Var(b, "m"), "26");
    EXPECT_EQ(Var(c, "n"), "103");
    EXPECT_EQ(Var(c, "m"), "206");
    EXPECT_EQ(Var(d, "n"), "1002");
    EXPECT_EQ(Var(b, "z"), "5");
    EXPECT_EQ(Var(c, "v9"), "0");
}

TEST_F(InterpreterTest, NoLiveRoomFindsNothing)
{
    RFakeInstance* a = Add(0);
    CodeWorld_Reset();
    EXPECT_EQ(Run("all.v = 1", a), "1");
    EXPECT_EQ(Run("y = all.v", a).substr(0, 6), "error:");
    Notes.clear();
    Run("with (all) note(1); with (parent) note(2)", a);
    EXPECT_EQ(Notes, "");
}

TEST_F(InterpreterTest, RunsNeedCompiledCodeAndInstances)
{
    CCode code("x = 1", false);
    RValue r;
    EXPECT_FALSE(Code_Run(nullptr, nullptr, code, r));
    EXPECT_NE(Code_ErrorMessage.find("Internal Error: Executing non-compiled code."), std::string::npos);
    ASSERT_TRUE(code.Compile());
    EXPECT_FALSE(Code_Run(nullptr, nullptr, code, r));
    EXPECT_NE(Code_ErrorMessage.find("Internal Error: Executing code for nil instance."), std::string::npos);
    CCode constant("2 + 3", true);
    ASSERT_TRUE(constant.Compile());
    EXPECT_TRUE(Code_Run(nullptr, nullptr, constant, r));
    EXPECT_EQ(r.val, 5);
    CCode failing("q", true);
    ASSERT_TRUE(failing.Compile());
    RFakeInstance* a = Add(0);
    EXPECT_FALSE(Code_Execute(AsInstance(a), AsInstance(a), failing, r));
    EXPECT_EQ(r.str, "ERROR");
}

TEST_F(InterpreterTest, FirstErrorOfARunStaysUntilTheNextRun)
{
    RFakeInstance* a = Add(0);
    CCode code("y = q1 + q2", false);
    ASSERT_TRUE(code.Compile());
    RValue r;
    EXPECT_FALSE(Code_Run(AsInstance(a), AsInstance(a), code, r));
    EXPECT_NE(Code_ErrorMessage.find("Unknown variable q1"), std::string::npos);
    EXPECT_EQ(Run("y = 2"), "2");
    EXPECT_EQ(Run("y = q2").find("q2") != std::string::npos, true);
}

}  // namespace
}  // namespace interptest
