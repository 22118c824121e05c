// Cyclotomic polynomials (∏_{d | n} Φd = x^n - 1, known coefficients) and
// arithmetic in Q(ζn).
#include "numberfield/cyclotomic.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "numbertheory/arithmetic_functions.h"

namespace tovalix {
namespace {

using Coefficients = std::vector<mpz_class>;

// Schoolbook convolution of coefficient lists, lowest degree first. The output size a + b − 1
// requires both inputs to be non-empty.
Coefficients product(const Coefficients& a, const Coefficients& b) {
    Coefficients out(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
    return out;
}

TEST(CyclotomicPolynomial, KnownCoefficients) {
    // Lists run from the constant term up, e.g. Φ6 = 1 − x + x². Order 0 is given {1} here.
    const std::pair<std::uint64_t, Coefficients> rows[] = {
        {0, {1}},          {1, {-1, 1}},          {2, {1, 1}},
        {4, {1, 0, 1}},    {6, {1, -1, 1}},       {8, {1, 0, 0, 0, 1}},
        {12, {1, 0, -1, 0, 1}}, {15, {1, -1, 0, 1, -1, 1, 0, -1, 1}}};
    for (const auto& [n, phi] : rows) EXPECT_EQ(cyclotomic_polynomial(n), phi) << n;
    const Coefficients phi105 = cyclotomic_polynomial(105);
    // deg Φ105 = φ(105) = 48, so it has 49 coefficients. The x^7 coefficient, −2, lies outside
    // {−1, 0, 1}.
    ASSERT_EQ(phi105.size(), 49u);
    EXPECT_EQ(phi105[7], -2);
}

TEST(CyclotomicPolynomial, ProductOverDivisorsIsXnMinusOne) {
    for (std::uint64_t n : {1u, 12u, 30u, 36u, 105u, 210u, 256u, 360u, 385u}) {
        SCOPED_TRACE(n);
        // Starts at the constant 1. The degrees φ(d) over the divisors sum to n, e.g. 12 for n =
        // 12.
        Coefficients all{1};
        for (std::uint64_t d = 1; d <= n; ++d)
            if (n % d == 0) {
                const Coefficients phi = cyclotomic_polynomial(d);
                EXPECT_EQ(phi.size(), euler_phi(d) + 1);
                EXPECT_EQ(phi.back(), 1);
                all = product(all, phi);
            }
        Coefficients expected(n + 1);
        expected[0] = -1;
        expected[n] = 1;
        EXPECT_EQ(all, expected);
    }
}

TEST(CyclotomicPolynomial, LargeOrdersAndTheirLimit) {
    // Φ_720720 = Φ_30030(x^24); its value at x = 1 is 1 (720720 is no prime power).
    const Coefficients phi = cyclotomic_polynomial(720720);
    // φ(720720) = 8·6·4·6·10·12 = 138240, so there are 138241 coefficients.
    ASSERT_EQ(phi.size(), 138241u);
    mpz_class at_one = 0;
    for (const mpz_class& c : phi) at_one += c;
    EXPECT_EQ(at_one, 1);
    // φ(30030) = 5760, so index 5760 is the monic leading coefficient.
    EXPECT_EQ(cyclotomic_polynomial(30030)[5760], 1);
    EXPECT_THROW(cyclotomic_polynomial(18446744073709551557ULL), Error);
}

TEST(CyclotomicNumber, ArithmeticInTheField) {
    using C = CyclotomicNumber;
    // Elements print in powers of ζ reduced by Φn: in Q(ζ3), ζ² = −1 − ζ.
    EXPECT_EQ(C::to_string(C::zeta(3) * C::zeta(3)), "-1 + -1·ζ");
    EXPECT_EQ(C::to_string(C::zeta(4) * C::zeta(4)), "-1");
    EXPECT_EQ(C::to_string(C::zeta(12) * C::pow(C::zeta(12), 5)), "-1");
    EXPECT_EQ(C::pow(C::zeta(5), 5), C::one(5));
    // conj(ζ5) = ζ^4, which Φ5 rewrites as −1 − ζ − ζ² − ζ³.
    EXPECT_EQ(C::to_string(C::conjugate(C::zeta(5))), "-1 + -1·ζ + -1·ζ^2 + -1·ζ^3");
    // ζ8^7 = ζ^4·ζ^3 = −ζ^3, since ζ^4 = −1.
    EXPECT_EQ(C::to_string(C::conjugate(C::zeta(8))), "-1·ζ^3");
    // x·conj(x) is real: it equals its own conjugate.
    const C x(5, {Rational(1, 2), Rational(0), Rational(-3), Rational(1)});
    EXPECT_EQ(C::to_string(x), "1/2 + -3·ζ^2 + 1·ζ^3");
    EXPECT_EQ(C::conjugate(x * C::conjugate(x)), x * C::conjugate(x));
    // ζ1 = 1 and ζ2 = -1.
    EXPECT_EQ(C::zeta(1), C::one(1));
    EXPECT_EQ(C::zeta(2), C::scale(C::one(2), Rational(-1)));
    // Equal values in different orders still compare unequal.
    EXPECT_FALSE(C::one(5) == C::one(10));
    EXPECT_THROW(C(4, {Rational(1), Rational(2), Rational(3)}), Error);
    EXPECT_THROW(C::zeta(3) + C::zeta(4), Error);
    EXPECT_THROW(C::zeta(5) * C::zeta(10), Error);
    EXPECT_THROW(C::zero(0), Error);
}

}  // namespace
}  // namespace tovalix
