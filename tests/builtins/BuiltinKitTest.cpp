// The argument readers every built-in area shares: each conversion at its edges, and an
// area that needs the 64-bit one keeping it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "builtins/BuiltinKit.h"
#include "tests/builtins/FileFixture.h"

namespace bvtest {
namespace {

RValue RealWithText(double number, const std::string& text)
{
    RValue v = R(number);
    v.str = CText(text);
    return v;
}

struct RIntCase {
    double value;
    int32_t asInt;
    int64_t asInt64;
};

TEST(BuiltinKitTest, IntegersRoundHalvesToEvenAndKeepTheirWidth)
{
    const RIntCase cases[] = {
        {0.5, 0, 0},
        {1.5, 2, 2},
        {-2.5, -2, -2},
        {2.6, 3, 3},
        {4294967301.0, 5, 4294967301},  // 2^32 + 5: the low 32 bits, or all of it
        {2147483648.0, INT32_MIN, 2147483648},
        {NAN, 0, 0},
        {1e300, -1, INT64_MAX},
        {-1e300, 0, INT64_MIN},
    };
    for (const RIntCase& c : cases) {
        EXPECT_EQ(Arg_Int(R(c.value)), c.asInt) << c.value;
        EXPECT_EQ(Arg_Int64(R(c.value)), c.asInt64) << c.value;
    }
    EXPECT_EQ(Arg_Int(S("12")), 0);  // a text where a number is expected reads as 0
    EXPECT_EQ(Arg_Real(R(-0.25)), -0.25);
}

struct RTruthCase {
    double value;
    bool flag, aboveHalf, set, nonZero;
};

TEST(BuiltinKitTest, TruthValuesEachHaveTheirOwnEdge)
{
    const RTruthCase cases[] = {
        {0.0, false, false, false, false},  {0.49, false, false, false, false}, {0.5, true, false, false, false},
        {0.51, true, true, true, true},     {1.0, true, true, true, true},      {-0.6, false, false, false, true},
        {-0.5, false, false, false, false}, {1.5, true, true, true, true},      {NAN, false, false, false, false},
    };
    for (const RTruthCase& c : cases) {
        EXPECT_EQ(Arg_Flag(R(c.value)), c.flag) << c.value;
        EXPECT_EQ(Arg_FlagAboveHalf(R(c.value)), c.aboveHalf) << c.value;
        EXPECT_EQ(Arg_Set(R(c.value)), c.set) << c.value;
        EXPECT_EQ(Arg_NonZero(R(c.value)), c.nonZero) << c.value;
    }
}

TEST(BuiltinKitTest, TextsAreReadAsTheyStandOrOnlyFromStrings)
{
    EXPECT_EQ(Arg_Text(S("abc")), "abc");
    EXPECT_EQ(Arg_StringText(S("abc")), "abc");
    // A real that still carries an old text, as the argument block leaves them.
    EXPECT_EQ(Arg_Text(RealWithText(1, "old")), "old");
    EXPECT_EQ(Arg_StringText(RealWithText(1, "old")), "");
    EXPECT_EQ(Arg_Text(R(3)), "");
}

// File positions are read in 64 bits: a position past 4 GiB is not taken as its low 32 bits.
TEST_F(FileTest, BinaryPositionsBeyondThirtyTwoBitsStayWhole)
{
    double f = Num("file_bin_open", {S("far.bin"), R(0)});
    ASSERT_EQ(f, 1);
    Call("file_bin_seek", {R(f), R(4294967301.0)});
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Num("file_bin_position", {R(f)}), 4294967301.0);
    Call("file_bin_close", {R(f)});
}

}  // namespace
}  // namespace bvtest
