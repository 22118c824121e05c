// Tests of the continued-fraction reading of doubles with a bounded denominator.
#include "base/rational_approximation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/random.h"

namespace tovalix {
namespace {

constexpr std::uint32_t kBound = 1000000;

Rational Q(long p, long q = 1) { return Rational(p, q); }

TEST(RationalFromDouble, ShortFractionsAndTheBound) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        Rational expected;
    } cases[] = {
        {0.5, Q(1, 2)},
        {-0.75, Q(-3, 4)},
        {3.0, Q(3)},
        {0.1, Q(1, 10)},
        {1.0 / 3.0, Q(1, 3)},
        {-22.0 / 7.0, Q(-22, 7)},
        // The second partial quotient equals the bound and is taken.
        {0.000001, Q(1, 1000000)},
        // The second partial quotient, 10^7, is past the bound: only 0/1 stands.
        {1e-7, Q(0)},
        // The integer part alone is past the bound: the nearest multiple of 10^-6.
        {2.5e6, Q(2500000)},
        {-2.5e6, Q(-2500000)},
        {2500000.3, Q(25000003, 10)},
        {0.0, Q(0)},
        {nan, Q(0)},
        {inf, Q(0)},
        {-inf, Q(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(rational_from_double(c.x, kBound), c.expected);
    }
}

// The last convergent of sqrt(2), pi and e with a denominator within the
// bound; the next one's denominator is past it. For sqrt(2) every convergent
// solves Pell's equation p^2 - 2 q^2 = +-1.
TEST(RationalFromDouble, LastConvergentWithinTheBound) {
    const Rational r2 = rational_from_double(std::sqrt(2.0), kBound);
    const mpz_class pell = r2.numerator() * r2.numerator() - 2 * r2.denominator() * r2.denominator();
    EXPECT_EQ(abs(pell), 1) << r2;
    EXPECT_EQ(r2, Q(665857, 470832));  // next: 1607521/1136689
    EXPECT_EQ(rational_from_double(-std::sqrt(2.0), kBound), Q(-665857, 470832));
    EXPECT_EQ(rational_from_double(M_PI, kBound), Q(1146408, 364913));  // next: 4272943/1360120
    EXPECT_EQ(rational_from_double(M_E, kBound), Q(1084483, 398959));   // next: 13580623/4996032
}

// Every fraction with a small denominator comes back exactly from its
// nearest double; every answer is within the stated error of the double's
// exact value, |x - p/q| < 1/q^2, with q within the bound.
TEST(RationalFromDouble, RecoversSmallFractionsAndStaysWithinItsError) {
    RandomSource random(20261215);
    SCOPED_TRACE(random.seed());
    for (int round = 0; round < 400; ++round) {
        const long q = static_cast<long>(random.uniform(1, 2000));
        const long p = static_cast<long>(random.uniform(0, 2000000)) - 1000000;
        const Rational fraction(p, q);
        SCOPED_TRACE(fraction.to_string());
        EXPECT_EQ(rational_from_double(fraction.to_double(), kBound), fraction);

        const double x = static_cast<double>(random.next() >> 11) / 9007199254740992.0 * 1000.0;
        const Rational r = rational_from_double(x, kBound);
        ASSERT_LE(r.denominator(), kBound) << x;
        const Rational error = (Rational(x) - r).abs();
        const mpz_class den_sq = r.denominator() * r.denominator();
        EXPECT_LT(error, Rational(mpz_class(1), den_sq)) << x << " " << r;
    }
}

}  // namespace
}  // namespace tovalix
