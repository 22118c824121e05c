// Variation of parameters over the exact basis: each answer put back into its equation at random
// points with random constants (MPFR), for forcing that undetermined coefficients cannot take.
#include <gtest/gtest.h>

#include "calculus/differentiate.h"
#include "ode/ode_driver.h"
#include "ode/ode_verify.h"
#include "ode/power_series.h"
#include "ode/variation_of_parameters.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

class VariationOfParameters : public test_support::ParseFixture {};

TEST_F(VariationOfParameters, AnswersSolveTheirEquation) {
    // Each case gives the equation text and, separately, its left side as integer coefficients a_0
    // to a_n of y, y', ..., y^(n), plus the forcing. The check then rebuilds sum a_k y^(k) itself
    // instead of reading the equation back. For example, "2*y'' - 4*y" gives {-4, 0, 2}.
    const struct {
        const char* equation;
        std::vector<long> a;  // a_0 ... a_n
        const char* rhs;
    } cases[] = {
        {"y'' + y = tan(x)", {1, 0, 1}, "tan(x)"},
        {"y'' - 2*y' + y = exp(x)/x", {1, -2, 1}, "exp(x)/x"},
        {"y'' + y = 1/cos(x)", {1, 0, 1}, "1/cos(x)"},
        {"2*y'' - 4*y = exp(-x*sqrt(2))", {-4, 0, 2}, "exp(-x*sqrt(2))"},
        {"y''' + y' = 1/cos(x)", {0, 1, 0, 1}, "1/cos(x)"},
        {"y''' - y' = exp(x)/(1 + exp(x))", {0, -1, 0, 1}, "exp(x)/(1 + exp(x))"},
        // double angles of x beside single ones in the integrands
        {"y'' + y = sin(2*x)/cos(x)^2", {1, 0, 1}, "sin(2*x)/cos(x)^2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        const ODEResult r = solve_ode(ctx, c.equation, {}, "x", "y");
        ASSERT_TRUE(r.usable()) << r.description;
        EXPECT_EQ(r.method, "variation of parameters");
        const Expr& Y = r.solutions[0];
        SCOPED_TRACE(S(Y));
        // An equation of order n needs n free constants, and n = a.size() - 1, so the third-order
        // cases with four coefficients expect three constants.
        EXPECT_EQ(free_constants_of(Y).size(), c.a.size() - 1);
        std::vector<Expr> terms;
        Expr d = Y;
        // d holds the k-th derivative of Y. It is differentiated once per step after k = 0, so
        // term k is a_k times y^(k); a zero coefficient still adds a term that vanishes.
        for (std::size_t k = 0; k < c.a.size(); ++k) {
            if (k > 0) d = differentiate(ctx, d, "x");
            terms.push_back(make_mul(ctx, {make_small_integer(ctx, c.a[k]), d}));
        }
        const test_support::Agreement agreement =
            test_support::compare_at_random_points(make_add(ctx, std::move(terms)), P(c.rhs), 16);
        // Both sides must be defined at no fewer than three of the 16 random points, because tan
        // and 1/cos have poles; every defined point must agree.
        EXPECT_GE(agreement.defined, 3) << agreement;
        EXPECT_EQ(agreement.agreed, agreement.defined) << agreement;
    }
}

// The chain's last step: a series whose coefficients are left undetermined
// satisfies no equation, so it is never an answer.
TEST_F(VariationOfParameters, PowerSeriesStepNeverAnswersWithUndeterminedCoefficients) {
    // The leading coefficient x is not constant, so the driver's chain of methods reaches the
    // power-series step, whose refusal appears in the description.
    const ODEResult airy_like = solve_ode(ctx, "x*y'' + y = 0", {}, "x", "y");
    EXPECT_FALSE(airy_like.usable());
    EXPECT_NE(airy_like.description.find("power series: coefficients not determined"), std::string::npos)
        << airy_like.description;
    // With zero requested terms and with eight, the series step gives the same refusal for x*y'' +
    // y = 0; its coefficients are listed lowest order first: 1, 0, x.
    for (int terms : {0, 8}) {
        const ODEResult r = solve_ode_power_series(ctx, {P("1"), P("0"), P("x")}, P("0"), "x", terms);
        EXPECT_FALSE(r.usable());
        EXPECT_EQ(r.method, "power series");
        EXPECT_EQ(r.description, "power series: coefficients not determined");
    }
    const ODEResult none = solve_ode_power_series(ctx, {}, P("0"), "x", 8);
    EXPECT_FALSE(none.usable());
    EXPECT_EQ(none.description, "power series requires at least one coefficient");
}

TEST_F(VariationOfParameters, RefusesWhatItCannotBuild) {
    // The symbol k in the middle coefficient counts as a non-constant coefficient, so the method
    // refuses with that reason.
    const ODEResult symbolic = solve_ode_variation_of_parameters(ctx, {P("1"), P("k"), P("1")}, P("tan(x)"), "x");
    EXPECT_FALSE(symbolic.usable());
    EXPECT_EQ(symbolic.description, "variation of parameters needs constant coefficients");
    // The coefficients, from a_0 up, give the characteristic polynomial r^5 - r - 1, which is
    // expected to be reported as an irreducible factor of degree 5.
    const ODEResult quintic = solve_ode_variation_of_parameters(
        ctx, {P("-1"), P("-1"), P("0"), P("0"), P("0"), P("1")}, P("tan(x)"), "x");
    EXPECT_FALSE(quintic.usable());
    EXPECT_EQ(quintic.description,
              "variation of parameters: the characteristic polynomial has an irreducible factor of degree 5, whose "
              "roots have no closed form here");
}

}  // namespace
}  // namespace tovalix
