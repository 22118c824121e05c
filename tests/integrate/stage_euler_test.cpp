// Euler's substitutions: which root they take, the answers (checked and compared with a finite
// difference on each side of 0 where the integrand is real) and the outcomes that decline.
#include <gtest/gtest.h>

#include <vector>

#include "integrate/antiderivative_check.h"
#include "integrate/stage_algebraic.h"
#include "integrate/stage_euler.h"
#include "tests/integrate/rules_first_half_fd.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class EulerSubstitution : public test_support::ParseFixture {};

// Points of (-4, 4) on one side of 0, none a small-denominator rational.
std::vector<Rational> side(int sign) {
    std::vector<Rational> points;
    for (long k = 1; k <= 40; ++k) points.push_back(Rational(sign * (10 * k - 3), 101));
    return points;
}

TEST_F(EulerSubstitution, AnswersHoldOnBothSidesOfZero) {
    struct Case {
        const char* integrand;
        const char* method;
    };
    const Case cases[] = {
        // Euler I: √a rational.
        {"sqrt(x^2 + 2*x)/x", "Euler I executed"},
        {"x/sqrt(x^2 + x + 1)", "Euler I executed"},
        {"sqrt(x^2 + x + 1)/x^3", "Euler I executed"},
        {"x^6*sqrt(x^2 + 1)", "Euler I executed"},
        {"sqrt(x^2 + 2*x)^3/x", "Euler I executed"},
        {"1/(x^2*sqrt(4*x^2 - x + 3))", "Euler I executed"},
        {"sin(2)*sqrt(x^2 + 1)", "Euler I executed"},
        // Euler II: √c rational and √a not; the radicand is positive on an
        // interval around 0.
        {"sqrt(-x^2 + 2*x + 4)/x", "Euler II executed"},
        {"1/(x*sqrt(-x^2 + x + 1))", "Euler II executed"},
        {"x^2*sqrt(-x^2 + 4*x + 1)", "Euler II executed"},
        {"sqrt(9 + x - x^2)/x^2", "Euler II executed"},
        {"sqrt(2*x^2 + x + 1)/x", "Euler II executed"},
        {"sqrt(-x^2 + 2*x + 4)/(x + 3)", "Euler II executed"},
        {"(sqrt(9 - x^2) + x)/(sqrt(9 - x^2) - x + 7)", "Euler II executed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = P(c.integrand);
        const std::optional<IntegrationResult> r = rule_euler_substitution(ctx, f, "x");
        ASSERT_TRUE(r.has_value());
        ASSERT_TRUE(r->ok) << r->method;
        EXPECT_EQ(r->method, c.method);
        EXPECT_FALSE(r->non_elementary);
        EXPECT_TRUE(is_antiderivative(ctx, r->value, f, "x")) << S(r->value);
        EXPECT_EQ(test_support::finite_difference_mismatch(r->value, f, "x", side(-1), 1), "") << S(r->value);
        EXPECT_EQ(test_support::finite_difference_mismatch(r->value, f, "x", side(1), 1), "") << S(r->value);
    }
}

TEST_F(EulerSubstitution, OutcomesThatDecline) {
    // Neither root rational: deferred, the integrand unchanged.
    const Expr deferred = P("sqrt(2*x^2 + 3)/x^2");
    const std::optional<IntegrationResult> r = rule_euler_substitution(ctx, deferred, "x");
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->ok);
    EXPECT_FALSE(r->non_elementary);
    EXPECT_EQ(r->method, "Euler: √a or √c not rational — deferred");
    EXPECT_EQ(r->value, deferred);
    // No root of a quadratic, or another call of x beside it: the rule does
    // not apply and the stage ends with its own failure.
    for (const char* text : {"sin(x)*sqrt(x^2 + 1)", "sqrt(x^2 + 1)*sqrt(x + 1)", "sqrt(x^3 + 1)", "sqrt(x^2 + y)",
                             "(x^2 + 1)^(1/3)"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(rule_euler_substitution(ctx, P(text), "x").has_value());
    }
    const IntegrationResult stage = integrate_algebraic(ctx, P("(x^2 + 1)^(1/3)"), "x");
    EXPECT_FALSE(stage.ok);
    EXPECT_EQ(stage.method, "algebraic integration: no matching pattern");
    // A power past the limit ends in an Error's failure, not in a degree in
    // the hundreds.
    const std::optional<IntegrationResult> big = rule_euler_substitution(ctx, P("x^65*sqrt(x^2 + 2*x + 3)"), "x");
    ASSERT_TRUE(big.has_value());
    EXPECT_FALSE(big->ok);
    EXPECT_EQ(big->method.rfind("Euler failed: ", 0), 0u) << big->method;
}

// The working symbols of the substitutions (t of Euler's, u = √x) are fresh
// names even when the integrand holds a symbol of the same name.
TEST_F(EulerSubstitution, WorkingSymbolsNeverCaptureTheUsers) {
    const Expr f = P("_eu_t*sqrt(x^2 + 1)");
    const std::optional<IntegrationResult> r = rule_euler_substitution(ctx, f, "x");
    ASSERT_TRUE(r.has_value() && r->ok);
    EXPECT_TRUE(is_antiderivative(ctx, r->value, f, "x")) << S(r->value);
    const Expr g = P("_sqrt_u*sqrt(x)/(1 + x)");
    const IntegrationResult s = integrate_algebraic(ctx, g, "x");
    ASSERT_TRUE(s.ok) << s.method;
    EXPECT_TRUE(is_antiderivative(ctx, s.value, g, "x")) << S(s.value);
}

}  // namespace
}  // namespace tovalix
