// dsolve's driver on first-order linear equations, with and without conditions, checked by
// differentiating the answer independently of the solver's own check.
#include <gtest/gtest.h>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "ode/first_order_linear.h"
#include "ode/ode_driver.h"
#include "ode/ode_verify.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

// Fixture for driver tests. The residual helper differentiates the answer itself, independently of
// the solver's verifier.
class OdeSolve : public test_support::ParseFixture {
protected:
    // a1*Y' + a0*Y against rhs at random points, C included.
    test_support::Agreement first_order_residual(const Expr& Y, const char* a0, const char* a1, const char* rhs) {
        // Builds a1*Y' + a0*Y with a1 and a0 parsed from text, then compares it with rhs at 12
        // random points.
        const Expr lhs = make_add(ctx, {make_mul(ctx, {P(a1), differentiate(ctx, Y, "x")}), make_mul(ctx, {P(a0), Y})});
        return test_support::compare_at_random_points(lhs, P(rhs), 12);
    }
};

// a0 is the coefficient of y and a1 that of y'. For example, x*y' - y = x^3 gives a1 = x and a0 =
// -1.
TEST_F(OdeSolve, FirstOrderLinearGeneralSolutionsSolveTheirEquation) {
    const struct {
        const char* equation;
        const char* a0;
        const char* a1;
        const char* rhs;
    } cases[] = {
        {"y' + 2*y = 3", "2", "1", "3"},
        {"y' + x*y = x", "x", "1", "x"},
        {"x*y' - y = x^3", "-1", "x", "x^3"},
        // Mixed forcing was once answered with the polynomial part only.
        {"y' + y = x + sin(x)", "1", "1", "x + sin(x)"},
        {"y' + y = exp(-x)", "1", "1", "exp(-x)"},
        {"y' + y = 5*exp(2*x) - 3*cos(2*x) + x^2", "1", "1", "5*exp(2*x) - 3*cos(2*x) + x^2"},
        {"y' = 3", "0", "1", "3"},
        {"y' + tan(x)*y = cos(x)", "tan(x)", "1", "cos(x)"},
        {"y' - y/x = x*log(x)", "-1/x", "1", "x*log(x)"},
        {"2*y' + y = x*exp(x)", "1", "2", "x*exp(x)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        // Passing no conditions asks for the general solution.
        const ODEResult r = solve_ode(ctx, c.equation, {}, "x", "y");
        ASSERT_TRUE(r.usable()) << r.description;
        SCOPED_TRACE(S(r.solutions[0]));
        // A general first-order answer must hold exactly one free constant, named C.
        EXPECT_EQ(free_constants_of(r.solutions[0]), std::vector<std::string>{"C"});
        const test_support::Agreement a = first_order_residual(r.solutions[0], c.a0, c.a1, c.rhs);
        // At least 6 of the 12 points must be defined, and all defined points must agree.
        EXPECT_GE(a.defined, 6) << a;
        EXPECT_EQ(a.agreed, a.defined) << a;
    }
}

TEST_F(OdeSolve, ShownForms) {
    EXPECT_EQ(S(solve_ode(ctx, "x*y' - y = x^3", {}, "x", "y").solutions.at(0)), "1/2*x^3 + C*x");
    EXPECT_EQ(S(solve_ode(ctx, "y' + 2*y = 3", {}, "x", "y").solutions.at(0)), "3/2 + C*exp(-2*x)");
    // With y(0)==2 the general 1 + C*exp(-1/2*x^2) gives 1 + C = 2, so C = 1, and the printed form
    // shows it.
    EXPECT_EQ(S(solve_ode(ctx, "y' + x*y = x", {"y(0) == 2"}, "x", "y").solutions.at(0)), "1 + exp(-1/2*x^2)");
}

// Traces: y' + y = 1 has 1 + C*exp(-x); y(pi)=0 gives C = -exp(pi), so 1 - exp(pi - x). y' = y
// with 2*y'(0) - y(0) = 2C - C = 3 gives C = 3. Dy = 2*x has x^2 + C, and y(1)=0 gives C = -1.
TEST_F(OdeSolve, ConditionsFixTheConstant) {
    const struct {
        const char* equation;
        std::vector<std::string> conditions;
        const char* expected;
    } cases[] = {
        {"y' + x*y = x", {"y(0) = 2"}, "1 + exp(-x^2/2)"},
        {"y' = y", {"y(a) = b"}, "b*exp(x - a)"},
        {"y' + y = 1", {"y(pi) = 0"}, "1 - exp(pi - x)"},
        {"y' = y", {"2*y'(0) - y(0) = 3"}, "3*exp(x)"},
        {"Dy = 2*x", {"y(1)=0"}, "x^2 - 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        const ODEResult r = solve_ode(ctx, c.equation, c.conditions, "x", "y");
        ASSERT_TRUE(r.usable()) << r.description;
        const test_support::Agreement a = test_support::compare_at_random_points(r.solutions[0], P(c.expected), 8);
        EXPECT_GE(a.defined, 4) << a;
        EXPECT_EQ(a.agreed, a.defined) << S(r.solutions[0]) << a;
    }
}

TEST_F(OdeSolve, FailuresSayWhy) {
    // Every condition is read or the call is refused, naming the piece;
    // conditions were once dropped from the first unreadable one on.
    try {
        // The second condition is unreadable, so the whole call throws and the message quotes that
        // condition.
        solve_ode(ctx, "y'' = 0", {"y(0) = 1", "y'(0)=2+"}, "x", "y");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "cannot read the condition y'(0)=2+");
    }
    try {
        // An equation with no derivative of y is an Error, not a refused result.
        solve_ode(ctx, "0 == y", {}, "x", "y");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "no derivative of y; write the equation as text");
    }
    // 2x is not accepted as a variable name; 438 follows with an unbalanced parenthesis in the
    // equation.
    EXPECT_THROW(solve_ode(ctx, "y' = y", {}, "2x", "y"), Error);
    EXPECT_THROW(solve_ode(ctx, "y' = (y", {}, "x", "y"), Error);
    // A degree that would size a table of 10^9 coefficients is refused.
    EXPECT_THROW(solve_ode(ctx, "y' + y = x^1000000000", {}, "x", "y"), Error);

    // Too many conditions comes back as an unusable result with a count message rather than a
    // thrown Error.
    const ODEResult count = solve_ode(ctx, "y' = y", {"y(0) = 1", "y(1) = 2"}, "x", "y");
    EXPECT_FALSE(count.usable());
    EXPECT_EQ(count.description, "too many conditions: 1 free constant(s) but 2 condition(s) given");
    // An unsupported nonlinear equation is also refused by result; only a phrase inside the
    // description is checked.
    const ODEResult later = solve_ode(ctx, "y' = sin(x*y) + y^5", {}, "x", "y");
    EXPECT_FALSE(later.usable());
    EXPECT_NE(later.description.find("nonlinear first-order ODE unsupported"), std::string::npos) << later.description;
}

TEST_F(OdeSolve, UnmatchedForcingGoesToTheIntegratingFactor) {
    // The arguments are read as y' + 1*y = x + sin(x), which matches the residual check below, and
    // this forcing is solved by the integrating factor method.
    const ODEResult r = solve_ode_first_order_linear(ctx, P("1"), P("x + sin(x)"), "x");
    ASSERT_TRUE(r.usable());
    EXPECT_EQ(r.method, "integrating factor");
    const test_support::Agreement a = first_order_residual(r.solutions[0], "1", "1", "x + sin(x)");
    EXPECT_EQ(a.agreed, a.defined) << a;
    // Only the description is checked for exp(x^2) forcing; whether this result is usable is not
    // asserted.
    const ODEResult exp_square = solve_ode_first_order_linear(ctx, P("1"), P("exp(x^2)"), "x");
    EXPECT_EQ(exp_square.description, "first-order linear ODE solved via integrating factor");
}

}  // namespace
}  // namespace tovalix
