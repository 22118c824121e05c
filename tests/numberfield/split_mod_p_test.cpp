// The splitting of polynomials modulo a prime against the full factorisation
// and against the roots found by trying every residue.
#include "numberfield/split_mod_p.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "poly/factor_gfp.h"

namespace tovalix {
namespace {

TEST(SplitModP, DegreesAndLinearFactorsMatchTheFactorisation) {
    uint64_t state = 12345;
    // This is a linear congruential generator with a fixed seed, so every run sees the same
    // polynomials. It returns the top 31 bits of the state.
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    for (const uint64_t p : {2ULL, 3ULL, 7ULL, 101ULL, 65521ULL, 4611686018427387847ULL}) {
        const ModularRing F = ModularRing::of_known_prime(p);
        for (int trial = 0; trial < 60; ++trial) {
            const long n = 1 + static_cast<long>(next() % 9);
            gfp::Coeffs f(n + 1);
            for (auto& c : f) c = next() % p;
            // Coefficients run from the constant term up, so forcing the last one to be nonzero
            // makes the degree exactly n.
            if (f.back() == 0) f.back() = 1;
            bool square_free = true;
            std::vector<int> expected;
            for (const auto& [g, e] : gfp::factor(F, f)) {
                square_free = square_free && e == 1;
                expected.push_back(static_cast<int>(gfp::degree(g)));
            }
            // With a repeated factor, the multiplicities from gfp::factor have no counterpart in
            // the degree list, so such f are skipped.
            if (!square_free) continue;
            SCOPED_TRACE(::testing::Message() << "p " << p << " trial " << trial);
            // Sorting the expected degrees means split_degrees_mod_p must return its degrees in
            // ascending order.
            std::sort(expected.begin(), expected.end());
            std::vector<int> degrees;
            gfp::Coeffs linear;
            ASSERT_TRUE(split_degrees_mod_p(F, f, degrees, &linear));
            EXPECT_EQ(degrees, expected);
            // the linear part is monic, divides f and has as many roots as its degree
            const long roots = std::count(degrees.begin(), degrees.end(), 1);
            ASSERT_EQ(gfp::degree(linear), roots);
            EXPECT_EQ(linear.back(), 1u);
            // A negative degree marks the zero remainder, so linear divides f.
            EXPECT_LT(gfp::degree(gfp::rem(F, f, linear)), 0);
            // Trying every residue is kept to the small primes. f is square-free, so each root
            // counted here is a distinct linear factor.
            if (p <= 101) {
                long found = 0;
                for (uint64_t r = 0; r < p; ++r) {
                    if (gfp::evaluate(F, f, r) == 0) {
                        ++found;
                        EXPECT_EQ(gfp::evaluate(F, linear, r), 0u);
                    }
                }
                EXPECT_EQ(found, roots);
            }
        }
    }
}

TEST(SplitModP, RefusesWhatItCannotServe) {
    const ModularRing F = ModularRing::of_known_prime(7);
    std::vector<int> degrees;
    // A constant has no factors to split, and it is refused.
    EXPECT_FALSE(split_degrees_mod_p(F, gfp::Coeffs{3}, degrees));
    // kMaxSplitDegree + 2 coefficients give degree kMaxSplitDegree + 1, one above the limit.
    EXPECT_FALSE(split_degrees_mod_p(F, gfp::Coeffs(kMaxSplitDegree + 2, 1), degrees));
    // The last coefficient is 0, so the leading term is zero.
    EXPECT_FALSE(split_degrees_mod_p(F, gfp::Coeffs{1, 1, 0}, degrees));
}

}  // namespace
}  // namespace tovalix
