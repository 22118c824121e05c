// Constant-coefficient equations of every order: each answer put back into its equation at random
// points with random constants (MPFR), the constants counted against the order.
#include <gtest/gtest.h>

#include <random>

#include "calculus/differentiate.h"
#include "ode/constant_coefficients.h"
#include "ode/ode_driver.h"
#include "ode/ode_verify.h"
#include "ode/particular_integral.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

// Checks a solution by substituting it back into sum a_k y^(k) = f. It also checks that the
// solution carries as many free constants as the equation's order.
class ConstantCoefficients : public test_support::ParseFixture {
protected:
    // sum a_k Y^(k) against f at random points, every free symbol random.
    test_support::Agreement residual(const Expr& Y, const std::vector<Rational>& a, const Expr& f) {
        // `d` is differentiated once per step, so the k-th term multiplies a_k by Y^(k). The k = 0
        // term uses Y itself.
        std::vector<Expr> terms;
        Expr d = Y;
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (k > 0) d = differentiate(ctx, d, "x");
            terms.push_back(make_mul(ctx, {make_number_node(ctx, a[k]), d}));
        }
        // The assembled left side and the forcing are compared at 8 random points, with every free
        // symbol given a random value.
        return test_support::compare_at_random_points(make_add(ctx, std::move(terms)), f, 8);
    }

    void expect_solves(const Expr& Y, const std::vector<Rational>& a, const Expr& f) {
        SCOPED_TRACE(S(Y));
        // The order is a.size() - 1. For example, {2, -3, 1} is second order and needs exactly two
        // constants.
        EXPECT_EQ(free_constants_of(Y).size(), a.size() - 1);
        const test_support::Agreement agreement = residual(Y, a, f);
        // At least 6 of the 8 points must be defined, and every defined point must agree.
        EXPECT_GE(agreement.defined, 6) << agreement;
        EXPECT_EQ(agreement.agreed, agreement.defined) << agreement;
    }
};

std::vector<Rational> rationals(std::initializer_list<long> values) {
    std::vector<Rational> out;
    for (long v : values) out.emplace_back(v);
    return out;
}

TEST_F(ConstantCoefficients, GeneralSolutionsSolveTheirEquation) {
    const struct {
        const char* equation;
        // Coefficients run from lowest to highest derivative, so "y'' - 3*y' + 2*y" gives {2, -3,
        // 1}.
        std::vector<Rational> a;  // a_0 ... a_n
        const char* rhs;
    } cases[] = {
        {"y'' - 3*y' + 2*y = 0", rationals({2, -3, 1}), "0"},
        {"y'' + y = cos(x)", rationals({1, 0, 1}), "cos(x)"},
        {"y'' - 2*y' + y = exp(x)", rationals({1, -2, 1}), "exp(x)"},
        {"y'' + y' - 2*y = x*exp(x)", rationals({-2, 1, 1}), "x*exp(x)"},
        {"y'' - 2*y = 0", rationals({-2, 0, 1}), "0"},
        {"y'' + y' + y = x^2 + 1/3", rationals({1, 1, 1}), "x^2 + 1/3"},
        {"2*y'' + 3*y = sin(2*x) - 0.5", rationals({3, 0, 2}), "sin(2*x) - 1/2"},
        {"y' + 3*y = x*cos(x)", rationals({3, 1}), "x*cos(x)"},
        {"y''' - y = 0", rationals({-1, 0, 0, 1}), "0"},
        {"y''' - 3*y'' + 3*y' - y = exp(x)", rationals({-1, 3, -3, 1}), "exp(x)"},
        // Forcing the old rules added nothing for, reported solved all the same.
        {"y''' - y = x*exp(x)", rationals({-1, 0, 0, 1}), "x*exp(x)"},
        {"y'''' + y''' = x", rationals({0, 0, 0, 1, 1}), "x"},
        {"y'' + y = cos(x)^2 + 3*sin(x)^2", rationals({1, 0, 1}), "cos(x)^2 + 3*sin(x)^2"},
        {"y''' + y' = sin(x)*cos(x)*x", rationals({0, 1, 0, 1}), "sin(x)*cos(x)*x"},
        // Resonance of multiplicity two at a complex pair, with a polynomial factor.
        {"y'''' + 2*y'' + y = x*cos(x)", rationals({1, 0, 2, 0, 1}), "x*cos(x)"},
        {"y'' + 4*y = exp(x + 1)*sin(2*x) + a", rationals({4, 0, 1}), "exp(x + 1)*sin(2*x) + a"},
        // Cubic and quartic factors: their roots in radicals, split into real
        // and imaginary parts (once rationals near the roots, or nothing).
        {"y'''' + y = 0", rationals({1, 0, 0, 0, 1}), "0"},
        {"y'''' - y''' + 2*y' - 2*y = 0", rationals({-2, 2, 0, -1, 1}), "0"},
        {"y''' - 2*y = x", rationals({-2, 0, 0, 1}), "x"},
        {"y''' - 3*y' + y = 0", rationals({1, -3, 0, 1}), "0"},
        {"y'''' + y' + y = 0", rationals({1, 1, 0, 0, 1}), "0"},
        {"y'''' - 4*y'' + y = 0", rationals({1, 0, -4, 0, 1}), "0"},
        {"y'''' + 4*y'' + y = exp(x)", rationals({1, 0, 4, 0, 1}), "exp(x)"},
        {"y'''' - 2*y'' - y = 0", rationals({-1, 0, -2, 0, 1}), "0"},
        {"y'''''' - 14*y'''' + 49*y'' - 36*y = exp(x) + x^2 + sin(2*x) + x*exp(3*x) + cos(x) + x*exp(-2*x) + 3 "
         "+ x*sin(x) + exp(4*x) + x^3",
         rationals({-36, 0, 49, 0, -14, 0, 1}),
         "exp(x) + x^2 + sin(2*x) + x*exp(3*x) + cos(x) + x*exp(-2*x) + 3 + x*sin(x) + exp(4*x) + x^3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        // Solved from the equation's text, with no initial conditions.
        const ODEResult r = solve_ode(ctx, c.equation, {}, "x", "y");
        ASSERT_TRUE(r.usable()) << r.description;
        // Order one is the first-order linear solver's.
        if (c.a.size() > 2) {
            EXPECT_EQ(r.method, "constant coefficients");
        }
        expect_solves(r.solutions[0], c.a, P(c.rhs));
    }
}

// The particular part alone is compared with a hand-derived trial solution. For example, y'' + y =
// cos(x) is resonant at ±i and gives x*sin(x)/2.
TEST_F(ConstantCoefficients, ParticularPartsAreTheTrialSolutions) {
    const struct {
        std::vector<Rational> a;
        const char* rhs;
        const char* expected;
    } cases[] = {
        {rationals({-1, 0, 0, 1}), "x*exp(x)", "(x^2/6 - x/3)*exp(x)"},
        {rationals({1, 0, 1}), "cos(x)", "x*sin(x)/2"},
        {rationals({-1, 3, -3, 1}), "exp(x)", "x^3*exp(x)/6"},
        {rationals({0, 1, 0, 1}), "5", "5*x"},
        {rationals({-1, 0, 1}), "x*exp(x)", "(x^2/4 - x/4)*exp(x)"},
        {rationals({0, 0, 1}), "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rhs);
        const std::optional<Expr> yp = particular_integral_undetermined(ctx, c.a, P(c.rhs), "x");
        ASSERT_TRUE(yp.has_value());
        // The comparison is by value at 6 random points, so an equivalent but differently arranged
        // expression still passes.
        const test_support::Agreement agreement = test_support::compare_at_random_points(*yp, P(c.expected), 6);
        EXPECT_EQ(agreement.agreed, agreement.defined) << S(*yp) << agreement;
    }
}

TEST_F(ConstantCoefficients, RandomEquationsFromChosenRoots) {
    // Factors of the characteristic polynomial: rational roots, a quadratic
    // irrational pair, complex pairs, with multiplicities; the forcing a sum
    // of the shapes the method takes, often resonant.
    const std::vector<std::vector<long>> factors{{-1, 1}, {2, 1}, {0, 1}, {-2, 0, 1}, {1, 0, 1}, {5, 2, 1}, {-1, -1, 1}};
    const char* forcings[] = {"x^2", "exp(x)", "x*exp(-2*x)", "cos(x)", "x*sin(x)", "exp(-x)*cos(2*x)", "3", "sin(x)^2"};
    // A fixed seed keeps the rounds reproducible, and the trace prints it along with the round
    // number.
    const unsigned seed = 20261214;
    std::mt19937 gen(seed);
    for (int round = 0; round < 12; ++round) {
        std::vector<Rational> a = rationals({1});
        // Each round multiplies together 1 to 3 factors. The same factor may be drawn twice, which
        // gives repeated roots.
        const int count = 1 + static_cast<int>(gen() % 3);
        for (int i = 0; i < count; ++i) {
            const std::vector<long>& f = factors[gen() % factors.size()];
            // Polynomial product by convolution. For example, {-1, 1} times {2, 1} gives {-2, 1,
            // 1}, that is (x - 1)(x + 2) = x^2 + x - 2.
            std::vector<Rational> product(a.size() + f.size() - 1);
            for (std::size_t p = 0; p < a.size(); ++p)
                for (std::size_t q = 0; q < f.size(); ++q) product[p + q] += a[p] * Rational(f[q]);
            a = std::move(product);
        }
        // Two forcings are summed, possibly the same one twice.
        std::string rhs = forcings[gen() % std::size(forcings)];
        rhs += std::string(" + ") + forcings[gen() % std::size(forcings)];
        std::vector<Expr> coeffs;
        for (const Rational& r : a) coeffs.push_back(make_number_node(ctx, r));
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + ": " + rhs);
        // The solver is called directly with number nodes for the coefficients, bypassing equation
        // parsing.
        const ODEResult r = solve_ode_constant_coefficients(ctx, coeffs, P(rhs), "x");
        ASSERT_TRUE(r.usable()) << r.description;
        expect_solves(r.solutions[0], a, P(rhs));
    }
}

// Each refusal must be unusable and carry exactly the expected reason.
TEST_F(ConstantCoefficients, UnsolvedSaysWhy) {
    const struct {
        std::vector<long> a;
        const char* rhs;
        const char* description;
    } cases[] = {
        {{1, 0, 1}, "tan(x)", "constant coefficients: the forcing has no form of undetermined coefficients"},
        {{1, 0, 1}, "exp(x)/x", "constant coefficients: the forcing has no form of undetermined coefficients"},
        {{1, 0, 1}, "x^100000", "constant coefficients: the forcing has no form of undetermined coefficients"},
        {{-1, -1, 0, 0, 0, 1}, "0",
         "constant coefficients: the characteristic polynomial has an irreducible factor of degree 5, whose roots "
         "have no closed form here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rhs);
        std::vector<Expr> coeffs;
        for (long v : c.a) coeffs.push_back(make_small_integer(ctx, v));
        const ODEResult r = solve_ode_constant_coefficients(ctx, coeffs, P(c.rhs), "x");
        EXPECT_FALSE(r.usable());
        EXPECT_EQ(r.description, c.description);
    }
}

}  // namespace
}  // namespace tovalix
