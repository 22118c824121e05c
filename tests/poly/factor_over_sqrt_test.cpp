// Tests of factorisation over Q(√d): the entries multiply back to the input (each split pair
// x - u ∓ v√d multiplies to the rational quadratic (x - u)^2 - v^2·d), quadratics split exactly
// when their discriminant is d times a rational square, and the leading coefficient of a split
// quadratic is kept.
#include <gtest/gtest.h>

#include "base/error.h"
#include "poly/factor_over_sqrt.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;
using P = Poly<Rational>;
const std::vector<std::string> X1{"x"};

P x() { return var(0, X1); }
P c(long n, long d = 1) { return cst(n, X1, d); }

// The product of the entries, each conjugate pair (A + √d·B)(A - √d·B) = A^2 - d·B^2 multiplied over Q.
P product_back(const std::vector<SqrtExtensionFactor>& list, const Rational& d) {
    P r = c(1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].over_extension) {
            r = r * list[i].polynomial;
            continue;
        }
        EXPECT_LT(i + 1, list.size());
        if (i + 1 >= list.size()) return r;
        EXPECT_TRUE(list[i + 1].over_extension);
        EXPECT_EQ(list[i].polynomial, list[i + 1].polynomial);
        EXPECT_EQ(list[i].sqrt_polynomial, -list[i + 1].sqrt_polynomial);
        const P& a = list[i].polynomial;
        const P& b = list[i].sqrt_polynomial;
        r = r * (a * a - P(d, X1) * b * b);
        ++i;
    }
    return r;
}

TEST(FactorOverSqrt, SplitsExactlyTheQuadraticsOfTheField) {
    struct Row {
        const char* name;
        P f;
        long d;
        std::size_t splits;   // split pairs
        std::size_t entries;  // all entries, the constant included
    };
    const P x2 = x() * x();
    const std::vector<Row> rows = {
        {"x^2 - 2 over Q(√2)", x2 - c(2), 2, 1, 2},
        {"x^2 + 1 over Q(√-1)", x2 + c(1), -1, 1, 2},
        {"x^2 - 2 over Q(√8): d not reduced", x2 - c(2), 8, 1, 2},
        {"x^2 - 2 over Q(√3): no split", x2 - c(2), 3, 0, 1},
        {"2x^2 - 1 keeps the 2", c(2) * x2 - c(1), 2, 1, 3},
        {"2x^2 - 4: content 2", c(2) * x2 - c(4), 2, 1, 3},
        {"(x^2 - 2)^2: two pairs", (x2 - c(2)) * (x2 - c(2)), 2, 2, 4},
        {"x^3 - 2: odd degrees stay", x2 * x() - c(2), 2, 0, 1},
        {"x^2 - 4: linear over Q already", x2 - c(4), 5, 0, 2},
        {"x^2 - 2 over Q(√1): no square discriminant", x2 - c(2), 1, 0, 1},
        {"-3x^2 + 3x + 3 over Q(√5): sign and content", c(-3) * x2 + c(3) * x() + c(3), 5, 1, 3},
        {"x^2/3 - 5/3 over Q(√5)", c(1, 3) * x2 - c(5, 3), 5, 1, 3},
        {"a constant", c(6), 2, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Rational d(row.d);
        const auto list = factor_over_sqrt_polynomial(row.f, d);
        EXPECT_EQ(product_back(list, d), row.f);
        std::size_t splits = 0;
        for (const auto& e : list) splits += e.over_extension ? 1 : 0;
        EXPECT_EQ(splits, 2 * row.splits);
        EXPECT_EQ(list.size(), row.entries);
    }
}

TEST(FactorOverSqrt, RootsOfTheSplitFactors) {
    // x^2 - 2 over Q(√2): x - √2 first, then x + √2.
    const auto list = factor_over_sqrt_polynomial(x() * x() - c(2), Rational(2));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].polynomial, x());
    EXPECT_EQ(list[0].sqrt_polynomial, c(-1));
    EXPECT_EQ(list[1].sqrt_polynomial, c(1));
    // 2x^2 - 1 over Q(√2): x ∓ √2/2 and the constant 2, so the product is 2x^2 - 1, not x^2 - 1/2.
    const auto scaled = factor_over_sqrt_polynomial(c(2) * x() * x() - c(1), Rational(2));
    ASSERT_EQ(scaled.size(), 3u);
    EXPECT_EQ(scaled[0].sqrt_polynomial, c(-1, 2));
    EXPECT_EQ(scaled[2].polynomial, c(2));
}

// Factors of higher degree split by the norm: each pair multiplies back, and
// each factor over the extension is irreducible there, since its norm
// A^2 - d·B^2 is irreducible over Q (a reducible factor has a reducible norm).
TEST(FactorOverSqrt, SplitsFactorsOfHigherDegreeCompletely) {
    struct Row {
        const char* name;
        P f;
        long d;
        std::size_t pairs;    // conjugate pairs over the extension
        std::size_t entries;  // all entries, the constant included
    };
    const P x2 = x() * x();
    const P x4 = x2 * x2;
    const std::vector<Row> rows = {
        {"x^4 + 1 over Q(√2)", x4 + c(1), 2, 1, 2},
        {"x^4 + 1 over Q(√-1)", x4 + c(1), -1, 1, 2},
        {"x^4 + 1 over Q(√-2)", x4 + c(1), -2, 1, 2},
        {"x^4 + 1 over Q(√3): stays", x4 + c(1), 3, 0, 1},
        {"x^4 - 10x^2 + 1 over Q(√2)", x4 - c(10) * x2 + c(1), 2, 1, 2},
        {"x^4 - 10x^2 + 1 over Q(√3)", x4 - c(10) * x2 + c(1), 3, 1, 2},
        {"x^4 - 10x^2 + 1 over Q(√6)", x4 - c(10) * x2 + c(1), 6, 1, 2},
        {"x^4 - 10x^2 + 1 over Q(√5): stays", x4 - c(10) * x2 + c(1), 5, 0, 1},
        {"x^4 - 2 over Q(√2): into x^2 ∓ √2", x4 - c(2), 2, 1, 2},
        {"x^6 - 2 over Q(√2)", x4 * x2 - c(2), 2, 1, 2},
        {"3x^8 - 9 over Q(√3), twice", c(3) * (x4 * x4 - c(3)) * (x4 * x4 - c(3)), 3, 2, 5},
        {"(x^4 + 1)(x^2 - 2) over Q(√2): every factor", (x4 + c(1)) * (x2 - c(2)), 2, 2, 4},
        {"x^4 + 1 over Q(√4) = Q: stays", x4 + c(1), 4, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Rational d(row.d);
        const auto list = factor_over_sqrt_polynomial(row.f, d);
        EXPECT_EQ(product_back(list, d), row.f);
        EXPECT_EQ(list.size(), row.entries);
        std::size_t over = 0;
        for (const SqrtExtensionFactor& e : list) {
            if (!e.over_extension) continue;
            ++over;
            EXPECT_FALSE(e.sqrt_polynomial.is_zero());
            const P norm = e.polynomial * e.polynomial - P(d, X1) * e.sqrt_polynomial * e.sqrt_polynomial;
            std::size_t irreducible = 0;
            for (const P& g : factor_univariate_impl(norm)) irreducible += total_degree(g) > 0 ? 1 : 0;
            EXPECT_EQ(irreducible, 1u) << "a factor over the extension is reducible";
        }
        EXPECT_EQ(over, 2 * row.pairs);
    }
}

TEST(FactorOverSqrt, ZeroFieldParameterWithAQuadraticIsDivisionByZero) {
    try {
        factor_over_sqrt_polynomial(x() * x() - c(2), Rational(0));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 201);
        EXPECT_EQ(std::string(e.what()), "division by zero");
    }
    // Without a quadratic factor there is nothing to test.
    EXPECT_EQ(product_back(factor_over_sqrt_polynomial(x() * x() - c(4), Rational(0)), Rational(0)), x() * x() - c(4));
    EXPECT_TRUE(factor_over_sqrt_polynomial(P(Rational(0), X1), Rational(2)).empty());
}

}  // namespace
}  // namespace tovalix
