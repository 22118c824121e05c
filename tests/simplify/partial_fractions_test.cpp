// Partial fractions of expressions: the sum equals the quotient at rational points.
#include <gtest/gtest.h>

#include "base/error.h"
#include "expr/builders.h"
#include "poly/poly_content.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expr_to_poly.h"
#include "simplify/partial_fractions.h"
#include "simplify/substitute.h"
#include "support/fixture.h"

namespace tovalix::simplify_test {
namespace {

using PartialFractionsTest = SimplifyFixture;

TEST_F(PartialFractionsTest, SumEqualsQuotientAtRationalPoints) {
    // The cases cover a numerator of higher degree than the denominator, as in x^3/(x^2 - 1),
    // where the sum needs a polynomial part. They also cover a constant denominator, a zero
    // numerator, and repeated linear and quadratic factors.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "x^2 - 1"},           {"x^3", "x^2 - 1"},        {"1", "x - 2"},
        {"x + 5", "(x - 1)^3*(x + 2)"}, {"x^2 + 1", "(x^2 + x + 1)^2*(x - 3)"},
        {"7", "(x^3 - 2)*(2*x + 1)^2"}, {"x^5", "3"},           {"0", "x^2 - 1"},
        {"x^4 + 1", "4*x^4 - 5*x^2 + 1"},
    };
    for (const auto& [n, d] : cases) {
        SCOPED_TRACE(std::string(n) + " / " + d);
        const Expr sum = partial_fractions(ctx, P(n), P(d), "x");
        const auto N = expr_to_univariate_polynomial(ctx, P(n), "x");
        const auto D = expr_to_univariate_polynomial(ctx, P(d), "x");
        // The points are 5/4, -7/4 and 11/4. None of them is a root of any listed denominator,
        // whose rational roots are ±1, ±1/2, 2, 3 and -2, so each quotient is defined there.
        for (long v : {5L, -7L, 11L}) {
            const Rational at(v, 4);
            const Expr value = canonical_simplify(ctx, substitute_variable(ctx, sum, "x", make_number_node(ctx, at)));
            ASSERT_TRUE(value.is_number()) << S(value);
            // Both sides are exact rationals, so comparing their printed forms tests exact
            // equality, not closeness.
            const Rational want = evaluate_univariate(*N, at) / evaluate_univariate(*D, at);
            EXPECT_EQ(S(value), S(make_number_node(ctx, want)));
        }
    }
}

TEST_F(PartialFractionsTest, Refusals) {
    // The denominator x - x is zero, and in the next case the numerator sin(x) is no polynomial in
    // x.
    EXPECT_THROW(partial_fractions(ctx, P("1"), P("x - x"), "x"), Error);
    EXPECT_THROW(partial_fractions(ctx, P("sin(x)"), P("x"), "x"), Error);
}

}  // namespace
}  // namespace tovalix::simplify_test
