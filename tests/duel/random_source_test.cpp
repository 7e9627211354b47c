// SPDX-License-Identifier: MIT
// The random source must give the same numbers on every run and every platform.
#include "duel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace duel {
namespace {

// Pins the generator down by exact values: the draws of the first three presses, the seed after
// single steps, and the bounds of the results for several n. Tests elsewhere that name concrete
// results of a fresh duel rely on this same sequence.
TEST(RandomSource, FirstThreePressesDrawKnownNumbers)
{
    struct Draw {
        int user_power, comp_power, comp_strike_zone, comp_guard_zone;
    };
    // Rows follow the order of the Draw fields: the second press gives powers 2 and 4, a strike at
    // zone 2 and a guard on zone 1.
    const std::array<Draw, 3> expected = {{{1, 1, 4, 1}, {2, 4, 2, 1}, {2, 3, 1, 2}}};

    RandomSource random;
    DuelState state;
    for (std::size_t press = 0; press < expected.size(); ++press) {
        SCOPED_TRACE(testing::Message() << "press " << press + 1);
        draw_exchange(state, random);
        EXPECT_EQ(state.user_power, expected[press].user_power);
        EXPECT_EQ(state.comp_power, expected[press].comp_power);
        EXPECT_EQ(state.comp_strike_zone, expected[press].comp_strike_zone);
        EXPECT_EQ(state.comp_guard_zone, expected[press].comp_guard_zone);
    }
    // Only the four drawn fields change.
    EXPECT_EQ(state.user_health, 0);
    EXPECT_EQ(state.comp_health_left, 0);
}

TEST(RandomSource, SeedFollowsTheLinearStepWithWrapAround)
{
    RandomSource random;
    random.random_int(7);
    EXPECT_EQ(random.rand_seed, 1u);
    random.random_int(7);
    EXPECT_EQ(random.rand_seed, 134775814u);
    // The largest seed forces the product past 32 bits; unsigned arithmetic keeps the remainder
    // modulo 2^32, here 4160191484.
    random.rand_seed = 0xFFFFFFFFu;
    random.random_int(7);
    EXPECT_EQ(random.rand_seed, 0xFFFFFFFFu * 134775813u + 1u);
}

TEST(RandomSource, StaysWithinZeroToNMinusOne)
{
    // The result is the upper half of seed times n, and the seed is below 2^32, so it stays below
    // n even for the largest int32 value.
    for (const int n : {1, 2, 4, 5, 1000, 0x7FFFFFFF}) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        RandomSource random;
        int highest = -1;
        for (int i = 0; i < 100000; ++i) {
            const int value = random.random_int(n);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
            highest = std::max(highest, value);
        }
        if (n <= 5) {
            EXPECT_EQ(highest, n - 1) << "every value of a small range turns up";
        }
    }
}

} // namespace
} // namespace duel
