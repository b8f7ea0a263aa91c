// The name tables: functions, built-in variables, user variables and constants.
#include "core/CStream.h"
#include "script/BuiltinVariable.h"
#include "script/ConstantTable.h"
#include "script/Function.h"
#include "script/Language.h"
#include "script/VariableName.h"
#include "tests/script/ScriptTestSupport.h"

namespace scripttest {
namespace {

class TableTest : public ScriptTest {};

void Routine_A(CInstance*, CInstance*, int32_t, RValue*, RValue& result) { Value_SetReal(result, 1); }
void Routine_B(CInstance*, CInstance*, int32_t, RValue*, RValue& result) { Value_SetReal(result, 2); }

// Also answers to "f" and "scr", which the fixture has as a built-in function and a script, so the
// id that comes back shows which source was preferred.
int32_t Extension_Find(std::string_view name) { return name == "ext" || name == "f" || name == "scr" ? 7 : -1; }
std::string Extension_Name(int32_t index) { return index == 7 ? "ext" : ""; }
int32_t Extension_ArgCount(int32_t index) { return index == 7 ? 3 : kUnknownArgumentCount; }

TEST_F(TableTest, FunctionsAreNumberedInRegistrationOrder)
{
    // The fixture has already registered three functions, so the table must be emptied for the ids
    // to start at 0.
    Function_ResetTable();
    EXPECT_EQ(Function_Register("first", Routine_A, 1), 0);
    EXPECT_EQ(Function_Register("second", Routine_B, -1), 1);
    EXPECT_EQ(Function_Register("first", Routine_B, 2), 2);  // a second entry of a name
    int32_t id = -1;
    ASSERT_TRUE(Function_Resolve("first", id));
    EXPECT_EQ(id, 0);  // the first one wins
    EXPECT_FALSE(Function_Resolve("First", id));  // exact case
    EXPECT_FALSE(Function_Resolve("third", id));
    EXPECT_EQ(Function_ArgCount(0), 1);
    EXPECT_EQ(Function_ArgCount(1), -1);
    // Three entries use ids 0 to 2, so 3 is just past the end and -5 lies below the table; both
    // must give the unknown count instead of an entry.
    EXPECT_EQ(Function_ArgCount(3), kUnknownArgumentCount);
    EXPECT_EQ(Function_ArgCount(-5), kUnknownArgumentCount);
    // The fixture has no script with index 4, so this answer depends on the id range and not on
    // finding the script.
    EXPECT_EQ(Function_ArgCount(kScriptIdBase + 4), -1);  // scripts take any count
    ASSERT_EQ(FunctionTable.size(), 3u);
    EXPECT_EQ(FunctionTable[1].f_routine, &Routine_B);
    EXPECT_EQ(Function_GetName(1), "second");
    EXPECT_EQ(Function_GetName(99), "<unknown function>");
}

TEST_F(TableTest, ScriptsHideExtensionsWhichHideBuiltins)
{
    Function_SetExtensionFinder(Extension_Find, Extension_Name, Extension_ArgCount);
    int32_t id = -1;
    ASSERT_TRUE(Function_Resolve("scr", id));
    // Script index 0 becomes kScriptIdBase + 0, although the extension finder offers 7 for the
    // same name.
    EXPECT_EQ(id, kScriptIdBase);
    ASSERT_TRUE(Function_Resolve("f", id));
    EXPECT_EQ(id, kExtensionIdBase + 7);
    ASSERT_TRUE(Function_Resolve("g2", id));
    // Neither finder knows g2, so the lookup falls through to the built-in table, where it is the
    // second entry.
    EXPECT_EQ(id, 1);
    EXPECT_EQ(Function_ArgCount(kExtensionIdBase + 7), 3);
    EXPECT_EQ(Function_ArgCount(kExtensionIdBase + 8), kUnknownArgumentCount);
    EXPECT_EQ(Function_GetName(kExtensionIdBase + 7), "ext");
    EXPECT_EQ(Function_GetName(kScriptIdBase), "scr");
    // The compiler checks an extension's count.
    EXPECT_EQ(CompileToText("ext(1, 2)", false), "error: Wrong number of arguments to function or script.");
    EXPECT_EQ(CompileToText("ext(1, 2, 3)", false), "{ext(1, 2, 3)}");
    // TearDown names the script and object finders but not these, so they are taken out here. The
    // same id then has no count to give.
    Function_SetExtensionFinder(nullptr, nullptr, nullptr);
    EXPECT_EQ(Function_ArgCount(kExtensionIdBase + 7), kUnknownArgumentCount);
}

TEST_F(TableTest, LongNamesAreCutTo64Characters)
{
    std::string longName(70, 'n');
    int32_t f = Function_Register(longName, Routine_A, 0);
    EXPECT_EQ(FunctionTable[static_cast<size_t>(f)].f_name, std::string(64, 'n'));
    int32_t v = BuiltinVariable_Register(longName, nullptr, nullptr, false);
    EXPECT_EQ(BuiltinVariable_GetName(v), std::string(64, 'n'));
    // The table holds the cut name, so a lookup needs the 64 characters that were kept.
    EXPECT_EQ(BuiltinVariable_Find(std::string(64, 'n')), v);
    // Never inside a character: 63 ASCII letters and a two-byte character keep 63 bytes.
    std::string wide = std::string(63, 'w') + "\xC3\xA9" + "tail";
    int32_t w = Function_Register(wide, Routine_A, 0);
    EXPECT_EQ(FunctionTable[static_cast<size_t>(w)].f_name, std::string(63, 'w'));
}

TEST_F(TableTest, BuiltinVariablesAreFoundByExactName)
{
    EXPECT_EQ(BuiltinVariable_Find("x"), 0);
    EXPECT_EQ(BuiltinVariable_Find("speed"), 2);
    EXPECT_EQ(BuiltinVariable_Find("X"), -1);
    EXPECT_EQ(BuiltinVariable_GetName(2), "speed");
    EXPECT_EQ(BuiltinVariable_GetName(-1), "<unknown built-in variable>");
    EXPECT_EQ(BuiltinVariable_GetName(9999), "<unknown built-in variable>");
    // These ids are noted apart from the table and must agree with it: three names come before
    // argument0, argument15 is 3 + 15 = 18, and the array follows at 19.
    EXPECT_EQ(BuiltinVariable_Argument0Id, 3);
    EXPECT_EQ(BuiltinVariable_Argument15Id, 18);
    EXPECT_EQ(BuiltinVariable_ArgumentArrayId, 19);
    EXPECT_TRUE(BuiltinVariables[0].settable);
    // Ids double as indexes into the table. Entry 20 is argument_count, the one variable the
    // fixture registers as not settable.
    EXPECT_FALSE(BuiltinVariables[20].settable);
}

// Adds the index to the value so that the result shows which index arrived: 32001 gives 7 + 32001
// = 32008.
bool Getter_Seven(CInstance*, int32_t index, RValue& value)
{
    Value_SetReal(value, 7 + index);
    return true;
}
bool Setter_Refuse(CInstance*, int32_t, const RValue&) { return false; }

TEST_F(TableTest, EntriesKeepTheirHandlers)
{
    int32_t id = BuiltinVariable_Register("seven", Getter_Seven, Setter_Refuse, true);
    RValue v;
    // The handlers are called straight from the table. A null instance will do, because neither of
    // them uses it.
    ASSERT_TRUE(BuiltinVariables[static_cast<size_t>(id)].getter(nullptr, 32001, v));
    EXPECT_EQ(v.val, 32008);
    EXPECT_FALSE(BuiltinVariables[static_cast<size_t>(id)].setter(nullptr, 0, v));
}

TEST_F(TableTest, TheBuiltinVariableTableHoldsAtMost500)
{
    // The fixture's 21 variables must go first, or the ids would not equal k and the limit would
    // be met before the loop ends.
    BuiltinVariable_ResetTable();
    for (int k = 0; k < kMaxBuiltinVariables; ++k)
        ASSERT_EQ(BuiltinVariable_Register("v" + std::to_string(k), nullptr, nullptr, false), k);
    // 0 is also the id of the first entry, so it is the size and the failed lookup below that show
    // nothing was added.
    EXPECT_EQ(BuiltinVariable_Register("one_too_many", nullptr, nullptr, false), 0);
    EXPECT_EQ(BuiltinVariables.size(), 500u);
    EXPECT_EQ(BuiltinVariable_Find("one_too_many"), -1);
}

TEST_F(TableTest, UserVariablesGetOneIdPerName)
{
    int32_t a = UserVariable_FindOrAdd("alpha");
    int32_t b = UserVariable_FindOrAdd("beta");
    EXPECT_EQ(a, kUserVariableIdBase);
    EXPECT_EQ(b, kUserVariableIdBase + 1);
    EXPECT_EQ(UserVariable_FindOrAdd("alpha"), a);
    // Base + 2 proves two things: names differ by case, and asking for "alpha" again used up no
    // id.
    EXPECT_EQ(UserVariable_FindOrAdd("Alpha"), kUserVariableIdBase + 2);
    EXPECT_EQ(UserVariable_GetName(b), "beta");
    EXPECT_EQ(UserVariable_GetName(kUserVariableIdBase + 50), "<unknown variable>");
    // 5 is the id of a built-in variable, argument2 in the fixture, so the user table has no name
    // for it. Variable_GetName below answers for both ranges.
    EXPECT_EQ(UserVariable_GetName(5), "<unknown variable>");
    EXPECT_EQ(Variable_Resolve("speed"), 2);
    EXPECT_EQ(Variable_Resolve("alpha"), a);
    EXPECT_EQ(Variable_GetName(2), "speed");
    EXPECT_EQ(Variable_GetName(a), "alpha");
    // The same name compiled in two pieces of code is one id.
    CCode one("gamma = 1", false), two("q.gamma = 2", false);
    ASSERT_TRUE(one.Compile());
    ASSERT_TRUE(two.Compile());
    // The outer items[0] is the first statement and the inner one is the variable it assigns to.
    // The owner in q.gamma does not change the id of gamma.
    EXPECT_EQ(one.Token().items[0].items[0].ind, two.Token().items[0].items[0].ind);
}

// Gives 5 for "ball", where the object finder gives 0, so the value tells which kind of resource
// won.
int32_t Sprite_Find(std::string_view name) { return name == "ball" || name == "spr" ? 5 : -1; }

TEST_F(TableTest, ConstantsResolveResourcesFirstThenTheLatestEntry)
{
    RValue v;
    ASSERT_TRUE(Constant_Resolve("ball", v));
    EXPECT_EQ(v.val, 0);  // the object, though a sprite has the name too
    Constant_SetResourceFinder(EResourceKind::Sprite, Sprite_Find);
    ASSERT_TRUE(Constant_Resolve("ball", v));
    EXPECT_EQ(v.val, 0);
    ASSERT_TRUE(Constant_Resolve("spr", v));
    EXPECT_EQ(v.val, 5);
    // Taken out by hand, since TearDown clears the finder for objects and not the one for sprites.
    Constant_SetResourceFinder(EResourceKind::Sprite, nullptr);

    // The reverse of the function table, where the first entry of a name wins: 255 goes in first,
    // and the later 0 is what resolves.
    Constant_AddReal("c_red", 255);
    Constant_Add("c_red", Value_Real(0));  // a game constant replaces a built-in one
    ASSERT_TRUE(Constant_Resolve("c_red", v));
    EXPECT_EQ(v.val, 0);
    ASSERT_TRUE(Constant_Resolve("greeting", v));
    EXPECT_EQ(v.kind, kValueString);
    EXPECT_EQ(v.str, "hi");
    EXPECT_FALSE(Constant_Resolve("nothing", v));
    EXPECT_FALSE(Constant_Resolve("Self", v));
}

TEST_F(TableTest, ResetEmptiesEveryTable)
{
    // The fixture adds no user variable, so without this one the check that their table is empty
    // would prove nothing.
    UserVariable_FindOrAdd("u");
    Language_Reset();
    EXPECT_TRUE(FunctionTable.empty());
    EXPECT_TRUE(BuiltinVariables.empty());
    EXPECT_TRUE(UserVariableNames.empty());
    EXPECT_TRUE(ConstantTable.empty());
    // It was 3 after SetUp. Going back to -1 keeps an old id from matching whatever is registered
    // next.
    EXPECT_EQ(BuiltinVariable_Argument0Id, -1);
}

TEST_F(TableTest, ValuesRoundTripThroughAStream)
{
    CStream stream;
    Value_SaveToStream(Value_Real(2.5), stream);
    Value_SaveToStream(Value_String("t\xC3\xA9xt"), stream);
    // Sets a number and a text together under one kind, to show that the text is saved whatever
    // the kind is.
    RValue odd{7, 1.5, "kept"};
    Value_SaveToStream(odd, stream);
    // A value takes 16 bytes plus its text: 4 for the kind, 8 for the number and 4 for the text
    // length. The texts add 0, 5 (the accented letter is two bytes) and 4, so the total is 48 + 9
    // = 57.
    EXPECT_EQ(stream.Size(), 3u * (4 + 8 + 4) + 0 + 5 + 4);
    stream.Seek(0);
    RValue a, b, c;
    Value_LoadFromStream(a, stream);
    Value_LoadFromStream(b, stream);
    Value_LoadFromStream(c, stream);
    EXPECT_EQ(a.kind, kValueReal);
    EXPECT_EQ(a.val, 2.5);
    EXPECT_EQ(b.kind, kValueString);
    EXPECT_EQ(b.str, "t\xC3\xA9xt");
    EXPECT_EQ(c.kind, 7);  // taken as stored
    EXPECT_EQ(c.str, "kept");
}

}  // namespace
}  // namespace scripttest
