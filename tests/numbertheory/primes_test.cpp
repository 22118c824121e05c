// Tests of the tables of small primes and of word primes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "numbertheory/primes.h"

namespace tovalix {
namespace {

// The word primes are every prime below 2^62 from the largest down: each is
// prime, and every odd number between two neighbours is composite, across
// the first table, the sieved segments and their seams.
TEST(WordPrimes, EveryPrimeFromTheTopDown) {
    EXPECT_LT(word_prime(0), uint64_t{1} << 62);
    for (uint64_t c = (uint64_t{1} << 62) - 1; c > word_prime(0); c -= 2)
        EXPECT_FALSE(is_prime_u64_deterministic(c)) << c;
    for (std::size_t i = 0; i < 3000; ++i) {
        const uint64_t p = word_prime(i), q = word_prime(i + 1);
        ASSERT_TRUE(is_prime_u64_deterministic(p)) << i;
        ASSERT_GT(p, q) << i;
        for (uint64_t c = p - 2; c > q; c -= 2) ASSERT_FALSE(is_prime_u64_deterministic(c)) << c;
    }
}

// The sieve lists exactly the numbers up to its bound that the deterministic
// test calls prime, in increasing order; the small primes are its list below
// 2^12, the same table at every call.
TEST(SmallPrimes, TheSieveAgreesWithTheDeterministicTest) {
    for (const uint32_t limit : {0u, 1u, 2u, 3u, 300u, 4095u, 4096u, 4099u, 330000u}) {
        SCOPED_TRACE(limit);
        const std::vector<uint32_t> primes = primes_up_to(limit);
        std::size_t next = 0;
        for (uint32_t n = 0; n <= limit; ++n) {
            const bool listed = next < primes.size() && primes[next] == n;
            ASSERT_EQ(listed, is_prime_u64_deterministic(n)) << n;
            next += listed;
        }
        EXPECT_EQ(next, primes.size());
    }
    EXPECT_EQ(small_primes(), primes_up_to(kSmallPrimeBound - 1));
    EXPECT_EQ(small_primes().size(), 564u);
    EXPECT_EQ(&small_primes(), &small_primes());
}

}  // namespace
}  // namespace tovalix
