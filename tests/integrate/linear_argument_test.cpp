// Shifted and scaled arguments and the reduction formulas of the trigonometric rules: every answer is
// differentiated back by a finite difference in MPFR, independently of the library's own check.
#include <gtest/gtest.h>

#include <vector>

#include "base/rational.h"
#include "integrate/integrate_basic.h"
#include "integrate/integration_service.h"
#include "integrate/linear_argument.h"
#include "tests/integrate/rules_first_half_fd.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

// Supplies each test with the fixture's ctx and the P parser; the class adds no state of its own.
class LinearArgument : public test_support::ParseFixture {};

// One integrand in x with an exact interval from which expect_answered draws its sample points.
struct IntegralCase {
    const char* f;
    Rational lo, hi;  // an interval where f is real and finite (other symbols are 3/2)
};

// Requires integrate_checked to answer, then checks F' against f by finite differences at seven
// points, not by the library's own antiderivative check.
void expect_answered(Context& ctx, const Expr& f, const Rational& lo, const Rational& hi) {
    const std::optional<Expr> F = integrate_checked(ctx, f, "x");
    ASSERT_TRUE(F.has_value());
    std::vector<Rational> points;
    // The points are the midpoints of seven equal parts of [lo, hi], shifted by 1/997. For lo =
    // -3, hi = 3 and k = 4 the midpoint is exactly 0, so the shift keeps every point off it.
    for (long k = 1; k < 8; ++k) points.push_back(lo + (hi - lo) * Rational(2 * k - 1, 14) + Rational(1, 997));
    // An empty string means every point agreed; on a mismatch the helper's text is reported along
    // with the printed antiderivative.
    EXPECT_EQ(test_support::finite_difference_mismatch(*F, f, "x", points, 5), "") << expr_to_string(*F);
}

TEST_F(LinearArgument, RulesForTheBareVariableTakeShiftedAndScaledArguments) {
    // Each interval keeps the argument inside one branch. For cot(x + 1)^3 on [1/10, 2], x + 1
    // lies in (1, 3) within (0, π). For sec(2*x + 1)^3 on [-1, 1/4], 2*x + 1 lies in [-1, 3/2],
    // inside (-π/2, π/2).
    const IntegralCase cases[] = {
        {"sin(x + 1)", Rational(-3), Rational(3)},
        {"cos(2*x + 3)", Rational(-3), Rational(3)},
        // tan(x + 1) is real and finite on (-1 - π/2, -1 + π/2).
        {"tan(x + 1)", Rational(-2), Rational(1, 2)},
        {"x*sin(x + 1)", Rational(-3), Rational(3)},
        {"sin(pi*x)", Rational(-3), Rational(3)},
        {"sin(a*x)", Rational(-3), Rational(3)},
        {"x*cos(a*x)", Rational(-3), Rational(3)},
        {"sin(2*x + 1)^3", Rational(-3), Rational(3)},
        {"sin(a*x + b)^2", Rational(-3), Rational(3)},
        {"cos(x/2 + 1)^4", Rational(-3), Rational(3)},
        {"sec(2*x + 1)^3", Rational(-1), Rational(1, 4)},
        {"cot(x + 1)^3", Rational(1, 10), Rational(2)},
        {"x^2*cos(3*x - 1)", Rational(-3), Rational(3)},
        {"sinh(2*x + 1)^2", Rational(-3), Rational(3)},
        {"tanh(x + 1)", Rational(-3), Rational(3)},
        {"log(3*x + 2)", Rational(0), Rational(5)},
        {"sin(x + 1)*cos(x + 1)", Rational(-3), Rational(3)},
        {"atan(x + 1)", Rational(-3), Rational(3)},
        // Closed forms in special functions, as the verdicts of the rules give them.
        {"exp(-(x + 1)^2)", Rational(-3), Rational(3)},
        {"x*exp(-(x - 3)^2)", Rational(-3), Rational(3)},
        {"exp(2*x + 1)/(2*x + 1)", Rational(0), Rational(3)},
        {"sin((x + 1)^2)", Rational(-3), Rational(3)},
    };
    for (const IntegralCase& c : cases) {
        SCOPED_TRACE(c.f);
        expect_answered(ctx, P(c.f), c.lo, c.hi);
    }
}

TEST_F(LinearArgument, ReductionFormulasOfTheTrigonometricRules) {
    // Intervals avoid the poles of the reciprocal powers. sin(x)^-4 on [1/10, 3] keeps sin(x)
    // positive. cot(x)^-1 on [-3/2, 3/2] is tan(x) with |x| < π/2.
    const IntegralCase cases[] = {
        {"sin(x)^2*cos(x)^4", Rational(-3), Rational(3)},
        {"sin(x)^6*cos(x)^2", Rational(-3), Rational(3)},
        {"sin(x)^4*cos(x)^6", Rational(-3), Rational(3)},
        {"cot(x)^3", Rational(1, 10), Rational(3)},
        {"cot(x)^4", Rational(1, 10), Rational(3)},
        {"1/tan(x)", Rational(1, 10), Rational(3)},
        {"1/tan(x + 1)", Rational(-1), Rational(1)},
        {"cot(2*x - 1)^-1", Rational(-1, 4), Rational(5, 4)},
        {"cot(x)^-1", Rational(-3, 2), Rational(3, 2)},
        {"tan(x)^-2", Rational(1, 10), Rational(3, 2)},
        {"sin(x)^-4", Rational(1, 10), Rational(3)},
        {"sin(x)^-3", Rational(1, 10), Rational(3)},
        {"sin(2*x)/cos(x)", Rational(-3, 2), Rational(3, 2)},
        {"sin(2*x)/sin(x)", Rational(1, 10), Rational(3)},
        {"sin(2*x)/cos(x)^3", Rational(-3, 2), Rational(3, 2)},
        // Completing the square under the root.
        {"x/sqrt(-x^2 + 4*x + 5)", Rational(-1), Rational(5)},
        {"x/sqrt(2*x^2 + 3*x + 1)", Rational(0), Rational(5)},
        {"x/sqrt(1 - x^2)", Rational(-1), Rational(1)},
    };
    for (const IntegralCase& c : cases) {
        SCOPED_TRACE(c.f);
        expect_answered(ctx, P(c.f), c.lo, c.hi);
    }
}

TEST_F(LinearArgument, SubstitutesOnlyOneLinearArgumentOtherThanTheVariable) {
    // Two different linear arguments, a non-linear one, or the bare variable:
    // no substitution.
    for (const char* f : {"sin(x + 1)*cos(2*x + 1)", "sin(x^2 + 1)", "sin(x)", "x*exp(y)"}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(integrate_by_linear_argument(ctx, P(f), "x").has_value());
    }
    // With 2*x + 1 the samples -1/3, -1/7 and 1/10 give the arguments 1/3, 5/7 and 6/5, all below
    // π/2, so tan stays finite there.
    const std::optional<IntegrationResult> r = integrate_by_linear_argument(ctx, P("tan(2*x + 1)"), "x");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->method, "∫f(a·x+b) dx = (1/a)·F(a·x+b)");
    EXPECT_EQ(test_support::finite_difference_mismatch(r->value, P("tan(2*x + 1)"), "x",
                                                       {Rational(-1, 3), Rational(-1, 7), Rational(1, 10)}, 3),
              "");
    // A working symbol never captures the user's own "_ivt".
    const std::optional<IntegrationResult> s = integrate_by_linear_argument(ctx, P("_ivt*sin(x + 1)"), "x");
    // The substitution must treat the user's _ivt as a constant factor, so the checked answer
    // differentiates back to the whole product.
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(test_support::finite_difference_mismatch(s->value, P("_ivt*sin(x + 1)"), "x",
                                                       {Rational(-1, 3), Rational(1, 7), Rational(2)}, 3),
              "");
}

}  // namespace
}  // namespace tovalix
