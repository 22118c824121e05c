// Tests of the table of word primes.
#include <gtest/gtest.h>

#include <cstdint>

#include "numbertheory/primes.h"

namespace tovalix {
namespace {

// The word primes are every prime below 2^62 from the largest down: each is
// prime, and every odd number between two neighbours is composite, across
// the first table, the sieved segments and their seams.
TEST(WordPrimes, EveryPrimeFromTheTopDown) {
    EXPECT_LT(word_prime(0), uint64_t{1} << 62);
    for (uint64_t c = (uint64_t{1} << 62) - 1; c > word_prime(0); c -= 2) EXPECT_FALSE(is_prime_u64_deterministic(c)) << c;
    for (std::size_t i = 0; i < 3000; ++i) {
        const uint64_t p = word_prime(i), q = word_prime(i + 1);
        ASSERT_TRUE(is_prime_u64_deterministic(p)) << i;
        ASSERT_GT(p, q) << i;
        for (uint64_t c = p - 2; c > q; c -= 2) ASSERT_FALSE(is_prime_u64_deterministic(c)) << c;
    }
}

}  // namespace
}  // namespace tovalix
