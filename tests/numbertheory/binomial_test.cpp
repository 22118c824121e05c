// Binomial coefficients: known values (PARI/GP's binomial), Pascal's rule and
// symmetry, and the refusal of coefficients too large to build.
#include <gtest/gtest.h>

#include "base/error.h"
#include "numbertheory/binomial.h"

namespace tovalix {
namespace {

TEST(Binomial, KnownValues) {
    const struct {
        std::uint64_t n, k;
        const char* value;
    } cases[] = {
        {5, 2, "10"}, {5, 7, "0"}, {0, 0, "1"}, {7, 7, "1"}, {100, 50, "100891344545564193334812497256"},
        {std::uint64_t{1} << 63, 1, "9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(binomial_coefficient(c.n, c.k).get_str(), c.value);
    }
    // PARI: binomial(1000, 300) % 1000000007
    EXPECT_EQ(mpz_class(binomial_coefficient(1000, 300) % 1000000007), 626555557);
}

TEST(Binomial, PascalAndSymmetry) {
    for (std::uint64_t n = 1; n < 60; ++n)
        for (std::uint64_t k = 1; k <= n; ++k) {
            EXPECT_EQ(binomial_coefficient(n, k), binomial_coefficient(n - 1, k - 1) + binomial_coefficient(n - 1, k));
            EXPECT_EQ(binomial_coefficient(n, k), binomial_coefficient(n, n - k));
        }
}

TEST(Binomial, TooLargeToBuildIsRefusedAtOnce) {
    // C(10^18, 10^9) has about 5e10 bits; it once ran 10^9 big steps.
    try {
        binomial_coefficient(1000000000000000000ull, 1000000000ull);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
    // Near the middle of a large n the bound is exact enough to admit it.
    EXPECT_GT(mpz_sizeinbase(binomial_coefficient(1000000, 500000).get_mpz_t(), 2), 999980u);
}

}  // namespace
}  // namespace tovalix
