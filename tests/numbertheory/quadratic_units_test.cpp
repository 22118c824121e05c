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
        EXPECT_THROW(real_quadratic_fundamental_unit(mpz_class(d)), Error);
    }
    // d = 1 mod 4 squares and negatives once searched without end.
    for (long d : {9L, 25L, -7L, -3L}) {
        SCOPED_TRACE(d);
        EXPECT_THROW(real_quadratic_fundamental_unit(mpz_class(d)), Error);
    }
}

TEST(RealQuadraticUnit, SmallFields) {
    struct Case {
        long d, x, y;
    };
    for (const Case& c : {Case{2, 1, 1}, Case{3, 2, 1}, Case{6, 5, 2}, Case{7, 8, 3}, Case{8, 3, 1}, Case{12, 7, 2},
                          Case{19, 170, 39}, Case{5, 1, 1}, Case{13, 3, 1}, Case{17, 8, 2}, Case{21, 5, 1},
                          Case{29, 5, 1}, Case{61, 39, 5}}) {
        SCOPED_TRACE(c.d);
        const auto [x, y] = real_quadratic_fundamental_unit(mpz_class(c.d));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    const auto [x, y] = real_quadratic_fundamental_unit(mpz_class(94));
    EXPECT_EQ(x, 2143295);
    EXPECT_EQ(y, 221064);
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
