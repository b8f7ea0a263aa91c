// Scripts: arguments, the argument-count check, nested error prefixes, the result.
#include <memory>
#include <tuple>
#include <vector>

#include "core/CStream.h"
#include "core/Settings.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "script/Interpreter.h"
#include "script/Script.h"
#include "tests/script/InterpreterWorld.h"
#include "tools/writer/ScriptResources.h"

namespace interptest {
namespace {

// Code to run, and the start of what the run gives.
struct RRunCase {
    const char* source;
    const char* result;
};

class ScriptCallTest : public WorldTest {
protected:
    template <size_t N> void ExpectRuns(const RRunCase (&cases)[N])
    {
        for (const RRunCase& c : cases) {
            SCOPED_TRACE(c.source);
            EXPECT_EQ(Run(c.source).substr(0, std::string(c.result).size()), c.result);
        }
    }
};

TEST_F(ScriptCallTest, ResultsAndArguments)
{
    AddScript("nothing", "y = 0;");
    AddScript("twice", "return argument0 * 2");
    AddScript("called", "x = 3");
    AddScript("noop", "if false y = 1");
    EXPECT_EQ(Run("r = twice(21)"), "42");
    EXPECT_EQ(Run("called()"), "3");
    EXPECT_EQ(Run("r = noop()"), "0");
    EXPECT_EQ(Run("twice(4)"), "8");
}

// What an extension function written in code does: its arguments in a frame of its own,
// its name in the texts, and the caller's block back afterwards, however deep the calls.
TEST_F(ScriptCallTest, AnArgumentScopeShowsItsFrameAndPutsTheCallersBack)
{
    AddScript("inner", "return argument0 + argument_count + argument1 * 0");
    Value_SetString(Code_Arguments[0], "outer");
    Code_ArgumentCount = 1;
    Code_ScriptName = "caller";
    {
        RCallFrame frame;
        Value_SetReal(frame.values[0], 10);
        RArgumentScope scope(frame.values, 1, std::string("ext_fn"));
        EXPECT_EQ(Code_ScriptName.Text(), "ext_fn");
        EXPECT_EQ(std::string("in ") + Code_ScriptName, "in ext_fn");
        EXPECT_EQ(Run("r = argument0 + inner(5, 6)"), "17");
        EXPECT_EQ(Code_ArgumentCount, 1);
        EXPECT_EQ(Code_Arguments[1].val, 0);
        EXPECT_EQ(Code_ScriptName.Text(), "ext_fn");
    }
    EXPECT_EQ(Code_Arguments[0].str, "outer");
    EXPECT_EQ(Code_ArgumentCount, 1);
    EXPECT_EQ(Code_ScriptName.Text(), "caller");
    // A script's own name is there while it runs, looked up when asked for.
    Function_Register(
        "name_of_running", [](CInstance*, CInstance*, int32_t, RValue*, RValue& r) {
            Value_SetString(r, Code_ScriptName.Text());
        },
        0);
    AddScript("named", "return name_of_running()");
    EXPECT_EQ(Run("r = named()"), "'named'");
    EXPECT_EQ(Code_ScriptName.Text(), "caller");
}

// An argument compared or worked with a number is read as a real where it is one, and any
// other value goes the general way, with its error.
TEST_F(ScriptCallTest, AnArgumentWithANumberIsARealOrTheGeneralWay)
{
    AddScript("less", "if argument0 < 2 return 'small'; return 'big'");
    AddScript("less_one", "return argument0 - 1");
    AddScript("odd", "return argument0 mod 2");
    AddScript("join", "return argument0 + argument1; note('after')");
    AddScript("pass_on", "return less_one(argument0 * 3)");
    AddScript("first", "return argument0");
    AddScript("local", "var s; s = argument0; return s");
    // An argument, a variable or a number handed on alone goes straight to the call.
    AddScript("hand_on", "return first(argument0)");
    AddScript("hand_two", "return join(argument1, argument0)");
    // Two arguments compared, and an argument on the right of a sum, a difference or a
    // product, are read in the same step as their operator.
    AddScript("larger", "if argument0 > argument1 return argument0; return argument1");
    AddScript("clamp", "if argument0 < argument1 return argument1; if argument0 >= argument2 return argument2; return argument0");
    AddScript("worked", "return argument0 * 2 + argument1 * argument1 - argument1");
    const RRunCase cases[] = {
        {"r = less(1)", "'small'"},
        {"r = less(5)", "'big'"},
        {"r = less_one(5)", "4"},
        {"r = odd(7)", "1"},
        {"r = join(2, 3)", "5"},
        {"r = join('a', 'b')", "'ab'"},
        {"r = join(2, 'b')", "error: In script join:\rError in code at line 1:\r   return argument0 + argument1"},
        {"r = larger(3, 5)", "5"},
        {"r = larger(5, 3)", "5"},
        {"r = larger(5, 5)", "5"},
        {"r = larger('a', 'b')", "'b'"},
        {"r = larger(2, 'b')", "error: In script larger:\rError in code at line 1:\r   if argument0 > argument1"},
        {"r = larger('b', 2)", "error: In script larger:\rError in code at line 1:\r   if argument0 > argument1"},
        {"r = clamp(7, 0, 5)", "5"},
        {"r = clamp(-1, 0, 5)", "0"},
        {"r = clamp(3, 0, 5)", "3"},
        {"r = worked(7, 2)", "16"},
        {"r = worked(7, 'b')", "error: In script worked:\rError in code at line 1:\r   return argument0 * 2 + argument1 * argument1 - argument1"},
        {"r = less('a')", "error: In script less:\rError in code at line 1:\r   if argument0 < 2 return 'small'; return 'big'"},
        {"r = less_one('a')", "error: In script less_one:\rError in code at line 1:\r   return argument0 - 1"},
        {"r = odd('a')", "error: In script odd:\rError in code at line 1:\r   return argument0 mod 2"},
        {"r = pass_on(2)", "5"},
        {"r = first(3)", "3"},
        {"r = first('t')", "'t'"},
        {"r = local(4)", "4"},
        {"r = local('u')", "'u'"},
        {"r = hand_on(3)", "3"},
        {"r = hand_on('t')", "'t'"},
        {"r = hand_two(1, 2)", "3"},
        {"r = hand_two('a', 'b')", "'ba'"},
        {"r = hand_two(1, 'b')", "error: In script hand_two:\rIn script join:"},
        {"v = 4; w = 'x'; r = join(v, 1.5)", "5.5"},
        {"v = 4; w = 'x'; r = join(w, 'y')", "'xy'"},
        {"v = 4; w = 'x'; r = join(w, v)", "error: In script join:"},
        {"var i; i = 3; r = less_one(i + 1)", "3"},
        {"r = pass_on('a')", "error: In script pass_on:\rError in code at line 1:\r   return less_one(argument0 * 3)"},
        {"var i; i = 'a'; r = less_one(i - 1)", "error: Error in code at line 1:\r   var i; i = 'a'; r = less_one(i - 1)"},
    };
    Notes.clear();
    ExpectRuns(cases);
    // A return ends the script, whichever way its value was worked out.
    EXPECT_EQ(Notes, "");
}

// A local given a value that only the general way can work out (a call's result, a text)
// holds it afterwards, and the assignment's value is the statement's result, as for every
// other target; the initial and step statements of a for give theirs to nobody.
TEST_F(ScriptCallTest, ALocalTakesAnyValueAndTheStatementItsResult)
{
    AddScript("twice", "return argument0 * 2");
    AddScript("text", "return 'ab' + argument0");
    const RRunCase cases[] = {
        {"var s; s = twice(4)", "8"},
        {"var s; s = text('c')", "'abc'"},
        {"var s, t; s = text('c'); t = s; s = 'd'; r = t + s", "'abcd'"},
        {"var s; s = text('x'); s = twice(s)", "error"},
        {"var s, i; i = 0; for (s = text(''); i < 2; s = text(s)) i += 1; r = s", "'ababab'"},
        {"var s, i; s = 0; for (i = twice(0); i < 3; i = twice(i + 1)) s += 1; r = s", "2"},
        {"var i; r = 7; for (i = twice(0); i < 1; i = twice(1)) r = 9", "9"},
        {"var s; s = argument_count", "0"},
    };
    ExpectRuns(cases);
}

TEST_F(ScriptCallTest, AVariableTakesACallsResultWhateverOrderItsInstanceMadeItsVariablesIn)
{
    AddScript("twice", "return argument0 * 2");
    AddScript("text", "if argument0 > 10 return 'big'; return 'small'");
    RFakeInstance* a = Add(0);
    RFakeInstance* b = Add(0);
    RFakeInstance* c = Add(0);
    Run("p = 1; q = 0; r = 0", a);
    Run("r = 0; q = 0; p = 10", b);
    Run("q = 0; p = 7", c);  // no r yet: the assignment makes it
    // One compiled run over the three: each write and read finds its own instance's cell.
    Run("with (parent) { r = twice(p); q = r + p; t = text(q); global.g = twice(q) }", a);
    for (auto [inst, r, q, t] : {std::tuple{a, "2", "3", "'small'"}, std::tuple{b, "20", "30", "'big'"},
                                 std::tuple{c, "14", "21", "'big'"}}) {
        EXPECT_EQ(Var(inst, "r"), r);
        EXPECT_EQ(Var(inst, "q"), q);
        EXPECT_EQ(Var(inst, "t"), t);
    }
    EXPECT_EQ(Global("g"), "42");
    // The assignment is the statement's result; a text given to the variable stays its own.
    EXPECT_EQ(Run("u = text(5)", a), "'small'");
    EXPECT_EQ(Run("u = twice(u)", a).substr(0, 5), "error");
    EXPECT_EQ(Var(a, "u"), "'small'");
}

// A script that reaches nothing but its locals, the arguments it names and other scripts
// reads its arguments where its caller worked them out, with no frame of its own; what it
// gives, what the calls inside it see and how it fails stay those of any other script.
TEST_F(ScriptCallTest, AScriptOfItsArgumentsAloneRunsAsAnyOther)
{
    Game_Settings.CheckArgumentCount = false;
    // What a function sees of the block is the running script's.
    Function_Register(
        "block_seen", [](CInstance*, CInstance*, int32_t, RValue*, RValue& r) {
            Value_SetString(r, Value_ToText(Code_Arguments[0]) + "/" + std::to_string(Code_ArgumentCount));
        },
        0);
    AddScript("peek", "return block_seen()");
    AddScript("through", "return peek(argument1)");
    AddScript("sum3", "return argument0 + argument1 + argument2");
    // A statement's text result goes to the script's own result, not over its arguments.
    AddScript("joined", "var s; s = argument1; return argument0 + s");
    AddScript("leave", "if argument0 > 1 exit; return 3");
    AddScript("nested", "return sum3(sum3(argument0, 1, 2), joined(argument1, argument1), 0)");
    const RRunCase cases[] = {
        {"r = through(1, 'in')", "''in'/1'"},
        {"r = sum3(1, 2, 3); r = sum3(1, 2)", "3"},
        {"r = sum3('a', 'b', 'c') + sum3('d', 'e')", "error: In script sum3:"},
        {"r = joined('a', 'b')", "'ab'"},
        {"r = joined(1, 2)", "3"},
        {"r = leave(2)", "0"},
        {"r = leave(1)", "3"},
        {"r = nested(1, 2)", "8"},
        {"r = nested(1, 'b')", "error: In script nested:\rIn script sum3:"},
    };
    ExpectRuns(cases);
    Game_Settings.CheckArgumentCount = true;
    EXPECT_EQ(Run("r = sum3(1, 2)"),
              "error: Illegal argument count calling script \"sum3\".\rScript requires 3 arguments, 2 have been "
              "supplied.");
    EXPECT_EQ(Run("r = sum3(1, 2, 3, 4)"),
              "error: Illegal argument count calling script \"sum3\".\rScript requires 3 arguments, 4 have been "
              "supplied.");
    EXPECT_EQ(Run("r = sum3(1, 2, 3)"), "6");
}

// A compiled call keeps the code of the script it reached only while no script's code
// changes: code given a new text, compiled again when first called, is what runs next.
TEST_F(ScriptCallTest, ACallRunsTheCodeItsScriptHasNow)
{
    AddScript("which", "return 1");
    AddScript("caller", "return which()");
    RFakeInstance* self = Add(0);
    CCode code("r = caller() * 10 + which()", false);
    ASSERT_TRUE(code.Compile());
    auto run = [&] {
        RValue result;
        return Code_Run(AsInstance(self), AsInstance(self), code, result) ? Value_ToText(result)
                                                                          : "error: " + Code_ErrorMessage;
    };
    EXPECT_EQ(run(), "11");
    EXPECT_EQ(run(), "11");
    *Scripts.Get(0) = CScript("return 2");
    EXPECT_EQ(run(), "22");
    EXPECT_EQ(run(), "22");
    ASSERT_TRUE(Scripts.Get(0)->Compile());
    EXPECT_EQ(run(), "22");
    *Scripts.Get(0) = CScript("return argument0");
    EXPECT_EQ(run(), "error: In script caller:\rIllegal argument count calling script \"which\".\rScript requires 1 "
                     "arguments, 0 have been supplied.");
}

TEST_F(ScriptCallTest, ExitEndsOnlyTheScript)
{
    AddScript("early", "y = 5; exit; y = 6");
    EXPECT_EQ(Run("r = early(); r += 1"), "6");
}

TEST_F(ScriptCallTest, InnerCallsSeeTheirOwnArguments)
{
    Game_Settings.CheckArgumentCount = false;  // inner names argument15
    AddScript("inner", "note(argument_count, argument0, argument1, argument15)");
    AddScript("outer", "inner(9); note(argument_count, argument0, argument1, argument2)");
    Notes.clear();
    EXPECT_EQ(Run("outer(1, 2, 3)").rfind("error", 0), std::string::npos);
    EXPECT_EQ(Notes, "1 9 0 0 3 1 2 3");
}

// A call's frame is cleared of what it wrote when it ends, arguments written beyond the
// count included, so the next call in the same place sees only its own arguments and a
// function gets its unused entries as the real 0.
TEST_F(ScriptCallTest, ArgumentsWrittenBeyondTheCountEndWithTheCall)
{
    Game_Settings.CheckArgumentCount = false;
    Function_Register(
        "unused_clean", [](CInstance*, CInstance*, int32_t argc, RValue* a, RValue& r) {
            int32_t clean = 0;
            for (int32_t k = argc; k < 16; ++k)
                clean += Value_ToText(a[k]) == "0";
            Value_SetReal(r, clean);
        },
        kAnyArgumentCount);
    AddScript("writer", "argument5 = 'left'; argument[9] = 7; argument0 = 'x'; argument15 = argument1");
    AddScript("reader", "note(argument_count, argument0, argument1, argument5, argument9, argument15)");
    AddScript("owner", "argument5 = 'mine'; writer('a', 'b'); note(argument5, argument0)");
    EXPECT_EQ(Run("writer(1, 'two'); reader(); r = unused_clean(2)"), "15");
    EXPECT_EQ(Notes, "0 0 0 0 0 0");
    Notes.clear();
    EXPECT_EQ(Run("owner(3); reader(4); r = unused_clean()"), "16");
    EXPECT_EQ(Notes, "'mine' 3 1 4 0 0 0 0");
}

// A function that keeps to its arguments is handed the caller's values where they are: it
// sees each of them, texts among them, and its result takes the first one's place, in a
// script of locals and self's variables as in the code around it. Such a script's error
// still names it, and the code that called it finds its own arguments as they were.
TEST_F(ScriptCallTest, AFunctionKeptToItsArgumentsSeesThemWhereTheyAre)
{
    const int32_t pick = Function_Register(
        "pick",
        [](CInstance*, CInstance*, int32_t argc, RValue* a, RValue& r) {
            std::string text = std::to_string(argc);
            for (int32_t k = 0; k < argc; ++k)
                text += ":" + Value_ToText(a[k]);
            Value_SetString(r, text);
        },
        kAnyArgumentCount);
    FunctionTable[static_cast<size_t>(pick)].f_pure = true;
    AddScript("joined",
              "var t; t = pick(argument0, argument1, 'c'); seen += 1; tally = seen * 10; "
              "return pick(t, argument1)");
    AddScript("outer",
              "var r; r = joined(argument1, argument0); note(argument0, argument1, argument_count, seen, "
              "tally); return r");
    AddScript("failing", "var t; t = pick(argument0); return t + nowhere");
    EXPECT_EQ(Run("seen = 0; r = pick('a', 2) + pick()"), "'2:'a':20'");
    EXPECT_EQ(Run("seen = 0; r = joined('a', 2)"), "'2:'3:'a':2:'c'':2'");
    EXPECT_EQ(Run("seen = 4; r = outer('x', 5)"), "'2:'3:5:'x':'c'':'x''");
    EXPECT_EQ(Notes, "'x' 5 2 5 50");
    const std::string failed = Run("r = failing(1)");
    EXPECT_NE(failed.find("In script failing:"), std::string::npos) << failed;
    EXPECT_NE(failed.find("Unknown variable nowhere"), std::string::npos) << failed;
}

// Frames past the first chunk of the stack: none shares values with another, and a
// place on the stack is clean again for the frame pushed after a pop, across chunks.
TEST_F(ScriptCallTest, FramesAcrossChunksKeepApartAndComeBackClean)
{
    std::vector<std::unique_ptr<RCallFrame>> frames;
    auto push = [&](size_t count) {
        while (frames.size() < count) {
            frames.push_back(std::make_unique<RCallFrame>(1));
            Value_SetString(frames.back()->values[0], "f" + std::to_string(frames.size()));
        }
    };
    auto pop = [&](size_t count) {
        while (frames.size() > count)
            frames.pop_back();
    };
    push(600);
    pop(100);
    push(600);
    int32_t apart = 0;
    for (size_t k = 0; k < frames.size(); ++k)
        apart += Value_ToText(frames[k]->values[0]) == "'f" + std::to_string(k + 1) + "'";
    EXPECT_EQ(apart, 600);
    pop(0);
    int32_t clean = 0;
    for (int32_t k = 0; k < 600; ++k) {
        frames.push_back(std::make_unique<RCallFrame>(0));
        for (int32_t v = 0; v < kFrameValues; ++v)
            clean += Value_ToText(frames.back()->values[v]) == "0";
    }
    EXPECT_EQ(clean, 600 * kFrameValues);
    pop(0);
}

TEST_F(ScriptCallTest, ArgumentCountIsCheckedAfterTheRun)
{
    AddScript("three", "note(argument0, argument2); return 1");
    AddScript("atleast", "note(argument[0], argument1)");
    Notes.clear();
    EXPECT_EQ(Run("three(1, 2)"),
              "error: Illegal argument count calling script \"three\".\rScript requires 3 arguments, 2 have been "
              "supplied.");
    EXPECT_EQ(Notes, "1 0");
    EXPECT_EQ(Run("atleast(1)"),
              "error: Illegal argument count calling script \"atleast\".\rScript requires at least 2 arguments, 1 "
              "have been supplied.");
    EXPECT_EQ(Run("atleast(1, 2, 3)"), "2");
    Game_Settings.CheckArgumentCount = false;
    Notes.clear();
    EXPECT_EQ(Run("three(1, 2)"), "1");
    EXPECT_EQ(Notes, "1 0");
}

TEST_F(ScriptCallTest, FailuresStackTheirPrefixes)
{
    AddScript("deep", "y = missing_var");
    AddScript("middle", "deep()");
    std::string r = Run("middle()");
    EXPECT_EQ(r.rfind("error: In script middle:\rIn script deep:\rError in code at line 1:\r   y = missing_var", 0),
              0u)
        << r;
    EXPECT_NE(r.find("Unknown variable missing_var"), std::string::npos);
}

TEST_F(ScriptCallTest, FailingScriptGivesErrorTextToItsCaller)
{
    AddScript("bad", "y = zz");
    RValue result;
    EXPECT_FALSE(Script_Call(0, AsInstance(Add(0)), AsInstance(Add(0)), result, false, nullptr, 0));
    EXPECT_EQ(result.str, "ERROR");
    EXPECT_EQ(Code_ErrorMessage.rfind("In script bad:\r", 0), 0u);
    EXPECT_FALSE(Script_Call(7, nullptr, nullptr, result, false, nullptr, 0));
}

TEST_F(ScriptCallTest, RecursionAndItsBound)
{
    AddScript("fib", "if argument0 < 2 return argument0; return fib(argument0 - 1) + fib(argument0 - 2)");
    EXPECT_EQ(Run("r = fib(15)"), "610");
    AddScript("forever", "forever()");
    std::string r = Run("forever()");
    EXPECT_NE(r.find(kErrorRunTooDeep), std::string::npos) << r.substr(0, 200);
    EXPECT_EQ(Code_RunDepth(), 0);
}

// Runs nested deep enough that their slots take more than one chunk keep their own locals
// and the results of their calls, and the slots are clean for the next runs, on either
// side of a chunk's end and in a run that needs more slots than a chunk has.
TEST_F(ScriptCallTest, DeepRunsKeepTheirLocalsAcrossChunksOfSlots)
{
    std::string locals = "var n";
    std::string sum = "n";
    for (int k = 0; k < 40; ++k) {
        locals += ", a" + std::to_string(k);
        sum += " + a" + std::to_string(k);
    }
    std::string body = locals + "; n = argument0;";
    for (int k = 0; k < 40; ++k)
        body += " a" + std::to_string(k) + " = n;";
    body += " if n > 0 n += deep(n - 1) - 41 * (n - 1); return " + sum;
    AddScript("deep", body);
    // Each level gives 41 times its number, which only holds if every level's 41 locals
    // were still its own after the call below it.
    EXPECT_EQ(Run("r = deep(150)"), "6150");
    EXPECT_EQ(Run("r = deep(150) + deep(3)"), "6273");
    std::string wide = "var x0";
    for (int k = 1; k < 5000; ++k)
        wide += ", x" + std::to_string(k);
    wide += "; x4999 = argument0; return x4999 + deep(2)";
    AddScript("wide", wide);
    EXPECT_EQ(Run("r = wide(1) + deep(1)"), std::to_string(1 + 41 * 2 + 41));
    EXPECT_EQ(Run("r = deep(150) + wide(2)"), std::to_string(6150 + 2 + 41 * 2));
}

TEST_F(ScriptCallTest, AScriptHidesABuiltinOfTheSameName)
{
    AddScript("add", "a = argument0 + argument1; return 'script'");
    EXPECT_EQ(Run("r = add(1, 2)"), "'script'");
}

TEST_F(ScriptCallTest, SectionReadsSlotsAndCompiles)
{
    CStream s;
    CResourceList<CScript> list("script");
    list.Append(std::make_unique<CScript>("return 7"), "seven");
    list.Append(nullptr, "");
    list.Append(std::make_unique<CScript>("return seven() + 1"), "eight");
    list.SaveAll(s);
    s.Seek(0);
    ASSERT_TRUE(Script_LoadAll(s));
    EXPECT_EQ(Scripts.Count(), 3);
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_EQ(Script_GetName(1), "<undefined>");
    EXPECT_EQ(Script_Find("eight"), 2);
    ASSERT_TRUE(Script_CompileAll());
    EXPECT_EQ(Run("r = eight()"), "8");
    int32_t id = -1;
    ASSERT_TRUE(Function_Resolve("eight", id));
    EXPECT_EQ(id, kScriptIdBase + 2);
}

TEST_F(ScriptCallTest, WriterSectionLoadsBack)
{
    ScriptResources resources;
    resources.scripts = {{"one", "return 1"}, {"", ""}, {"two", "return one() + 1"}};
    CStream s;
    Writer_WriteScripts(resources, s);
    s.Seek(0);
    ASSERT_TRUE(Script_LoadAll(s));
    ASSERT_EQ(Scripts.Count(), 3);
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_EQ(Script_Get(2)->Text(), "return one() + 1");
    ASSERT_TRUE(Script_CompileAll());
    EXPECT_EQ(Run("r = two()"), "2");
}

TEST_F(ScriptCallTest, CompileFailureIsFatal)
{
    Scripts.Append(std::make_unique<CScript>("y = = 1"), "broken");
    EXPECT_FALSE(Script_CompileAll());
    EXPECT_EQ(Code_ErrorLast.rfind("COMPILATION ERROR in Script: broken\rError in code at line 1:", 0), 0u);
    EXPECT_TRUE(Code_Aborting);
}

TEST_F(ScriptCallTest, BadRecordsFailTheLoad)
{
    CStream s;
    s.WriteInteger(801);
    s.Seek(0);
    EXPECT_FALSE(Script_LoadAll(s));
    CStream slot;
    slot.WriteBoolean(true);
    slot.WriteString("s");
    slot.WriteInteger(799);
    slot.WriteString("x");
    CStream list;
    list.WriteInteger(800);
    list.WriteInteger(1);
    list.WriteStreamC(slot);
    list.Seek(0);
    EXPECT_FALSE(Script_LoadAll(list));
}

}  // namespace
}  // namespace interptest
