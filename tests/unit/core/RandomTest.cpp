/*
 * Checks the bounds of seeded random draws and that a seed repeats its sequence.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

using engine::Random;

TEST(Random, IntegerRangesExcludeTheUpperEndAndRealRangesIncludeBoth) {
    Random::Seed(42);
    // Gathers the distinct values; with 2000 draws from 0 to 4 a missing value would mean that the
    // range is cut short.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        seen.insert(v);
        const float f = Random::Range(-180.0f, 180.0f);
        ASSERT_GE(f, -180.0f);
        ASSERT_LE(f, 180.0f);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(3, 3), 3) << "an empty range gives its start";
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
    Random::Seed(7);
    const int a = Random::Range(0, 1000000);
    const float b = Random::Value();
    // Seeding again rewinds the sequence, so the draws must follow in the same order as above.
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Value(), b);
}
