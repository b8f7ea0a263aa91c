// The built-in constants, game constants and their evaluation.
#include "core/CStream.h"
#include "script/Constant.h"
#include "script/ConstantTable.h"
#include "tests/script/InterpreterWorld.h"

namespace interptest {
namespace {

class ConstantEvalTest : public WorldTest {};

// A name that does not resolve is reported here together with the name; the helper then still
// returns a number, so the check of the caller may fail as well.
double Resolved(const char* name)
{
    RValue v;
    EXPECT_TRUE(Constant_Resolve(name, v)) << name;
    return v.val;
}

// The count and both ends of the table are pinned, so that an entry added or lost shows at once.
// Some values have two names, and both must resolve alike.
TEST_F(ConstantEvalTest, BuiltinTable)
{
    EXPECT_EQ(Constant_BuiltinCount(), 331);
    EXPECT_EQ(ConstantTable.size(), 331u);
    EXPECT_EQ(ConstantTable.front().name, "self");
    EXPECT_EQ(ConstantTable.back().name, "OEM_CHARSET");
    EXPECT_EQ(Resolved("cr_arrow"), -2);
    EXPECT_EQ(Resolved("cr_arrrow"), -2);
    EXPECT_EQ(Resolved("vk_enter"), 13);
    EXPECT_EQ(Resolved("vk_return"), 13);
    EXPECT_EQ(Resolved("c_ltgray"), 12632256);
    EXPECT_EQ(Resolved("c_silver"), 12632256);
    EXPECT_EQ(Resolved("pi"), 3.141592653589793);
    EXPECT_EQ(Resolved("c_orange"), 4235519);
    EXPECT_EQ(Resolved("ev_close_button"), 30);
}

// The order of the list matters: HALF is MAX / 2 = 10 and can be worked out only once MAX is 20.
// Blanks and tabs around a name are dropped, and a game constant wins over a built-in one, so
// c_red + HALF is 0 + 10.
TEST_F(ConstantEvalTest, GameConstantsUseWhatIsKnownBeforeThem)
{
    GameConstants = {{"MAX", "10 * 2"}, {" HALF\t", "MAX / 2"}, {"c_red", "0"}, {"NAME", "'x' + 'y'"}};
    ASSERT_TRUE(Constant_AddGameConstants());
    EXPECT_EQ(Resolved("MAX"), 20);
    EXPECT_EQ(Resolved("HALF"), 10);
    EXPECT_EQ(Resolved("c_red"), 0);
    EXPECT_EQ(Eval("c_red + HALF"), "10");
    EXPECT_EQ(Eval("NAME"), "'xy'");
}

TEST_F(ConstantEvalTest, InvalidNamesAndValuesStopThePreparation)
{
    const char* badNames[] = {"1abc", "a b", "", "a-b"};
    for (const char* name : badNames) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Constant_AddUser(name, "1"));
        // The two blanks before "is" belong to the message.
        EXPECT_NE(testing::internal::GetCapturedStderr().find(std::string("Constant name ") + name + "  is not valid."),
                  std::string::npos);
    }
    const char* badValues[] = {"1 +", "unknown_thing", "(1"};
    for (const char* value : badValues) {
        SCOPED_TRACE(value);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Constant_AddUser("K", value));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Value for constant K  is not valid."), std::string::npos);
    }
    // Preparation stops at the first bad entry: A, which comes before it, stays known, and C after
    // it is not reached.
    GameConstants = {{"A", "1"}, {"9B", "2"}, {"C", "3"}};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Constant_AddGameConstants());
    // Ends the capture and drops the message expected here.
    testing::internal::GetCapturedStderr();
    RValue v;
    EXPECT_TRUE(Constant_Resolve("A", v));
    EXPECT_FALSE(Constant_Resolve("C", v));
}

TEST_F(ConstantEvalTest, ValuesRunForATemporaryInstance)
{
    // Static, so that the lambda can return its address without a capture and the instance stays
    // valid for as long as the maker is set.
    static RFakeInstance temp;
    Constant_SetInstanceMaker([] { return AsInstance(&temp); }, [](CInstance*) {});
    EXPECT_TRUE(Constant_AddUser("WITHX", "x + add(1, 2)"));
    // The x of the temporary instance is 0, so the value is 0 + 3.
    EXPECT_EQ(Resolved("WITHX"), 3);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Constant_AddUser("UNK", "zz + 1"));
    testing::internal::GetCapturedStderr();
}

// The name of a resource wins over an entry of the same name in the table: child reads as object
// 1, not as 99. A script name alone gives its index, and only the parentheses call it.
TEST_F(ConstantEvalTest, ResourceNamesShadowTheTable)
{
    Constant_AddReal("child", 99);
    EXPECT_EQ(Resolved("child"), 1);  // the object
    EXPECT_EQ(Eval("child"), "1");
    AddScript("scr_a", "return 1");
    EXPECT_EQ(Eval("scr_a"), "0");
    EXPECT_EQ(Eval("scr_a()"), "1");
}

TEST_F(ConstantEvalTest, SectionForm)
{
    CStream s;
    Constant_SaveAll({{"A", "1"}, {"B", "'t'"}}, s);
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    s.Seek(0);
    ASSERT_TRUE(Constant_LoadAll(s));
    ASSERT_EQ(GameConstants.size(), 2u);
    EXPECT_EQ(GameConstants[1].value, "'t'");
    CStream bad;
    bad.WriteInteger(801);
    bad.Seek(0);
    EXPECT_FALSE(Constant_LoadAll(bad));
}

}  // namespace
}  // namespace interptest
