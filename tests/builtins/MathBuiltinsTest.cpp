/*
 * Calls the numeric built-ins by name and compares their results with values worked out by hand,
 * or, for random draws, with a separate model of the generator. MathNum is the usual way in and
 * also checks that the result is a real; tests about texts and kinds use Call directly. The random
 * tests set the seed first, since draws move one shared seed on and both their order and their
 * number matter. Errors are read back through LastError, so a test that expects one clears the
 * previous one first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "builtins/Random.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

using MathBuiltinsTest = BuiltinsTest;

// Uses EXPECT and not ASSERT, because ASSERT needs a function returning void. A text result
// therefore marks the test as failed, and its val is still returned.
double MathNum(const std::string& name, const std::vector<RValue>& args)
{
    RValue r = Call(name, args);
    EXPECT_TRUE(Value_IsReal(r)) << name;
    return r.val;
}

TEST_F(MathBuiltinsTest, SeededRandomSequencesFollowTheGenerator)
{
    Call("random_set_seed", {R(0)});
    EXPECT_EQ(MathNum("irandom", {R(100)}), 0);  // seed 1: high bits of 1 x 100
    EXPECT_EQ(MathNum("random_get_seed", {}), 1);
    Call("irandom", {R(0)});
    // Even irandom(0), which can only give 0, takes a draw: the seed goes from 1 to 1 x 134775813
    // + 1.
    EXPECT_EQ(MathNum("random_get_seed", {}), 134775814);

    // Each draw kind against an independent model of the source.
    for (double seed : {12345.0, -7.0, 4294967295.0, 2.5}) {
        Call("random_set_seed", {R(seed)});
        // Rounds half to even, so 2.5 seeds as 2. The step through int64_t is needed for -7, which
        // then wraps to 4294967289; converting a negative double straight to uint32_t is
        // undefined.
        uint32_t s = static_cast<uint32_t>(static_cast<int64_t>(std::nearbyint(seed)));
        RandomModel model(s);
        // The limit 9.7 is cut to 9 and is itself a possible result, which makes ten values, 0 to
        // 9.
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(MathNum("irandom", {R(9.7)}), model.Below(10)) << seed;
        // The bounds may come in either order: 7 and 3 give the five values from 3 to 7.
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(MathNum("irandom_range", {R(7), R(3)}), 3 + model.Below(5)) << seed;
        // Read just before the draw, so that the next state can be worked out here. The product
        // wraps at 32 bits as unsigned arithmetic does, and dividing by 2^32 gives a fraction from
        // 0 up to but not including 1.
        s = Random_GetSeed();
        double expected = static_cast<double>(s * 134775813u + 1u) / 4294967296.0;
        EXPECT_DOUBLE_EQ(MathNum("random", {R(10)}), expected * 10);
        s = Random_GetSeed();
        expected = static_cast<double>(s * 134775813u + 1u) / 4294967296.0;
        // With the bounds swapped the lower one is still the start: 2 plus the fraction times 6.
        EXPECT_DOUBLE_EQ(MathNum("random_range", {R(8), R(2)}), 2 + expected * 6);
    }
    // The seed reads back as a signed 32-bit number.
    Call("random_set_seed", {R(4294967295.0)});
    EXPECT_EQ(MathNum("random_get_seed", {}), -1);
}

TEST_F(MathBuiltinsTest, RandomDrawsStayInTheirRanges)
{
    Call("random_set_seed", {R(99)});
    for (int k = 0; k < 200; ++k) {
        EXPECT_EQ(MathNum("irandom", {R(0)}), 0);
        double v = MathNum("irandom", {R(2.9)});
        EXPECT_TRUE(v == 0 || v == 1 || v == 2) << v;
        double w = MathNum("irandom_range", {R(3), R(1)});
        EXPECT_TRUE(w == 1 || w == 2 || w == 3) << w;
        double x = MathNum("random_range", {R(5), R(-5)});
        // Unlike the whole-number draws, the real range leaves out its upper end.
        EXPECT_TRUE(x >= -5 && x < 5) << x;
    }
}

TEST_F(MathBuiltinsTest, ChooseCopiesTheDrawnArgumentWithItsKind)
{
    Call("random_set_seed", {R(5)});
    // The model starts from the same seed and stays in step only while choose takes exactly one
    // draw per call.
    RandomModel model(5);
    const std::vector<RValue> args = {R(1), S("two"), R(3)};
    for (int k = 0; k < 10; ++k) {
        RValue r = Call("choose", args);
        const RValue& expected = args[static_cast<size_t>(model.Below(3))];
        EXPECT_EQ(r.kind, expected.kind);
        EXPECT_EQ(r.val, expected.val);
        EXPECT_EQ(r.str, expected.str);
    }
    EXPECT_EQ(MathNum("choose", {}), 0);
}

TEST_F(MathBuiltinsTest, NumbersOfOneArgument)
{
    struct RCase {
        const char* name;
        double x, expected;
    };
    // Halves round to the even neighbour, so 2.5 and 1.5 both give 2. sign treats values very near
    // 0 as 0: 1e-14 does, while -1e-13 already counts as negative. For the last row, ceil reaches
    // 4294967297, which is 1 after taking away 2^32.
    const RCase cases[] = {
        {"abs", -3.5, 3.5},     {"round", 2.5, 2},       {"round", -0.5, 0},   {"round", 1.5, 2},
        {"round", -2.5, -2},    {"floor", -2.5, -3},     {"floor", 2.9, 2},    {"floor", -3, -3},
        {"ceil", 2.1, 3},       {"ceil", -2.9, -2},      {"sign", 1e-14, 0},   {"sign", -1e-13, -1},
        {"sign", 2, 1},         {"frac", -2.25, -0.25},  {"frac", 3.75, 0.75}, {"sqrt", 16, 4},
        {"sqr", -3, 9},         {"exp", 0, 1},           {"ln", 1, 0},         {"log2", 8, 3},
        {"log10", 1000, 3},     {"degtorad", 180, M_PI}, {"radtodeg", M_PI, 180},
        {"arcsin", 1, M_PI / 2}, {"arccos", 1, 0},       {"arctan", 1, M_PI / 4},
        // floor and ceil work in 32 bits and wrap past them.
        {"floor", 2147483648.5, -2147483648.0}, {"ceil", 4294967296.5, 1},
    };
    for (const RCase& c : cases) {
        EXPECT_NEAR(MathNum(c.name, {R(c.x)}), c.expected, 1e-12) << c.name << "(" << c.x << ")";
        EXPECT_EQ(LastError(), "") << c.name;
    }
    // The first argument is y and the second x, so (1, 0) points along the y axis and gives a
    // quarter turn.
    EXPECT_EQ(MathNum("arctan2", {R(1), R(0)}), M_PI / 2);
    EXPECT_EQ(MathNum("arctan2", {R(0), R(-1)}), M_PI);
    EXPECT_EQ(MathNum("power", {R(2), R(10)}), 1024);
    // The base comes first: 3 to the power 4 is 81.
    EXPECT_NEAR(MathNum("logn", {R(3), R(81)}), 4, 1e-12);
}

TEST_F(MathBuiltinsTest, FailedComputationsReportAndGiveZero)
{
    struct RCase {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    };
    // power refuses -8 to the power 1/3 although a real cube root exists, and logn refuses base 1,
    // whose logarithm is 0.
    const RCase cases[] = {
        {"sqrt", {R(-1)}, "Cannot apply sqrt to negative number."},
        {"exp", {R(1000)}, "Error in function exp()."},
        {"ln", {R(0)}, "Error in function ln()."},
        {"ln", {R(-1)}, "Error in function ln()."},
        {"log2", {R(-4)}, "Error in function log2()."},
        {"log10", {R(0)}, "Error in function log10()."},
        {"arcsin", {R(1.5)}, "Error in function arcsin()."},
        {"arccos", {R(-2)}, "Error in function arccos()."},
        {"arctan", {R(std::nan(""))}, "Error in function arctan()."},
        {"arctan2", {R(std::nan("")), R(1)}, "Error in function arctan2()."},
        {"power", {R(-8), R(1.0 / 3)}, "Error in function power()."},
        {"power", {R(0), R(-1)}, "Error in function power()."},
        {"logn", {R(0), R(5)}, "Error in function logn()."},
        {"logn", {R(1), R(5)}, "Error in function logn()."},
        {"logn", {R(2), R(-8)}, "Error in function logn()."},
    };
    for (const RCase& c : cases) {
        ClearError();
        RValue r = Call(c.name, c.args);
        EXPECT_EQ(LastError(), c.error) << c.name;
        EXPECT_TRUE(Value_IsReal(r) && r.val == 0) << c.name;
    }
    ClearError();
    // A NaN is unequal to everything, itself included, so it cannot be matched with EXPECT_EQ
    // directly; comparing it with 0 gives true.
    EXPECT_EQ(MathNum("sin", {R(std::numeric_limits<double>::infinity())}) != 0, true);  // NaN, no error
    EXPECT_EQ(LastError(), "");
}

TEST_F(MathBuiltinsTest, MinAndMaxFoldWithKindsAndKeepTheEarlierTie)
{
    RValue r = Call("min", {S("b"), S("a")});
    EXPECT_TRUE(Value_IsString(r));
    EXPECT_EQ(r.str, "a");
    // Texts compare by their characters and not by length, so "b" beats "ab".
    EXPECT_EQ(Call("max", {S("a"), S("b"), S("ab")}).str, "b");
    EXPECT_EQ(MathNum("max", {R(1), R(3), R(3)}), 3);
    EXPECT_EQ(MathNum("min", {}), 0);
    EXPECT_EQ(MathNum("max", {}), 0);
    EXPECT_EQ(MathNum("min", {R(4), R(-2), R(7)}), -2);
    EXPECT_EQ(MathNum("min3", {R(4), R(-2), R(7)}), -2);
    EXPECT_EQ(MathNum("max3", {R(4), R(-2), R(7)}), 7);
    // A text reads as 0 against a real result, and from then on texts compare as texts.
    r = Call("min", {R(5), S("z"), S("c")});
    // "z" counts as 0 and beats 5, which makes the running result a text; "c" then beats "z" as a
    // text.
    EXPECT_TRUE(Value_IsString(r));
    EXPECT_EQ(r.str, "c");
    // Against a text result a real compares by its text, the empty text.
    r = Call("min", {S("x"), R(-100)});
    // The empty text sorts before "x", so the real wins min whatever its number is. For the same
    // reason 500 loses max below.
    EXPECT_TRUE(Value_IsReal(r));
    EXPECT_EQ(r.val, -100);
    EXPECT_EQ(Call("max", {S("x"), R(500)}).str, "x");
    // UTF-16 order: U+FF5E sorts above U+1F600, whose first unit is a surrogate.
    EXPECT_EQ(Call("max", {S("\xF0\x9F\x98\x80"), S("\xEF\xBD\x9E")}).str, "\xEF\xBD\x9E");
}

TEST_F(MathBuiltinsTest, MeanAndMedian)
{
    EXPECT_EQ(MathNum("mean", {}), 0);
    EXPECT_EQ(MathNum("mean", {R(1), R(2), R(6)}), 3);
    EXPECT_EQ(MathNum("median", {}), 0);
    // With an even count the lower of the two middle values is taken, not their mean: 2 and not
    // 2.5.
    EXPECT_EQ(MathNum("median", {R(1), R(2), R(3), R(4)}), 2);
    EXPECT_EQ(MathNum("median", {R(5), R(1), R(3)}), 3);
    EXPECT_EQ(MathNum("median", {R(7)}), 7);
    EXPECT_EQ(MathNum("median", {R(2), R(2), R(9), R(1)}), 2);
    // The first qualifying argument is copied with its kind.
    RValue r = Call("median", {S("abc"), R(-1), R(5)});
    // "abc" counts as 0, which lies between -1 and 5, so it is the median and comes back as a
    // text.
    EXPECT_TRUE(Value_IsString(r));
    EXPECT_EQ(r.str, "abc");
}

TEST_F(MathBuiltinsTest, DirectionsDistancesAndSnappedLengths)
{
    // The cosine of 90 degrees is not exactly 0 in floating point; the exact match holds because
    // results very near a whole number are snapped to it.
    EXPECT_EQ(MathNum("lengthdir_x", {R(10), R(90)}), 0);
    // y grows downwards, so a length pointing up has a negative y part.
    EXPECT_EQ(MathNum("lengthdir_y", {R(10), R(90)}), -10);
    EXPECT_EQ(MathNum("lengthdir_x", {R(10), R(180)}), -10);
    EXPECT_EQ(MathNum("lengthdir_y", {R(10), R(180)}), 0);
    EXPECT_NEAR(MathNum("lengthdir_x", {R(3), R(60)}), 1.5, 1e-12);  // no integer near: not snapped
    EXPECT_NEAR(MathNum("lengthdir_x", {R(10), R(45)}), 7.0710678118654755, 1e-12);
    EXPECT_EQ(MathNum("lengthdir_x", {R(10.00005), R(0)}), 10);  // snapped
    // 0.0002 away from 10 is too far to snap, while 0.00005 above was near enough.
    EXPECT_EQ(MathNum("lengthdir_x", {R(10.0002), R(0)}), 10.0002);

    struct RDir {
        double x1, y1, x2, y2, expected;
    };
    // Angles run counterclockwise with y downwards: a target straight below is at 270. Two equal
    // points have no direction and give 0.
    const RDir dirs[] = {
        {0, 0, 0, 5, 270}, {0, 0, 0, -5, 90}, {3, 3, 3, 3, 0}, {0, 0, 5, 0, 0},
        {0, 0, -5, 0, 180}, {0, 0, 1, -1, 45}, {0, 0, 1, 1, 315}, {0, 0, -1, 1, 225},
    };
    for (const RDir& d : dirs)
        EXPECT_NEAR(MathNum("point_direction", {R(d.x1), R(d.y1), R(d.x2), R(d.y2)}), d.expected, 1e-12);

    EXPECT_EQ(MathNum("point_distance", {R(1), R(1), R(4), R(5)}), 5);
    EXPECT_EQ(MathNum("point_distance_3d", {R(0), R(0), R(0), R(2), R(3), R(6)}), 7);
    // The product is divided by both lengths: 1 / (1 x sqrt(2)) is sqrt(0.5). A vector of length 0
    // gives 0 in the next check.
    EXPECT_NEAR(MathNum("dot_product", {R(1), R(0), R(1), R(1)}), std::sqrt(0.5), 1e-12);
    EXPECT_EQ(MathNum("dot_product", {R(0), R(0), R(1), R(1)}), 0);
    EXPECT_NEAR(MathNum("dot_product_3d", {R(1), R(0), R(0), R(0), R(0), R(3)}), 0, 1e-12);
    EXPECT_EQ(MathNum("dot_product_3d", {R(0), R(0), R(0), R(1), R(1), R(1)}), 0);
}

TEST_F(MathBuiltinsTest, TypeTests)
{
    EXPECT_EQ(MathNum("is_real", {R(1)}), 1);
    // The kind decides, not whether the text could be read as a number.
    EXPECT_EQ(MathNum("is_real", {S("1")}), 0);
    EXPECT_EQ(MathNum("is_string", {S("")}), 1);
    EXPECT_EQ(MathNum("is_string", {R(0)}), 0);
}

}  // namespace
}  // namespace bvtest
