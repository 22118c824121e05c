// Tests of the seedable random source: repeatable from the seed, values in range.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/random.h"

namespace tovalix {
namespace {

// Two sources seeded alike must give the same next() stream, the same 300-bit integer and the same
// derived seed, while seed 100 must differ from seed 99 in at least one of 100 draws. The calls on
// a and b come in the same order, so their states stay in step.
TEST(RandomSource, TheSeedDeterminesEveryDraw) {
    RandomSource a(99), b(99), c(100);
    EXPECT_EQ(a.seed(), 99u);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint64_t x = a.next();
        EXPECT_EQ(x, b.next());
        differs |= x != c.next();
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.integer_bits(300), b.integer_bits(300));
    EXPECT_EQ(a.derive_seed(), b.derive_seed());
}

TEST(RandomSource, UniformStaysInItsRange) {
    RandomSource random;
    // The source is seeded by default, so the seed goes into every failure message and a failing
    // run can be repeated.
    SCOPED_TRACE("seed " + std::to_string(random.seed()));
    struct Case {
        uint64_t lo, hi;
    };
    // The cases include single-value ranges, the full range 0..2^64-1, a range ending at the top
    // value, and 2^63..2^64-2, since ~0ull >> 1 << 1 clears the lowest bit.
    const Case cases[] = {{0, 0}, {5, 5}, {0, 1}, {10, 16}, {~0ull - 3, ~0ull}, {0, ~0ull}, {1ull << 63, ~0ull >> 1 << 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        for (int i = 0; i < 200; ++i) {
            const uint64_t x = random.uniform(c.lo, c.hi);
            ASSERT_GE(x, c.lo);
            ASSERT_LE(x, c.hi);
        }
    }
    // Every value of a small range turns up.
    std::set<uint64_t> seen;
    // Each of the 7 values in 10..16 is missed by all 500 draws only with chance (6/7)^500.
    for (int i = 0; i < 500; ++i) seen.insert(random.uniform(10, 16));
    EXPECT_EQ(seen.size(), 7u);
    // For 0 bits the bound 1 << 0 is 1, so the only allowed result is 0; 64 and 65 sit on either
    // side of one 64-bit word.
    for (unsigned bits : {0u, 1u, 64u, 65u, 1000u}) {
        const mpz_class r = random.integer_bits(bits);
        EXPECT_LT(r, mpz_class(1) << bits);
        EXPECT_GE(r, 0);
    }
}

}  // namespace
}  // namespace tovalix
