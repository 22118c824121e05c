// The non-linear first-order solver: every answer checked here independently of the solver's own check,
// explicit ones by y' - F(x, y) at random points, implicit ones by Phi_x + Phi_y*F vanishing at random (x, y).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculus/differentiate.h"
#include "expr/substitute.h"
#include "ode/bernoulli.h"
#include "ode/exact_first_order.h"
#include "ode/first_order_equation.h"
#include "ode/homogeneous_first_order.h"
#include "ode/isolate_variable.h"
#include "ode/nonlinear_first_order.h"
#include "ode/ode_driver.h"
#include "ode/ode_verify.h"
#include "ode/riccati.h"
#include "ode/separable.h"
#include "ode/y_power_split.h"
#include "simplify/canonical_simplify.h"
#include "simplify/special/sweep.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

class NonlinearFirstOrder : public test_support::ParseFixture {
protected:
    // Whether every solution of y' = F solves it: y = Y with Y' = F(x, Y),
    // or Phi = 0 with Phi_x + Phi_y*F = 0, at random points, the constant C
    // drawn at random too.
    void expect_solves(const ODEResult& r, const std::string& F) {
        ASSERT_TRUE(r.usable()) << r.description;
        for (const Expr& answer : r.solutions) expect_solves(answer, r.implicit, F);
    }

    void expect_solves(const Expr& answer, bool implicit, const std::string& F) {
        SCOPED_TRACE(S(answer));
        EXPECT_EQ(free_constants_of(answer), std::vector<std::string>{"C"});
        const Expr f = P(F);
        test_support::Agreement a;
        if (implicit) {
            const Expr phi_y = differentiate(ctx, answer, "y");
            ASSERT_FALSE(phi_y.is_number() && expr_numeric_value(phi_y).is_zero());
            const Expr residual = make_add(ctx, {differentiate(ctx, answer, "x"), make_mul(ctx, {phi_y, f})});
            a = test_support::compare_at_random_points(residual, make_small_integer(ctx, 0), 40);
        } else {
            a = test_support::compare_at_random_points(differentiate(ctx, answer, "x"),
                                                       substitute_variable(ctx, f, "y", answer), 40);
        }
        EXPECT_GE(a.defined, 5) << a;
        EXPECT_EQ(a.agreed, a.defined) << a;
    }
};

TEST_F(NonlinearFirstOrder, TextbookEquationsAreSolvedAndCheck) {
    const struct {
        const char* equation;
        const char* F;  // y' = F
        bool implicit;
    } cases[] = {
        {"y' = x*y^2", "x*y^2", false},
        {"y' = x*(1 + y^2)", "x*(1 + y^2)", false},
        {"y' = exp(x - y)", "exp(x - y)", true},
        {"(y^2 + 2*x) + 2*x*y*y' = 0", "-(y^2 + 2*x)/(2*x*y)", true},
        {"y' = y + y^2", "y + y^2", false},
        {"y' + y/x = x*y^2", "x*y^2 - y/x", false},
        {"y' = y^2 - 2/x^2", "y^2 - 2/x^2", false},
        {"y' = y/x + x/y", "y/x + x/y", false},
        {"y' = (x + y)/(x - y)", "(x + y)/(x - y)", true},
        {"y = x*y' + y'^2", "", false},
        {"y' = 2*y^2 + 8", "2*y^2 + 8", false},
        {"y' == y^2", "y^2", false},
        {"y' = y^2 - 3*y + 2", "y^2 - 3*y + 2", false},
        {"y' = -y^2 - 4", "-y^2 - 4", false},
        {"y' = y^2 - 2*y + 1", "y^2 - 2*y + 1", false},
        {"y' = x*y^2 + x", "x*y^2 + x", false},
        {"y' = 1/(1 + log(y))", "1/(1 + log(y))", true},
        {"(y^2 + x) + x*y*y' = 0", "-(y^2 + x)/(x*y)", true},
        {"Dy = y + x*y^3", "y + x*y^3", false},
        {"2*y' = x*y^2", "x*y^2/2", false},
        {"y' = y^2 + 1 - x^2", "y^2 + 1 - x^2", false},
        {"y' = y^2 - 2*y/x + 1", "y^2 - 2*y/x + 1", false},
        {"y' = x*y^2 - 3/x^3", "x*y^2 - 3/x^3", false},
        {"y' = y^3 + 3*x*y^2 + 3*x^2*y + x^3 - 1", "y^3 + 3*x*y^2 + 3*x^2*y + x^3 - 1", false},
        // Abel, separable after the shift: the relation in u = y + x written in y.
        {"y' = y^3 + 3*x*y^2 + 3*x^2*y + x^3 - 2", "y^3 + 3*x*y^2 + 3*x^2*y + x^3 - 2", true},
        // Riccati through the second-order Airy equation.
        {"y' = y^2 + x", "y^2 + x", false},
        {"y' = y^2 - 2*x*y + x^2 + 1", "y^2 - 2*x*y + x^2 + 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        const ODEResult r = solve_ode_first_order_nonlinear(ctx, c.equation, "x");
        ASSERT_TRUE(r.usable()) << r.description;
        EXPECT_EQ(r.implicit, c.implicit) << r.description;
        if (*c.F == '\0') continue;  // Clairaut: checked below against its own equation
        expect_solves(r, c.F);
    }
}

TEST_F(NonlinearFirstOrder, ClairautGivesTheFamilyOfLines) {
    for (const char* equation : {"y = x*y' + y'^2", "x*y' + y'^2 = y"}) {
        SCOPED_TRACE(equation);
        const ODEResult r = solve_ode_first_order_nonlinear(ctx, equation, "x");
        ASSERT_TRUE(r.usable()) << r.description;
        EXPECT_EQ(r.description, "Clairaut (y = x·y' + φ(y'))");
        const test_support::Agreement a = test_support::compare_at_random_points(r.solutions[0], P("C*x + C^2"), 8);
        EXPECT_EQ(a.agreed, a.defined) << S(r.solutions[0]);
    }
    // Not of Clairaut's form: y = 3*x*y' + y'^2 has P = -3x.
    const ODEResult r = solve_ode_first_order_nonlinear(ctx, "y = 3*x*y' + y'^2", "x");
    EXPECT_NE(r.description, "Clairaut (y = x·y' + φ(y'))");
}

TEST_F(NonlinearFirstOrder, RefusalsSayWhy) {
    const struct {
        const char* equation;
        const char* description;
    } cases[] = {
        {"y + 1", "not an equation"},
        {"y' = = x", "nonlinear parse failed"},
        {"y = x", "the equation has no y'"},
        {"y' - y' = y", "the equation has no y'"},
        // The derivative rule for diff was once reached inside these.
        {"sin(y') = x", "y' stands inside sin(y'): the equation is not solved for y'"},
        {"exp(y') + y' = x", "y' stands inside exp(y'): the equation is not solved for y'"},
        {"y' = sqrt(y')", "y' stands inside sqrt(y'): the equation is not solved for y'"},
        {"y'^3 + y' = x", "y' enters as a polynomial of degree 3: the equation is not solved for y'"},
        {"y'^100000 = x", "y' enters with the power 100000: the equation is not solved for y'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        const ODEResult r = solve_ode_first_order_nonlinear(ctx, c.equation, "x");
        EXPECT_FALSE(r.solved);
        EXPECT_EQ(r.description, c.description);
    }
    // An equation none of the forms takes is unsupported, never answered wrongly.
    const ODEResult r = solve_ode_first_order_nonlinear(ctx, "y' = sin(x*y) + y^5", "x");
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(r.description.rfind("nonlinear first-order ODE unsupported", 0), 0u) << r.description;
}

// y' squared, in a product with itself or alone on the right (once "lhs has
// no y'"): the equation is solved for y' and every branch solved; each
// solution, with its constant random, is put into the equation as written.
TEST_F(NonlinearFirstOrder, EquationsSolvedForTheSlope) {
    const struct {
        const char* equation;
        const char* residual;  // E(x, y, p) with E = 0 the equation, p = y'
        std::size_t solutions;
    } cases[] = {
        {"y'^2 = 0", "p^2", 1},
        {"y'^2 = x", "p^2 - x", 2},
        {"y' * y' = 4*x^2", "p^2 - 4*x^2", 2},
        {"y^2 = y'", "y^2 - p", 1},
        {"(y' - 1)*(y' - x) = 0", "(p - 1)*(p - x)", 2},
        {"y'^2 - (x + y)*y' + x*y = 0", "p^2 - (x + y)*p + x*y", 2},
        {"y'^2 - x*y' = 0", "p^2 - x*p", 2},
        // 3/2*y^(2/3) = x + C: y = ±(2/3*(x + C))^(3/2).
        {"y'^3 = y", "p^3 - y", 2},
        {"y'^2 = 4*y", "p^2 - 4*y", 2},
        {"x*y'^2 = y", "x*p^2 - y", 2},
        {"y*y'^2 = x", "y*p^2 - x", 2},
        {"1/y' = x", "1/p - x", 1},
        {"y' - 1/y' = 0", "p - 1/p", 2},
        {"y'^3 = x*y'", "p^3 - x*p", 3},
        // exp and log are one-to-one: y' = log(x), y' = exp(x).
        {"exp(y') = x", "exp(p) - x", 1},
        {"log(y') = x", "log(p) - x", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        const ODEResult r = solve_ode_first_order_nonlinear(ctx, c.equation, "x");
        ASSERT_TRUE(r.usable()) << r.description;
        ASSERT_FALSE(r.implicit) << r.description;
        EXPECT_EQ(r.solutions.size(), c.solutions) << r.description;
        for (const Expr& Y : r.solutions) {
            SCOPED_TRACE(S(Y));
            EXPECT_EQ(free_constants_of(Y), std::vector<std::string>{"C"});
            const Expr E = substitute_variable(ctx, substitute_variable(ctx, P(c.residual), "p", differentiate(ctx, Y, "x")),
                                               "y", Y);
            const test_support::Agreement a = test_support::compare_at_random_points(E, make_small_integer(ctx, 0), 40);
            EXPECT_GE(a.defined, 5) << a;
            EXPECT_EQ(a.agreed, a.defined) << a;
        }
    }
    // A branch the solvers do not take is named, never dropped.
    const ODEResult u = solve_ode_first_order_nonlinear(ctx, "y'^2 = sin(x*y) + y^5", "x");
    EXPECT_FALSE(u.solved);
    EXPECT_EQ(u.description.rfind("the branch y' = ", 0), 0u) << u.description;
}

// A multiple root of the condition (C^3 = 0 for y = (x + C)^3) once listed
// its particular solution three times. It is listed once, and the
// equilibrium y = 0 beside it: y^(2/3) is not Lipschitz at 0, both solve it.
TEST_F(NonlinearFirstOrder, ConditionWithAMultipleRootGivesOneSolution) {
    const ODEResult r = solve_ode(ctx, "y' = 3*y^(2/3)", {"y(0) = 0"}, "x", "y");
    ASSERT_TRUE(r.usable()) << r.description;
    ASSERT_EQ(r.solutions.size(), 2u) << r.description;
    EXPECT_FALSE(r.solutions[0] == r.solutions[1]);
    for (const Expr& Y : r.solutions) {
        SCOPED_TRACE(S(Y));
        const test_support::Agreement a = test_support::compare_at_random_points(
            differentiate(ctx, Y, "x"), make_mul(ctx, {make_small_integer(ctx, 3), make_pow(ctx, Y, P("2/3"))}), 20);
        EXPECT_GE(a.defined, 5) << a;
        EXPECT_EQ(a.agreed, a.defined) << a;
        EXPECT_TRUE(is_zero_number(canonical_simplify(ctx, substitute_variable(ctx, Y, "x", P("0")))));
    }
}

// y*log(y) = x + C was once read as log(y) = x + C, giving y = exp(x + C).
TEST_F(NonlinearFirstOrder, IsolationRefusesFactorsItDoesNotRead) {
    const Expr R = P("x + C");
    EXPECT_TRUE(isolate_variable(ctx, P("y*log(y)"), R, "y").empty());
    EXPECT_TRUE(isolate_variable(ctx, P("y*y^(1/2)*exp(y)"), R, "y").empty());
    const std::vector<Expr> w = isolate_variable(ctx, P("-y^(-1)"), R, "y");
    ASSERT_EQ(w.size(), 1u);
    const test_support::Agreement a = test_support::compare_at_random_points(w[0], P("-1/(x + C)"), 8);
    EXPECT_EQ(a.agreed, a.defined) << S(w[0]);
    const std::vector<Expr> t = isolate_variable(ctx, P("atan(y)"), R, "y");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(S(t[0]), "tan(C + x)");
}

// An even root has two signs, an odd one beside its principal value the
// real -(-R)^(1/q): each branch, put back, meets L(y) = R.
TEST_F(NonlinearFirstOrder, IsolationKeepsBothSignsOfAnEvenRootAndTheRealOddRoot) {
    const Expr R = P("x + C");
    const struct {
        const char* L;
        std::size_t branches;
    } cases[] = {
        {"y^2/2", 2}, {"-3*y^(-2)", 2}, {"y^4", 2}, {"y^3", 2}, {"2*y^6", 2}, {"-y^(-3)/3", 2}, {"y^(3/2)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.L);
        const std::vector<Expr> w = isolate_variable(ctx, P(c.L), R, "y");
        ASSERT_EQ(w.size(), c.branches);
        for (const Expr& y : w) {
            SCOPED_TRACE(S(y));
            const test_support::Agreement a =
                test_support::compare_at_random_points(substitute_variable(ctx, P(c.L), "y", y), R, 40);
            EXPECT_GE(a.defined, 4) << a;
            EXPECT_EQ(a.agreed, a.defined) << a;
        }
        if (c.branches == 2) {
            EXPECT_FALSE(w[0] == w[1]);
        }
    }
}

// The grid {1, 2, 3}^2 once decided: (x - 1)(x - 2)(x - 3) counted as zero.
TEST_F(NonlinearFirstOrder, ZeroTestLooksOffTheGrid) {
    const struct {
        const char* e;
        bool zero;
    } cases[] = {
        {"(x - 1)*(x - 2)*(x - 3)", false},
        {"(x - 1)*(x - 2)*(x - 3)*(y - 1)*(y - 2)*(y - 3)", false},
        {"(x*y)^2 - x^2*y^2", true},
        {"x - y", false},
        {"a*(x - y)", false},
        {"(x + y)/(x - y) - (x/(x - y) + y/(x - y))", true},
        {"0", true},
        {"2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.e);
        EXPECT_EQ(vanishes_identically(ctx, P(c.e), "x"), c.zero);
    }
}

// A symbolic coefficient was once read as 1: y' = a*y^2 - 2/x^2 solved as if a = 1.
TEST_F(NonlinearFirstOrder, EulerTypeRiccatiReadsOnlyRationalCoefficients) {
    const ODEResult r = solve_ode_first_order_nonlinear(ctx, "y' = a*y^2 - 2/x^2", "x");
    if (r.usable()) {
        const Expr Y = r.solutions[0];
        const test_support::Agreement a = test_support::compare_at_random_points(
            differentiate(ctx, Y, "x"), substitute_variable(ctx, P("a*y^2 - 2/x^2"), "y", Y), 16);
        EXPECT_EQ(a.agreed, a.defined) << S(Y);
    }
    // No y^2 term: linear, not this form (it once divided by zero).
    FirstOrderEquation eq;
    eq.x = "x";
    eq.X = P("x");
    eq.Y = P("y");
    eq.F = P("y/x + 1/x^2");
    EXPECT_FALSE(solve_riccati_euler_type(ctx, eq).has_value());
}

// The potential was once Int(M, x) alone when g' had no antiderivative in y.
TEST_F(NonlinearFirstOrder, ExactEquationsNeverGetAPartialPotential) {
    EXPECT_FALSE(solve_ode_exact(ctx, P("2*x*y"), P("x^2 + sin(y)/log(y)"), "x", "y").solved);
    const ODEResult r = solve_ode_first_order_nonlinear(ctx, "2*x*y + (x^2 + sin(y)/log(y))*y' = 0", "x");
    if (r.usable()) expect_solves(r, "-2*x*y/(x^2 + sin(y)/log(y))");
}

TEST_F(NonlinearFirstOrder, RiccatiWithAKnownSolutionChecksIt) {
    const Expr Pc = P("1"), Q = P("0"), R = P("1 - x^2");
    const ODEResult good = solve_ode_riccati_known_solution(ctx, Pc, Q, R, P("x"), "x");
    expect_solves(good, "y^2 + 1 - x^2");
    // x^2 is no solution: refused, not turned into x^2 + 1/u.
    const ODEResult bad = solve_ode_riccati_known_solution(ctx, Pc, Q, R, P("x^2"), "x");
    EXPECT_FALSE(bad.solved);
    EXPECT_EQ(bad.description, "Riccati: y1 does not solve the equation");
    EXPECT_EQ(bad.method, "Riccati reduction to linear");
    EXPECT_EQ(solve_ode_riccati_known_solution(ctx, Pc, Q, R, Expr(), "x").description,
              "Riccati requires a known particular solution y1");
}

TEST_F(NonlinearFirstOrder, BernoulliSolver) {
    expect_solves(solve_ode_bernoulli(ctx, P("-1"), P("1"), P("2"), "x"), "y + y^2");
    expect_solves(solve_ode_bernoulli(ctx, P("-1"), P("x"), P("3"), "x"), "y + x*y^3");
    EXPECT_EQ(solve_ode_bernoulli(ctx, P("1"), P("1"), P("1"), "x").description,
              "Bernoulli equation degenerates to linear (n=0 or n=1)");
    EXPECT_EQ(solve_ode_bernoulli(ctx, P("1"), P("1"), P("a"), "x").description,
              "Bernoulli exponent n must be a constant");
}

TEST_F(NonlinearFirstOrder, LibraryEntries) {
    // Homogeneous, implicit.
    const ODEResult h = solve_ode_homogeneous(ctx, P("y/x + 1"), "x");
    ASSERT_TRUE(h.usable()) << h.description;
    EXPECT_TRUE(h.implicit);
    const Expr phi = substitute_variable(ctx, h.solutions[0], "C1", P("C"));
    expect_solves(ODEResult{true, {phi}, "", "", true, Expr(), Expr()}, "y/x + 1");
    EXPECT_FALSE(solve_ode_homogeneous(ctx, P("x + y"), "x").solved);
    // Exact, implicit.
    const ODEResult e = solve_ode_exact(ctx, P("y^2 + 2*x"), P("2*x*y"), "x", "y");
    expect_solves(e, "-(y^2 + 2*x)/(2*x*y)");
    EXPECT_EQ(e.method, "exact equation");
    EXPECT_FALSE(solve_ode_exact(ctx, P("y^2 + x"), P("x*y"), "x", "y").solved);
    // Separable y' = f(x).
    const ODEResult s = solve_ode_first_order_separable(ctx, P("0"), P("2*x"), "x");
    expect_solves(s, "2*x");
    EXPECT_EQ(s.method, "separation");
}

TEST_F(NonlinearFirstOrder, ConditionsOnExplicitAndImplicitAnswers) {
    const ODEResult r = solve_ode(ctx, "y' = y^2", {"y(0) = 2"}, "x", "y");
    ASSERT_TRUE(r.usable()) << r.description;
    const test_support::Agreement a = test_support::compare_at_random_points(r.solutions[0], P("2/(1 - 2*x)"), 8);
    EXPECT_EQ(a.agreed, a.defined) << S(r.solutions[0]);
    const ODEResult i = solve_ode(ctx, "y' = exp(x - y)", {"y(0) = 1"}, "x", "y");
    ASSERT_TRUE(i.usable()) << i.description;
    EXPECT_TRUE(i.implicit);
    // exp(y) = exp(x) + e - 1.
    const Expr at = substitute_variable(ctx, substitute_variable(ctx, i.solutions[0], "x", P("0")), "y", P("1"));
    EXPECT_TRUE(vanishes_identically(ctx, at, "x")) << S(i.solutions[0]);
}

// How a row's condition is seen to hold at its point: the value there
// simplifies to 0 (its canonical form, or else the whole simplification, as
// the value 3*sinh(atan(1) - pi/4) of the row with atan does), or, where the
// simplifier does not see a constant such as sqrt(2) - 1 - 4/(4 + 4*sqrt(2))
// to be 0, it is 0 at one MPFR evaluation.
enum class Through { exact, numeric };

// y^2 = x^2 + 2*C was once solved for y as the principal root alone, so
// y(0) = -1 asked for sqrt(2*C) = -1 and was refused; so was y^3 = x^2 + 3*C
// at y(0) = -1, whose real cube root -(-x^2 - 3*C)^(1/3) is not the
// principal one, and y' = y^2 at y(0) = 0, met only by the equilibrium
// y = 0 that the division by y^2 loses. Every branch is an answer, and the
// equilibrium beside them; a condition keeps the ones that meet it, each
// put back into the equation and the condition.
TEST_F(NonlinearFirstOrder, RootBranchesAndEquilibriaGiveEverySolutionAndConditionsPickOne) {
    constexpr Through numeric = Through::numeric;
    const auto expect_zero_at_point = [&](const Expr& value, Through through) {
        const Expr at = canonical_simplify(ctx, value);
        if (through == Through::exact) {
            if (is_zero_number(at)) return;
            const Expr simplified = simplify_full(ctx, value, nullptr);
            EXPECT_TRUE(is_zero_number(simplified)) << S(at) << " simplifies to " << S(simplified);
            return;
        }
        const test_support::Agreement a = test_support::compare_at_random_points(at, P("0"), 1);
        EXPECT_EQ(a.defined, 1) << S(at);
        EXPECT_EQ(a.agreed, 1) << S(at);
    };
    const struct {
        const char* equation;
        const char* F;          // y' = F
        const char* condition;  // y(x0) = y0, or empty
        const char* x0;
        const char* y0;
        std::size_t solutions;
        const char* expected;  // the one particular solution, or empty
        Through through = Through::exact;
    } cases[] = {
        {"y' = x/y", "x/y", "", "", "", 2, ""},
        {"y' = x/y", "x/y", "y(0) = 1", "0", "1", 1, "sqrt(x^2 + 1)"},
        {"y' = x/y", "x/y", "y(0) = -1", "0", "-1", 1, "-sqrt(x^2 + 1)"},
        {"y' = -x/y", "-x/y", "y(0) = -3", "0", "-3", 1, "-sqrt(9 - x^2)"},
        // Both branches y = ±x^2/sqrt(2) pass through the origin.
        {"y' = x^3/y", "x^3/y", "y(0) = 0", "0", "0", 2, ""},
        // Bernoulli n = 3: y^-2 = 1/2 - x + C*exp(-2*x).
        {"y' = y + x*y^3", "y + x*y^3", "", "", "", 2, ""},
        {"y' = y + x*y^3", "y + x*y^3", "y(0) = -1", "0", "-1", 1, "-(1/2 - x + exp(-2*x)/2)^(-1/2)"},
        // Homogeneous: (y/x)^2 = 2*log(x) + 2*C.
        {"y' = y/x + x/y", "y/x + x/y", "y(1) = -2", "1", "-2", 1, "-x*sqrt(2*log(x) + 4)"},
        // Odd roots: the principal one and the real one -(-R)^(1/3).
        {"y' = 2*x/(3*y^2)", "2*x/(3*y^2)", "", "", "", 2, ""},
        {"y' = 2*x/(3*y^2)", "2*x/(3*y^2)", "y(0) = -1", "0", "-1", 1, "-(1 - x^2)^(1/3)"},
        {"y' = 2*x/(3*y^2)", "2*x/(3*y^2)", "y(0) = 1", "0", "1", 1, "(1 + x^2)^(1/3)"},
        {"y' = 1/y^2", "y^(-2)", "y(0) = -1", "0", "-1", 1, "-(1 - 3*x)^(1/3)"},
        {"y' = x^2/y^2", "x^2/y^2", "y(0) = -2", "0", "-2", 1, "-(8 - x^3)^(1/3)"},
        {"y' = -x/y^2", "-x/y^2", "y(0) = -1", "0", "-1", 1, "-(1 + 3*x^2/2)^(1/3)"},
        // Bernoulli n = 4: y^-3 = 1/3 - x + C*exp(-3*x).
        {"y' = y + x*y^4", "y + x*y^4", "y(0) = -1", "0", "-1", 1, "-(x - 1/3 + 4*exp(-3*x)/3)^(-1/3)"},
        // Equilibria: the constant solutions where the separated factor vanishes.
        {"y' = x*y^2", "x*y^2", "y(0) = 0", "0", "0", 1, "0"},
        {"y' = y^2", "y^2", "y(0) = 0", "0", "0", 1, "0"},
        {"y' = exp(x)*(y - 2)^2", "exp(x)*(y - 2)^2", "y(1) = 2", "1", "2", 1, "2"},
        // u = y/x constant: F(1, u) = u at u = -1.
        {"y' = y/x + (y/x)^2 - 1", "y/x + (y/x)^2 - 1", "y(2) = -2", "2", "-2", 1, "-x"},
        // Abel, u = y + x: u' = u^3, whose equilibrium u = 0 is y = -x.
        {"y' = y^3 + 3*x*y^2 + 3*x^2*y + x^3 - 1", "y^3 + 3*x*y^2 + 3*x^2*y + x^3 - 1", "y(0) = 0", "0", "0", 1,
         "-x"},
        // Homogeneous with a square root: u + sqrt(1 + u^2) = exp(C)*x.
        {"x*y' = y + sqrt(x^2 + y^2)", "(y + sqrt(x^2 + y^2))/x", "", "", "", 1, ""},
        {"x*y' = y + sqrt(x^2 + y^2)", "(y + sqrt(x^2 + y^2))/x", "y(1) = 0", "1", "0", 1, "(x^2 - 1)/2"},
        // Constant Riccati: the constant inside tan(a*C + b) is solved for the
        // whole argument, not through its multiplied-out sines and cosines.
        {"y' = y^2 + 1", "y^2 + 1", "y(0) = 1", "0", "1", 1, "tan(x + pi/4)"},
        {"y' = y^2 + 4", "y^2 + 4", "y(0) = 2", "0", "2", 1, "2*tan(2*x + pi/4)"},
        {"y' = 4*y^2 + 1", "4*y^2 + 1", "y(0) = 0", "0", "0", 1, "tan(2*x)/2"},
        {"y' = 2 + 2*y^2", "2 + 2*y^2", "y(0) = 1", "0", "1", 1, "tan(2*x + pi/4)"},
        {"y' = y^2 + 4", "y^2 + 4", "y(1) = 2", "1", "2", 1, "2*tan(2*x - 2 + pi/4)"},
        {"y' = 9*y^2 + 1", "9*y^2 + 1", "y(2) = 1", "2", "1", 1, "tan(3*x - 6 + atan(3))/3", numeric},
        // sqrt(y^2 + c): sinh(x + C) both at 0 and away from it, exp(C + 1)
        // read as exp(C) is at x = 0.
        {"y' = sqrt(1 + y^2)", "sqrt(1 + y^2)", "y(0) = 1", "0", "1", 1, "sinh(x + log(1 + sqrt(2)))", numeric},
        {"y' = sqrt(1 + y^2)", "sqrt(1 + y^2)", "y(1) = 2", "1", "2", 1, "sinh(x - 1 + log(2 + sqrt(5)))", numeric},
        {"y' = sqrt(y^2 + 4)", "sqrt(y^2 + 4)", "y(-1) = 2", "-1", "2", 1, "2*sinh(x + 1 + log(1 + sqrt(2)))", numeric},
        {"y' = x*sqrt(y^2 + 1)", "x*sqrt(y^2 + 1)", "y(1) = 0", "1", "0", 1, "sinh((x^2 - 1)/2)"},
        {"y' = 2*sqrt(y^2 + 4)", "2*sqrt(y^2 + 4)", "y(1) = 0", "1", "0", 1, "2*sinh(2*x - 2)"},
        {"y' = sqrt(y^2 + 9)/(1 + x^2)", "sqrt(y^2 + 9)/(1 + x^2)", "y(1) = 0", "1", "0", 1,
         "3*sinh(atan(x) - pi/4)"},
        {"y' = exp(x)*sqrt(y^2 + 4)", "exp(x)*sqrt(y^2 + 4)", "y(0) = 2", "0", "2", 1, "", numeric},
        {"y' = cos(x)*sqrt(y^2 + 4)", "cos(x)*sqrt(y^2 + 4)", "y(2) = 3", "2", "3", 1, "", numeric},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.equation) + ", " + c.condition);
        std::vector<std::string> conditions;
        if (*c.condition != '\0') conditions.push_back(c.condition);
        const ODEResult r = solve_ode(ctx, c.equation, conditions, "x", "y");
        ASSERT_TRUE(r.usable()) << r.description;
        ASSERT_FALSE(r.implicit) << r.description;
        ASSERT_EQ(r.solutions.size(), c.solutions) << r.description;
        if (c.solutions == 2) {
            EXPECT_FALSE(r.solutions[0] == r.solutions[1]);
        }
        for (const Expr& Y : r.solutions) {
            SCOPED_TRACE(S(Y));
            const test_support::Agreement a = test_support::compare_at_random_points(
                differentiate(ctx, Y, "x"), substitute_variable(ctx, P(c.F), "y", Y), 120);
            EXPECT_GE(a.defined, 5) << a;
            EXPECT_EQ(a.agreed, a.defined) << a;
            if (*c.condition == '\0') {
                EXPECT_EQ(free_constants_of(Y), std::vector<std::string>{"C"});
                continue;
            }
            EXPECT_TRUE(free_constants_of(Y).empty());
            expect_zero_at_point(make_sub(ctx, substitute_variable(ctx, Y, "x", P(c.x0)), P(c.y0)), c.through);
            if (*c.expected != '\0') {
                const test_support::Agreement e = test_support::compare_at_random_points(Y, P(c.expected), 64);
                EXPECT_GE(e.defined, 4) << e;
                EXPECT_EQ(e.agreed, e.defined) << e;
            }
        }
    }
    // Where each branch solved for y holds on one side of a point only
    // (y = ±cosh(x + C) for y' = sqrt(y^2 - 1)), or none meets the
    // condition, the relation Phi = 0 they were solved from answers: it
    // solves the equation, Phi_x + Phi_y*F = 0, and passes through the point.
    const struct {
        const char* equation;
        const char* F;          // y' = F
        const char* condition;  // y(x0) = y0, or empty
        const char* x0;
        const char* y0;
        Through through = Through::exact;
    } implicit_cases[] = {
        {"y' = sqrt(y^2 - 1)", "sqrt(y^2 - 1)", "", "", ""},
        {"y' = sqrt(y^2 - 1)", "sqrt(y^2 - 1)", "y(0) = 2", "0", "2"},
        {"y' = sqrt(y^2 - 1)", "sqrt(y^2 - 1)", "y(1) = 2", "1", "2"},
        {"y' = x*sqrt(y^2 - 4)", "x*sqrt(y^2 - 4)", "", "", ""},
        {"y' = x*sqrt(y^2 - 1)", "x*sqrt(y^2 - 1)", "y(2) = 3", "2", "3"},
        {"y' = cos(x)*sqrt(y^2 - 1)", "cos(x)*sqrt(y^2 - 1)", "y(1) = 2", "1", "2"},
        {"y' = exp(x)*sqrt(y^2 - 1)", "exp(x)*sqrt(y^2 - 1)", "y(-1) = 2", "-1", "2"},
        // sqrt(y^2 - c) for c past 4: the relation is real only for |y| > sqrt(c).
        {"y' = sqrt(y^2 - 8)", "sqrt(y^2 - 8)", "", "", ""},
        {"y' = sqrt(y^2 - 9)", "sqrt(y^2 - 9)", "y(0) = 5", "0", "5"},
        {"y' = sqrt(y^2 - 16)", "sqrt(y^2 - 16)", "y(1) = -5", "1", "-5"},
        {"y' = sqrt(y^2 - 25)", "sqrt(y^2 - 25)", "", "", ""},
        {"y' = sqrt(y^2 - 9/2)", "sqrt(y^2 - 9/2)", "", "", ""},
        {"y' = x*sqrt(y^2 - 8)", "x*sqrt(y^2 - 8)", "", "", ""},
        {"y' = x*sqrt(y^2 - 9)", "x*sqrt(y^2 - 9)", "", "", ""},
        {"y' = x*sqrt(y^2 - 16)", "x*sqrt(y^2 - 16)", "y(2) = 5", "2", "5"},
        {"y' = x^2*sqrt(y^2 - 9)", "x^2*sqrt(y^2 - 9)", "", "", ""},
        {"y' = x^2*sqrt(y^2 - 25)", "x^2*sqrt(y^2 - 25)", "y(0) = 13", "0", "13"},
        {"y' = x^2*sqrt(y^2 - 30)", "x^2*sqrt(y^2 - 30)", "", "", ""},
        {"x*y' = sqrt(1 + y^2)", "sqrt(1 + y^2)/x", "", "", ""},
        {"x*y' = sqrt(1 + y^2)", "sqrt(1 + y^2)/x", "y(1) = 0", "1", "0"},
        {"x*y' = sqrt(y^2 + 1)", "sqrt(y^2 + 1)/x", "y(-1) = 2", "-1", "2"},
        {"x*y' = sqrt(y^2 - 4)", "sqrt(y^2 - 4)/x", "y(2) = 3", "2", "3"},
        {"y' = sqrt(2*y^2 + 1)/x", "sqrt(2*y^2 + 1)/x", "", "", ""},
        {"y' = sqrt(2*y^2 + 1)/(1 + x^2)", "sqrt(2*y^2 + 1)/(1 + x^2)", "y(2) = 3", "2", "3"},
        {"y' = y/x + sqrt(1 + (y/x)^2)", "y/x + sqrt(1 + (y/x)^2)", "", "", ""},
        {"y' = y/x + sqrt(1 + (y/x)^2)", "y/x + sqrt(1 + (y/x)^2)", "y(1) = 0", "1", "0"},
        {"y' = y/x - sqrt(1 + (y/x)^2)", "y/x - sqrt(1 + (y/x)^2)", "", "", ""},
        {"y' = y/x + sqrt((y/x)^2 - 1)", "y/x + sqrt((y/x)^2 - 1)", "", "", ""},
    };
    for (const auto& c : implicit_cases) {
        SCOPED_TRACE(std::string(c.equation) + ", " + c.condition);
        std::vector<std::string> conditions;
        if (*c.condition != '\0') conditions.push_back(c.condition);
        const ODEResult r = solve_ode(ctx, c.equation, conditions, "x", "y");
        ASSERT_TRUE(r.usable()) << r.description;
        ASSERT_TRUE(r.implicit) << r.description;
        ASSERT_EQ(r.solutions.size(), 1u) << r.description;
        const Expr& phi = r.solutions[0];
        SCOPED_TRACE(S(phi));
        const Expr residual = make_add(
            ctx, {differentiate(ctx, phi, "x"), make_mul(ctx, {differentiate(ctx, phi, "y"), P(c.F)})});
        const test_support::Agreement a = test_support::compare_at_random_points(residual, P("0"), 120);
        EXPECT_GE(a.defined, 5) << a;
        EXPECT_EQ(a.agreed, a.defined) << a;
        if (*c.condition == '\0') {
            EXPECT_EQ(free_constants_of(phi), std::vector<std::string>{"C"});
            continue;
        }
        EXPECT_TRUE(free_constants_of(phi).empty());
        expect_zero_at_point(substitute_variable(ctx, substitute_variable(ctx, phi, "x", P(c.x0)), "y", P(c.y0)),
                             c.through);
    }
}

TEST_F(NonlinearFirstOrder, TermSplits) {
    const YPowerSplit a = split_y_power(ctx, P("3*x*y^2"));
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.exponent, 2);
    EXPECT_EQ(S(a.coefficient), "3*x");
    EXPECT_FALSE(split_y_power(ctx, P("sin(y)*x")).ok);
    EXPECT_FALSE(split_y_power(ctx, P("y^(1/2)")).ok);
    EXPECT_EQ(split_single_y_power(ctx, P("x*y^3")).exponent, 3);
    EXPECT_EQ(split_y_square(ctx, P("5*y^2")).count, 2);
    EXPECT_TRUE(split_y_square(ctx, P("y^3")).other_y);
    const Expr D = P("diff(y, x)");
    EXPECT_EQ(S(factor_coefficient(ctx, D, P("2*x*diff(y, x)"))), "2*x");
    EXPECT_EQ(S(factor_coefficient(ctx, D, P("diff(y, x)^2"))), "0");
}

}  // namespace
}  // namespace tovalix
