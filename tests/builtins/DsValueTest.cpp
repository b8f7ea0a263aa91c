#include <gtest/gtest.h>

#include "builtins/data_structures/DataStructures.h"
#include "builtins/data_structures/containers/DsValue.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

class DsValueTest : public ::testing::Test {
protected:
    void SetUp() override { DS_ResetAll(); }
    void TearDown() override { DS_ResetAll(); }
};

TEST_F(DsValueTest, ComparesUnderTheRules)
{
    struct Case {
        RValue a, b;
        int sign;
    };
    const Case cases[] = {
        {R(2), R(2.000000001), 0},               // within the default precision
        {R(2), R(2.0001), -1},
        {R(3), R(2), 1},
        {R(1e9), S(""), -1},                     // every real stands below every string
        {S(""), R(-1e9), 1},
        {S("abc"), S("abd"), -1},
        {S("ab"), S("abc"), -1},                 // a proper prefix is below
        {S("B"), S("a"), -1},                    // case-sensitive, by code unit
        {S("abc"), S("abc"), 0},
        {S("\xEF\xBD\x9E"), S("\xF0\x9F\x98\x80"), 1},  // U+FF5E above U+1F600's high surrogate
    };
    for (const Case& c : cases) {
        int got = DS_CompareValues(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.val << " '" << c.a.str << "' vs " << c.b.val << " '" << c.b.str << "'";
    }
}

TEST_F(DsValueTest, PrecisionIsAbsoluteAndZeroStillForgivesRounding)
{
    DS_SetPrecision(-0.5);
    EXPECT_DOUBLE_EQ(DS_Precision, 0.5);
    EXPECT_EQ(DS_CompareValues(R(2), R(2.4)), 0);
    EXPECT_LT(DS_CompareValues(R(2), R(2.6)), 0);

    DS_SetPrecision(0);
    EXPECT_EQ(DS_CompareValues(R(0.1 + 0.2), R(0.3)), 0);          // 1e-12 relative
    EXPECT_EQ(DS_CompareValues(R(0), R(1e-13)), 0);                // 1e-12 absolute floor
    EXPECT_LT(DS_CompareValues(R(1), R(1.000000001)), 0);
}

TEST_F(DsValueTest, OperationsFollowTheKinds)
{
    RValue cell = S("a");
    DS_ApplyOperation(kDsOpAdd, cell, S("b"));
    EXPECT_EQ(cell.str, "ab");

    DS_ApplyOperation(kDsOpMultiply, cell, R(2));
    EXPECT_TRUE(Value_IsString(cell));
    EXPECT_EQ(cell.str, "ab");

    // Adding the other kind sets, and only the field of the new kind is replaced.
    DS_ApplyOperation(kDsOpAdd, cell, R(1));
    EXPECT_TRUE(Value_IsReal(cell));
    EXPECT_EQ(cell.val, 1);
    EXPECT_EQ(cell.str, "ab");

    DS_ApplyOperation(kDsOpMultiply, cell, R(3));
    DS_ApplyOperation(kDsOpAdd, cell, R(0.5));
    EXPECT_EQ(cell.val, 3.5);

    DS_ApplyOperation(7, cell, R(100));  // no such operation
    EXPECT_EQ(cell.val, 3.5);

    RValue self = S("xy");
    DS_ApplyOperation(kDsOpAdd, self, self);
    EXPECT_EQ(self.str, "xyxy");
}

}  // namespace
}  // namespace bvtest
