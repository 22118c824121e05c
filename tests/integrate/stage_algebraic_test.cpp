// The algebraic stage (square roots, Chebyshev's binomial differentials, u = √x) and the
// trigonometric stages: answers through the antiderivative check, verdicts, and bounded work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integrate/antiderivative_check.h"
#include "integrate/integrate_risch.h"
#include "integrate/integration_service.h"
#include "integrate/stage_algebraic.h"
#include "integrate/stage_binomial.h"
#include "integrate/stage_trig_quotient.h"
#include "tests/integrate/rules_first_half_fd.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class AlgebraicStage : public test_support::ParseFixture {};

TEST_F(AlgebraicStage, AnswersPassTheCheck) {
    const char* cases[] = {
        "x^3*sqrt(1 + x^2)", "sqrt(1 + x^2)/x^4", "sqrt(4 - x^2)", "(1 + x^2)^(3/2)", "x^2/sqrt(x^2 + 1)",
        "1/(x*sqrt(x^2 - 9))", "sqrt(x)/(1 + x)", "3*sqrt(2*x + 1)", "1/sqrt(x^2 + 1)", "x/sqrt(x^2 + 4)",
        "sqrt(1 - 4*x^2)", "1/(x*sqrt(x^2 + 4))", "sin(2*x)*cos(3*x)", "cos(x/2)*cos(x)", "sec(x)^3",
        "sin(x)^2/cos(x)^4", "tan(x)", "x + sin(x)/cos(x)", "sqrt(x^2 + 2*x)/x", "x/sqrt(x^2 + x + 1)",
        "x^2/sqrt(x^2 + 4)", "x^2/sqrt(x^2 - 4)", "sqrt(2*x^2 + 3)/x^2", "sqrt(-x^2 + 2*x + 4)/x",
    };
    // Points of (-4, 4); the difference quotient is compared wherever F and
    // f are real, on either side of 0.
    std::vector<Rational> points;
    for (long k = -40; k <= 40; ++k) points.push_back(Rational(10 * k + 3, 101));
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        const std::optional<Expr> F = integrate_checked(ctx, f, "x");
        ASSERT_TRUE(F.has_value());
        EXPECT_TRUE(is_antiderivative(ctx, *F, f, "x")) << S(*F);
        EXPECT_EQ(test_support::finite_difference_mismatch(*F, f, "x", points, 2), "") << S(*F);
        // No power of a monomial such as (4·x^-2)^-1 is left by a substitution.
        EXPECT_EQ(S(*F).find("x^-2)^-1"), std::string::npos) << S(*F);
        EXPECT_FALSE(sqrt_substitution_active());
    }
}

TEST_F(AlgebraicStage, ChebyshevVerdictAndBoundedCases) {
    const std::optional<IntegrationResult> r = integrate_binomial_chebyshev(ctx, P("x*sqrt(1 + x^3)"), "x");
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->ok);
    EXPECT_TRUE(r->non_elementary);
    EXPECT_EQ(r->method, "Chebyshev: non-elementary");
    EXPECT_FALSE(integrate_checked(ctx, P("x*sqrt(1 + x^3)"), "x").has_value());
    // Once handed back unchanged to the dispatcher (a 50-deep chain); now
    // a substitution of its own.
    const std::optional<IntegrationResult> s = integrate_binomial_chebyshev(ctx, P("sqrt(1 + x^2)/x^4"), "x");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->method, "Chebyshev (m+1)/n+p∈ℤ executed");
    // Exponents past the cap decline instead of sizing a list by them.
    EXPECT_FALSE(integrate_trig_quotient(ctx, P("sin(x)^2*cos(x)^(-1000000000)"), "x").has_value());
    EXPECT_FALSE(integrate_binomial_chebyshev(ctx, P("x^1000000001*(1 + x^2)^(1/2)"), "x").has_value());
    EXPECT_EQ(integrate_risch_depth(), 0);
}

}  // namespace
}  // namespace tovalix
