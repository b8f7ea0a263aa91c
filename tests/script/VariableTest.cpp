// Variable lists, globals and their saved block.
#include "core/CStream.h"
#include "core/Settings.h"
#include "core/VariableList.h"
#include "script/Variable.h"
#include "script/VariableName.h"
#include "tests/script/InterpreterWorld.h"

namespace interptest {
namespace {

class VariableTest : public WorldTest {};

// Folds both outcomes of GetVar into one string, so a single comparison checks whether a cell
// exists and what it holds. A string value comes back in quotes, as 'a'.
std::string Cell(const CVariableList& list, int32_t id, int32_t index)
{
    RValue v;
    return list.GetVar(id, index, v) ? Value_ToText(v) : "missing";
}

TEST_F(VariableTest, ArrayCellsGrowAsTheyAreSet)
{
    CVariableList list;
    // Setting cell 5 also creates cells 0 to 4, which read as 0. Cell 6 is past the end, and 32000
    // is the first cell of the next row, which does not exist yet.
    list.SetVar(100000, 5, Value_Real(2));
    EXPECT_EQ(Cell(list, 100000, 0), "0");
    EXPECT_EQ(Cell(list, 100000, 6), "missing");
    EXPECT_EQ(Cell(list, 100000, 3), "0");
    EXPECT_EQ(Cell(list, 100000, 5), "2");
    EXPECT_EQ(Cell(list, 100000, 32000), "missing");
    EXPECT_EQ(Cell(list, 100001, 0), "missing");
    // Nothing in the list changes here. The setting alters how a missing cell reads, so cell 6 and
    // even the unknown id 100001 now give 0.
    Game_Settings.UninitializedAsZero = true;
    EXPECT_EQ(Cell(list, 100000, 6), "0");
    EXPECT_EQ(Cell(list, 100001, 0), "0");
}

TEST_F(VariableTest, LongListsKeepTheirOrderAndFindEveryId)
{
    CVariableList list;
    // The ids go in downwards, from 100049 to 100000, so finding 100049 in first place below shows
    // that the list keeps the order of insertion and does not sort.
    for (int32_t k = 0; k < 50; ++k)
        list.SetVar(100000 + 49 - k, 0, Value_Real(k));
    for (int32_t k = 0; k < 50; ++k)
        EXPECT_EQ(Cell(list, 100000 + 49 - k, 0), std::to_string(k));
    EXPECT_EQ(list.Var(0).ind, 100049);
    CVariableList copy;
    copy.Assign(list);
    // 100010 is 100049 - 39, so it was set when k was 39.
    EXPECT_EQ(Cell(copy, 100010, 0), "39");
}

// The first variable of a list is kept apart from the others: it is found by its hint,
// copied with its cells, and nothing of it outlives a clear.
TEST_F(VariableTest, TheFirstVariableBehavesAsEveryOther)
{
    CVariableList list;
    int32_t hint = 0;
    EXPECT_EQ(list.FindPlain(100000, hint), nullptr);
    // Index 32004 is row 1, column 4. This gives the first variable cells beyond its plain value,
    // which the copy and the clear below must both handle.
    list.SetVar(100000, 32000 + 4, Value_Real(3));
    list.SetVar(100001, 0, Value_Real(8));
    RValue* first = list.FindPlain(100000, hint);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(hint, 0);
    // FindPlain returns a pointer into the list, so this write changes cell 0 without SetVar; the
    // copy made below sees the 6.
    Value_SetReal(*first, 6);
    EXPECT_EQ(list.FindPlain(100001, hint), list.FindPlain(100001));
    // The hint comes back as the place where the id was found, ready for the next lookup.
    EXPECT_EQ(hint, 1);
    EXPECT_EQ(list.Var(1).ind, 100001);

    CVariableList copy;
    copy.Assign(list);
    // Changed after the copy was made. The copy must still read 3, so it cannot share its cells
    // with the source.
    list.SetVar(100000, 32000 + 4, Value_Real(1));
    EXPECT_EQ(Cell(copy, 100000, 0), "6");
    EXPECT_EQ(Cell(copy, 100000, 32004), "3");
    EXPECT_EQ(Cell(copy, 100001, 0), "8");

    list.Clear();
    EXPECT_EQ(list.v_numb(), 0);
    EXPECT_EQ(list.FindPlain(100000, hint), nullptr);
    list.SetVar(100001, 0, Value_Real(2));
    EXPECT_EQ(list.Var(0).ind, 100001);
    EXPECT_EQ(Cell(list, 100000, 32004), "missing");
    // Setting the id again after the clear must not bring back row 1 from before it.
    list.SetVar(100000, 0, Value_Real(0));
    EXPECT_EQ(Cell(list, 100000, 32004), "missing");

    // A saved list that names its first id twice keeps the later value in the first place.
    CStream twice;
    // The saved form is the version and the number of variables, then for a variable its id, its
    // plain value and its count of further rows, here 0.
    twice.WriteInteger(CVariableList::kVersion);
    twice.WriteInteger(2);
    for (double value : {4.0, 5.0}) {
        twice.WriteInteger(100000);
        Value_SaveToStream(Value_Real(value), twice);
        twice.WriteInteger(0);
    }
    twice.Seek(0);
    // The list holds two variables at this point. Loading replaces them, and the repeated id
    // leaves one variable although the stream announces two.
    ASSERT_TRUE(list.LoadFromStream(twice));
    EXPECT_EQ(list.v_numb(), 1);
    EXPECT_EQ(Cell(list, 100000, 0), "5");
}

TEST_F(VariableTest, StreamFormRoundTripsAndRefusesDamagedCounts)
{
    CVariableList list;
    list.SetVar(100000, 0, Value_String("a"));
    list.SetVar(100001, 32000 * 2 + 3, Value_Real(7));
    CStream s;
    list.SaveToStream(s);
    s.Seek(0);
    CVariableList back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_EQ(Cell(back, 100000, 0), "'a'");
    EXPECT_EQ(Cell(back, 100001, 64003), "7");
    // Index 64003 is row 2, column 3, so rows 0, 1 and 2 must exist.
    EXPECT_EQ(back.Var(1).value.size(), 3u);

    CStream bad;
    bad.WriteInteger(440);
    bad.WriteInteger(1000000);  // more variables than bytes
    bad.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(bad));
    // The list still held the two variables loaded above, so a refused stream must also empty it.
    EXPECT_EQ(back.v_numb(), 0);

    CStream rows;
    rows.WriteInteger(440);
    rows.WriteInteger(1);
    rows.WriteInteger(100000);
    Value_SaveToStream(Value_Real(0), rows);
    rows.WriteInteger(32001);  // over the row limit
    // Writes more integers than the 32001 rows announced, so that the refusal comes from the row
    // limit and not from a lack of data.
    for (int k = 0; k < 40000; ++k)
        rows.WriteInteger(0);
    rows.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(rows));

    CStream other;
    other.WriteInteger(441);
    other.Seek(0);
    // Another version number is no failure: the call returns true and reads no variables, whereas
    // a damaged count returns false.
    EXPECT_TRUE(back.LoadFromStream(other));
    EXPECT_EQ(back.v_numb(), 0);
}

TEST_F(VariableTest, GlobalsSaveWithTheirDeclarations)
{
    int32_t score = UserVariable_FindOrAdd("score");
    // One global is declared but has no value set, and the other has a value but no declaration.
    // Both facts must survive the save separately.
    GlobalVar_Declare(score);
    GlobalVariable_Set(UserVariable_FindOrAdd("arr"), 32000 + 2, Value_Real(5));
    CStream s;
    Variable_SaveGlobals(s);
    // Clears the globals first, so that whatever is found after the load came from the stream.
    Variable_Init();
    EXPECT_FALSE(GlobalVar_IsDeclared(score));
    s.Seek(0);
    ASSERT_TRUE(Variable_LoadGlobals(s));
    EXPECT_TRUE(GlobalVar_IsDeclared(score));
    EXPECT_EQ(Global("score"), "0");
    EXPECT_EQ(Global("arr", 32002), "5");

    CStream wrong;
    wrong.WriteInteger(701);
    wrong.Seek(0);
    ASSERT_TRUE(Variable_LoadGlobals(wrong));
    // A block with another version number loads as a success and leaves the earlier declarations
    // standing.
    EXPECT_TRUE(GlobalVar_IsDeclared(score));
}

TEST_F(VariableTest, DeclarationsGrowTheFlags)
{
    // Counted from 100000, reaching this id takes 20001 flags; the check asks for at least 21000.
    GlobalVar_Declare(100000 + 20000);
    EXPECT_TRUE(GlobalVar_IsDeclared(120000));
    EXPECT_GE(GlobalVarFlags.size(), 21000u);
    GlobalVar_Declare(5);  // a built-in id is ignored
    EXPECT_FALSE(GlobalVar_IsDeclared(5));
}

TEST_F(VariableTest, ANameHasOneIdForEveryOwner)
{
    RFakeInstance* a = Add(0);
    // The name has the same id in all three assignments, and the owner decides where the value
    // goes: the instance keeps 2 while the globals hold 3.
    EXPECT_EQ(Run("var n; n = 1; self.n = 2; global.n = 3", a), "3");
    EXPECT_EQ(Var(a, "n"), "2");
    EXPECT_EQ(Global("n"), "3");
}

TEST_F(VariableTest, InstanceIdCacheServesAlternatingLookups)
{
    RFakeInstance* a = Add(0);
    RFakeInstance* b = Add(0);
    RFakeInstance* c = Add(0);
    std::string ia = std::to_string(a->id), ib = std::to_string(b->id), ic = std::to_string(c->id);
    // The lookups go a, b, a, c, b, a, so an id is not asked for twice running by different terms.
    // The v of a becomes 1 + 10 = 11, and adding the 2 of b gives 13.
    EXPECT_EQ(Run("(" + ia + ").v = 1; (" + ib + ").v = 2; (" + ia + ").v += 10; (" + ic + ").v = 3; y = (" + ib +
                  ").v + (" + ia + ").v",
                  a),
              "13");
    EXPECT_EQ(Var(c, "v"), "3");
}

}  // namespace
}  // namespace interptest
