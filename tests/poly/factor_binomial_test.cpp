// Binomials: x^n - 1 and x^n + 1 by cyclotomic polynomials against the
// general modular route, and binomials in several variables multiplied back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "poly/factor_binomial.h"
#include "poly/factor_multivariate.h"
#include "poly/factor_univariate.h"
#include "poly/factor_zassenhaus.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;

IntCoeffs binomial(std::size_t n, long constant) {
    IntCoeffs f(n + 1, 0);
    f[0] = constant;
    f[n] = 1;
    return f;
}

bool dense_order(const IntCoeffs& a, const IntCoeffs& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return a[i] < b[i];
    }
    return false;
}

// The cyclotomic factors are those the modular method finds.
TEST(FactorBinomial, CyclotomicFactorsAgreeWithTheModularMethod) {
    for (const std::size_t n : {1u, 2u, 3u, 6u, 12u, 15u, 30u, 32u, 45u, 64u, 105u}) {
        for (const long c : {-1L, 1L}) {
            SCOPED_TRACE("x^" + std::to_string(n) + (c < 0 ? " - 1" : " + 1"));
            const IntCoeffs f = binomial(n, c);
            std::vector<IntCoeffs> fast;
            ASSERT_TRUE(factor_cyclotomic_binomial(f, fast));
            std::vector<IntCoeffs> general = factor_square_free_integer(f);
            std::sort(fast.begin(), fast.end(), dense_order);
            std::sort(general.begin(), general.end(), dense_order);
            EXPECT_EQ(fast, general);
        }
    }
    std::vector<IntCoeffs> out;
    EXPECT_FALSE(factor_cyclotomic_binomial({mpz_class(-2), mpz_class(0), mpz_class(1)}, out));
    EXPECT_FALSE(factor_cyclotomic_binomial({mpz_class(-1), mpz_class(1), mpz_class(1)}, out));
    EXPECT_FALSE(factor_cyclotomic_binomial({mpz_class(1), mpz_class(0), mpz_class(2)}, out));
    EXPECT_TRUE(out.empty());
}

TEST(FactorBinomial, ThousandthPowerMinusOne) {
    std::vector<Rational> c(1001, Rational(0));
    c[0] = -1;
    c[1000] = 1;
    const Poly<Rational> f = dense(c);
    const auto list = factor_univariate(f);
    EXPECT_EQ(list.size(), 16u);  // one factor per divisor of 1000
    EXPECT_EQ(product(list), f);
}

// Each binomial with its number of irreducible factors; the products come back.
TEST(FactorBinomial, SeveralVariablesMultiplyBack) {
    const auto x = var(0, XYZ), y = var(1, XYZ), z = var(2, XYZ);
    struct Case {
        Poly<Rational> f;
        std::size_t factors;
    };
    const std::vector<Case> cases = {
        {poly_pow(x, 100) * poly_pow(y, 100) - cst(1, XYZ), 9},  // one Φd(xy) per divisor of 100
        {poly_pow(x, 6) * poly_pow(y, 4) - cst(1, XYZ), 2},      // (x^3 y^2)^2 - 1
        {poly_pow(x, 6) * poly_pow(y, 4) + cst(1, XYZ), 1},
        {poly_pow(x, 12) * z - poly_pow(y, 8), 1},                // gcd 1: irreducible
        {cst(4, XYZ) * poly_pow(x, 4) * poly_pow(z, 2) - cst(9, XYZ) * poly_pow(y, 6), 2},
        {cst(2, XYZ) * poly_pow(x, 6) * poly_pow(y, 3) + cst(16, XYZ), 2},  // 2 ((x^2 y)^3 + 8)
        {poly_pow(x, 30) - poly_pow(y, 15) * poly_pow(z, 45), 4},           // u^15 - v^15, u = x^2, v = y z^3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f.to_string());
        const auto list = factor_multivariate(c.f);
        EXPECT_EQ(product(list, XYZ), c.f);
        EXPECT_EQ(nonconstant_count(list), c.factors);
        const auto direct = factor_sparse_binomial(c.f);
        EXPECT_EQ(direct.size(), c.factors);
    }
    EXPECT_THROW(factor_sparse_binomial(x * y - x), Error);
    EXPECT_THROW(factor_sparse_binomial(x + y + z), Error);
}

}  // namespace
}  // namespace tovalix
