/*
 * Pins the generator's arithmetic: a draw first steps the 32-bit seed to seed x 134775813 + 1,
 * wrapping at 2^32, then scales the new seed to the range.
 */
#include <gtest/gtest.h>

#include "builtins/Random.h"

namespace {

TEST(RandomTest, StepsAndDrawsAsDefined)
{
    Random_SetSeed(0);
    EXPECT_EQ(Random_Below(100), 0);  // seed 1: the high bits of 1 x 100
    EXPECT_EQ(Random_GetSeed(), 1u);
    // An empty range still steps the seed: 1 x 134775813 + 1 = 134775814.
    EXPECT_EQ(Random_Below(0), 0);
    EXPECT_EQ(Random_GetSeed(), 134775814u);

    Random_SetSeed(0xFFFFFFFFu);
    uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
    EXPECT_EQ(Random_Below(10), static_cast<int32_t>((uint64_t{next} * 10) >> 32));
    Random_SetSeed(0x80000000u);
    EXPECT_DOUBLE_EQ(Random_Real(), static_cast<double>(0x80000000u * 134775813u + 1u) / 4294967296.0);
}

}  // namespace
