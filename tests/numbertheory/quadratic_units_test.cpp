// Continued fractions of sqrt(d) and fundamental units of real quadratic
// orders: the period's shape, Pell's equation, and PARI/GP's quadunit
// (peer/units.txt).
#include "numbertheory/quadratic_units.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/error.h"

namespace tovalix {
namespace {

std::vector<mpz_class> integers(std::initializer_list<long> values) {
    std::vector<mpz_class> out;
    for (long v : values) out.emplace_back(v);
    return out;
}

TEST(ContinuedFractionSqrt, KnownPeriods) {
    struct Case {
        long d, a0;
        std::vector<mpz_class> period;
    };
    const Case cases[] = {
        {2, 1, integers({2})},           {3, 1, integers({1, 2})},
        {7, 2, integers({1, 1, 1, 4})},  {8, 2, integers({1, 4})},
        {13, 3, integers({1, 1, 1, 1, 6})},
        {61, 7, integers({1, 4, 3, 1, 2, 2, 1, 3, 4, 1, 14})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        const SqrtContinuedFraction cf = continued_fraction_sqrt(mpz_class(c.d));
        EXPECT_EQ(cf.a0, c.a0);
        EXPECT_EQ(cf.period, c.period);
    }
}

TEST(ContinuedFractionSqrt, RefusesSmallAndSquareD) {
    for (long d : {1L, 0L, -5L, 4L, 9L, 16L}) {
        SCOPED_TRACE(d);
        EXPECT_THROW(continued_fraction_sqrt(mpz_class(d)), Error);
        EXPECT_THROW(real_quadratic_field_unit(mpz_class(d)), Error);
    }
    // d = 1 mod 4 squares and negatives once searched without end.
    for (long d : {9L, 25L, -7L, -3L}) {
        SCOPED_TRACE(d);
        EXPECT_THROW(real_quadratic_field_unit(mpz_class(d)), Error);
    }
}

// The unit of the field Q(sqrt d), of the squarefree part d0 of d (8 and 12
// once gave the units (1 + sqrt 2)^2 and (2 + sqrt 3)^2 of Z[sqrt d]): its
// norm is +-1, and no unit (a + b sqrt d0)/2 of O_K with 0 < b < its b
// exists (d0 b^2 -+ 4 is then no square), so it is the smallest above 1.
TEST(RealQuadraticUnit, SmallFieldsHaveMinimalUnitsOfNormOne) {
    struct Case {
        long d, d0, x, y;
        int denominator;
    };
    for (const Case& c : {Case{2, 2, 1, 1, 1}, Case{3, 3, 2, 1, 1}, Case{6, 6, 5, 2, 1}, Case{7, 7, 8, 3, 1},
                          Case{8, 2, 1, 1, 1}, Case{12, 3, 2, 1, 1}, Case{19, 19, 170, 39, 1}, Case{5, 5, 1, 1, 2},
                          Case{13, 13, 3, 1, 2}, Case{17, 17, 4, 1, 1}, Case{21, 21, 5, 1, 2}, Case{45, 5, 1, 1, 2},
                          Case{29, 29, 5, 1, 2}, Case{61, 61, 39, 5, 2}, Case{94, 94, 2143295, 221064, 1},
                          Case{300, 3, 2, 1, 1}}) {
        SCOPED_TRACE(c.d);
        const RealQuadraticFieldUnit u = real_quadratic_field_unit(mpz_class(c.d));
        EXPECT_EQ(u.d0, c.d0);
        EXPECT_EQ(u.x, c.x);
        EXPECT_EQ(u.y, c.y);
        EXPECT_EQ(u.denominator, c.denominator);
        const mpz_class n = u.x * u.x - u.d0 * u.y * u.y;
        EXPECT_EQ(n, u.norm * u.denominator * u.denominator);
        // in halves: eps = (a + b sqrt d0)/2 with b = 2y / denominator
        const mpz_class b = 2 * u.y / u.denominator;
        for (mpz_class t = 1; t < b; ++t) {
            for (int sign : {-4, 4}) {
                const mpz_class s = u.d0 * t * t + sign;
                EXPECT_FALSE(s >= 0 && mpz_perfect_square_p(s.get_mpz_t())) << "a smaller unit with b = " << t;
            }
        }
    }
}

TEST(RealQuadraticUnit, EqualsPeerAndSolvesPell) {
    std::ifstream in(std::string(TOVALIX_QUADRATIC_TABLES) + "/units.txt");
    ASSERT_TRUE(in) << "peer table units.txt not found";
    std::string D, x, y;
    int norm = 0, rows = 0;
    while (in >> D >> x >> y >> norm) {
        SCOPED_TRACE(D);
        const QuadraticUnit u = quadratic_order_fundamental_unit(mpz_class(D));
        EXPECT_EQ(u.x, mpz_class(x));
        EXPECT_EQ(u.y, mpz_class(y));
        EXPECT_EQ(u.norm, norm);
        EXPECT_EQ(u.x * u.x - mpz_class(D) * u.y * u.y, 4 * norm);
        ++rows;
    }
    EXPECT_GT(rows, 30);
}

TEST(RealQuadraticUnit, RegulatorOfAHugeUnitIsFinite) {
    // The unit of discriminant 4 * 1000099 has over 1500 digits; its
    // logarithm, the regulator, is about 3600.
    const QuadraticUnit u = quadratic_order_fundamental_unit(mpz_class(4 * 1000099));
    const BigFloat R = quadratic_unit_log(u, mpz_class(4 * 1000099), 128);
    EXPECT_TRUE(R.is_finite());
    EXPECT_GT(R.to_double(), 1000.0);
    EXPECT_NEAR(quadratic_unit_log(quadratic_order_fundamental_unit(mpz_class(8)), mpz_class(8), 128).to_double(),
                0.881373587019543, 1e-14);
}

TEST(RealQuadraticUnit, AQuarterMillionDigitsSolvePellAndGiveThePeersRegulator) {
    // A period of about 10^6 terms: its convergents built one term at a time
    // once took half a minute. PARI/GP: quadregulator(4 (10^12 + 39)).
    const mpz_class D = 4 * mpz_class("1000000000039");
    const QuadraticUnit u = quadratic_order_fundamental_unit(D);
    EXPECT_EQ(u.x * u.x - D * u.y * u.y, 4 * u.norm);
    EXPECT_GT(mpz_sizeinbase(u.x.get_mpz_t(), 10), 270000u);
    EXPECT_NEAR(quadratic_unit_log(u, D, 128).to_double(), 631893.230819844162644, 1e-9);
}

}  // namespace
}  // namespace tovalix
