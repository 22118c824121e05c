// The Laplace solver of initial-value problems: answers that satisfy the
// equation and every initial value, and the refusals.
#include <gtest/gtest.h>

#include "ode/laplace_ivp.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

// Runs solve_ode_laplace on table rows and checks that each solved case carries the fixed method
// and description strings and agrees numerically with a known answer, and that each refused case
// is unsolved and reports its exact reason.
class LaplaceIvpTest : public test_support::ParseFixture {};

TEST_F(LaplaceIvpTest, SolvesInitialValueProblems) {
    const struct {
        // Coefficients run from the lowest order up: {1, 0, 1} is u + u'' and {0, 0, 0, 1} is
        // u'''.
        std::vector<Rational> coeffs;
        const char* rhs;
        // Initial values u(0), u'(0), ... in that order, so {0, 1} with u + u'' = 0 gives sin(x).
        std::vector<Rational> values;
        const char* var;
        const char* expected;
    } cases[] = {
        {{-1, 1}, "0", {1}, "x", "exp(x)"},
        {{-1, 1}, "0", {2}, "x", "2*exp(x)"},  // a numeric factor over s - 1 was beyond the table
        {{1, 0, 1}, "0", {0, 1}, "x", "sin(x)"},
        {{1, 0, 1}, "0", {1, 1}, "x", "sin(x) + cos(x)"},
        {{0, 1}, "1", {0}, "x", "x"},
        {{4, 0, 1}, "sin(2*x)", {0, 0}, "x", "(sin(2*x) - 2*x*cos(2*x))/8"},
        {{2, 3, 1}, "exp(x)", {1, 0}, "x", "exp(x)/6 + 3*exp(-x)/2 - 2*exp(-2*x)/3"},
        {{1, 0, 1}, "0", {1}, "x", "cos(x)"},  // a missing value counts as 0
        {{-1, 1}, "0", {1}, "s", "exp(s)"},   // the variable may be named s
        {{0, 0, 0, 1}, "6", {1, 0, 0}, "t", "1 + t^3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const ODEResult r = solve_ode_laplace(ctx, c.coeffs, P(c.rhs), c.values, c.var);
        EXPECT_EQ(r.method, "Laplace transform IVP");
        // ASSERT inside the loop returns from the whole test, so a failed case also skips every
        // later row.
        ASSERT_TRUE(r.usable()) << r.description;
        EXPECT_EQ(r.description, "Laplace transform IVP (particular solution)");
        // The answer is compared by value at six random points, not as a string, so any equivalent
        // form passes; defined > 0 rejects a run where no point could be evaluated.
        const auto agreement = test_support::compare_at_random_points(P(c.expected), r.solutions[0], 6);
        EXPECT_GT(agreement.defined, 0) << agreement;
        EXPECT_EQ(agreement.agreed, agreement.defined) << S(r.solutions[0]) << agreement;
    }
}

TEST_F(LaplaceIvpTest, RefusesWhatItCannotSolve) {
    const struct {
        std::vector<Rational> coeffs;
        const char* rhs;
        const char* description;
    } cases[] = {
        {{}, "0", "Laplace IVP requires a non-empty coefficient vector"},
        {{1, 0}, "0", "Laplace IVP: the leading coefficient is zero"},
        {{1, 1}, "x^(1/2)", "Laplace IVP: inverse transform beyond current table"},
        {{1, 1}, "a", "Laplace IVP: inverse transform beyond current table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // The {1, 0} row shows the last coefficient is the leading one.
        const ODEResult r = solve_ode_laplace(ctx, c.coeffs, P(c.rhs), {1}, "x");
        EXPECT_FALSE(r.solved);
        EXPECT_EQ(r.method, "Laplace transform IVP");
        EXPECT_EQ(r.description, c.description);
    }
}

}  // namespace
}  // namespace tovalix
