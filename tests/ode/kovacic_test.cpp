// Kovacic's algorithm and the normal-form steps of the solver chain: every answer substituted into its
// equation at random points with random constants, both basis solutions independent; the pole analysis,
// the Riccati root and the potential collector against hand-computed data; equations without such
// solutions refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "ode/kovacic.h"
#include "ode/normal_form.h"
#include "ode/ode_auto.h"
#include "ode/omega_polynomial.h"
#include "ode/second_order_basis.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "tests/ode/second_order_oracle.h"

namespace tovalix {
namespace {

class Kovacic : public SecondOrderOracle {
protected:
    Poly<Rational> poly(const std::string& text) { return *expr_to_univariate_polynomial(ctx, P(text), "x"); }

    // The basis y1, y2 of y'' = p*y' + q*y checked by the oracle as C1*y1 + C2*y2.
    void expect_basis(const std::string& p, const std::string& q, const KovacicResult& k) {
        ASSERT_TRUE(k.found) << k.description;
        ASSERT_EQ(k.solutions.size(), 2u);
        const Expr y = make_add(ctx, {make_mul(ctx, {make_symbol(ctx, "C1"), k.solutions[0]}),
                                      make_mul(ctx, {make_symbol(ctx, "C2"), k.solutions[1]})});
        expect_general_solution("y'' - (" + p + ")*y' - (" + q + ")*y = 0", y);
    }
};

// The equations of the normal-form steps and of the solver. The oracle with random C1, C2 and a
// Wronskian that is not zero is all a general solution has to pass; the method says which step found it.
TEST_F(Kovacic, EquationsWithExponentialSolutions) {
    const struct {
        const char* equation;
        const char* method;  // nullptr: any step
    } cases[] = {
        {"y'' - (x^2 + 1)*y = 0", "Kovacic case 1 (ω-polynomial)"},
        {"y'' - (x^2 - 1)*y = 0", "Kovacic case 1 (ω-polynomial)"},
        {"y'' + 2*x*y' + (x^2 - 3)*y = 0", "Kovacic case 1 (ω-polynomial)"},
        {"y'' - (2/x^2)*y = 0", ""},
        {"y'' - (1 + 1/x - 1/(4*x^2))*y = 0", "Kovacic case 1 (ω-polynomial)"},
        {"y'' + y/(4*x^2) = 0", ""},
        {"2*x*y'' + y' = 0", ""},
        {"y'' + (2/x)*y' + y = 0", "Kovacic case 1"},
        {"y'' + (2/x)*y' = 0", nullptr},
        // An irrational exponent, a base with a number factor, a shifted pole factor.
        {"y'' - y/(x + 1)^2 = 0", ""},
        {"y'' - 8*y/(2*(x + 1))^2 = 0", ""},
        {"y'' + 3/(x + 2)*y' = 0", nullptr},
        // Two poles: the second solution by reduction of order.
        {"y'' - 2/(x*(x - 1))*y = 0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        const ODEResult r = solve(c.equation);
        ASSERT_TRUE(r.usable()) << r.description;
        expect_general_solution(c.equation, r.solutions[0]);
        if (c.method) {
            EXPECT_EQ(r.method, c.method) << r.description;
        }
    }
}

// omega = x + 1/(x - 1): the residue at the pole x = 1 takes the term P1*x of omega at x = 1 into
// account (2*e*(P0 + P1*1) = 2), and the constant term 2*P1*e of omega^2. The second solution is an
// integral the integrator cannot do, so the oracle checks the first.
TEST_F(Kovacic, OmegaWithLinearTermAndShiftedPole) {
    const char* equation = "y'' - (x^2 + 3 + 2/(x - 1))*y = 0";
    const ODEResult r = solve(equation);
    ASSERT_TRUE(r.usable()) << r.description;
    EXPECT_EQ(r.method, "Kovacic case 1 (ω-polynomial)");
    EXPECT_EQ(sorted(free_constants_of(r.solutions[0])), (std::vector<std::string>{"C1", "C2"}));
    const Expr y1 = basis(r.solutions[0], 1, 0);
    const Linear l = read(equation);
    const Expr residual = make_add(ctx, {differentiate(ctx, differentiate(ctx, y1, "x"), "x"),
                                         make_mul(ctx, {l.coeffs[0], y1})});
    const test_support::Agreement a = agreement(residual, P("0"), 16);
    EXPECT_GE(a.defined, 4) << a;
    EXPECT_EQ(a.agreed, a.defined) << S(y1) << a;
}

// Shown forms: the factor both solutions share in front, constant factors in C1 and C2, exponentials
// that cancel merged away (once exp(-x^2/20)*exp(x^2/20) was left standing).
TEST_F(Kovacic, ShownForms) {
    EXPECT_EQ(S(solve("y'' + 2/x*y' + y = 0").solutions.at(0)), "x^-1*(C1*cos(x) + C2*sin(x))");
    EXPECT_EQ(S(solve("y'' - (x^2 + 1)*y = 0").solutions.at(0)), "(C1 + C2*Erf(x))*exp(1/2*x^2)");
    EXPECT_EQ(S(solve("y'' + 2*x*y' + (x^2 - 3)*y = 0").solutions.at(0)),
              "(C1*exp(2*x) + C2*exp(-2*x))*exp(-1/2*x^2)");
    EXPECT_EQ(S(solve("y'' + x/10*y' = 0").solutions.at(0)), "C1 + C2*Erf(1/10*x*sqrt(5))");
}

// Only checked, independent solutions make a basis: a candidate that does not solve the equation is
// passed over, a multiple of the first is no second one, and reduction of order supplies the second.
TEST_F(Kovacic, BasisOfCheckedIndependentSolutions) {
    const std::vector<Expr> coeffs{P("-1"), P("0"), P("1")};  // y'' - y = 0
    const struct {
        std::vector<const char*> candidates;
        bool found;
    } cases[] = {
        {{"exp(x)", "exp(-x)"}, true},
        {{"exp(x)", "2*exp(x)"}, true},
        {{"exp(2*x)", "exp(x)", "exp(3*x)"}, true},
        {{"sin(x)", "exp(2*x)"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidates.front());
        std::vector<Expr> candidates;
        for (const char* t : c.candidates) candidates.push_back(P(t));
        const auto basis = checked_basis(ctx, coeffs, candidates, "x");
        ASSERT_EQ(basis.has_value(), c.found);
        if (!basis) continue;
        expect_general_solution("y'' - y = 0", general_solution_from_basis(ctx, basis->first, basis->second, "x"));
    }
}

// Equations built backwards: omega chosen, r = omega' + omega^2, y'' = p*y' + q*y with q = r - p^2/4 + p'/2
// for a chosen p, so that y = exp(Int(omega + p/2)) solves it. Each search and each back-substitution
// is reached.
TEST_F(Kovacic, EquationsBuiltFromOmega) {
    const char* omegas[] = {"1/x + 1/(x - 1)", "3/2*x", "-1/x", "2", "x - 1/x", "2/(x + 1) - 1/x"};
    const char* ps[] = {"0", "2/x", "3", "x", "-1/(x + 1)"};
    for (const char* omega : omegas) {
        for (const char* p : ps) {
            SCOPED_TRACE(std::string("omega = ") + omega + ", p = " + p);
            const Expr w = P(omega), pe = P(p);
            const Expr r = make_add(ctx, {differentiate(ctx, w, "x"), make_mul(ctx, {w, w})});
            const Expr q = canonical_simplify(
                ctx, make_add(ctx, {r, make_mul(ctx, {make_number_node(ctx, Rational(-1, 4)), pe, pe}),
                                    make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), differentiate(ctx, pe, "x")})}));
            const KovacicResult k = solve_ode_kovacic(ctx, pe, q, "x");
            expect_basis(p, S(q), k);
        }
    }
}

TEST_F(Kovacic, ConstantNormalForms) {
    const struct {
        const char *p, *q, *description;
    } cases[] = {
        {"0", "4", "Kovacic Case 1: constant r"},
        {"0", "-9", "Kovacic Case 1: constant r (oscillatory)"},
        {"0", "2", "Kovacic Case 1: constant r"},
        {"-2*x", "3 - x^2", "Kovacic Case 1: constant r"},
        // r = 0: 1 and x, not the same function twice.
        {"0", "0", "Kovacic Case 1: constant r"},
        {"-2/x", "0", "Kovacic Case 1: constant r"},
        {"-2/x", "-1", "Kovacic Case 1: constant r (oscillatory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.p) + ", " + c.q);
        const KovacicResult k = solve_ode_kovacic(ctx, P(c.p), P(c.q), "x");
        expect_basis(c.p, c.q, k);
        EXPECT_EQ(k.description, c.description);
        EXPECT_EQ(k.case_number, 1);
    }
}

// No solution exp(Int(omega)) with a rational omega: refused with the reason, never a wrong basis.
TEST_F(Kovacic, RefusedEquations) {
    const struct {
        const char *p, *q, *description;
    } cases[] = {
        {"0", "x", "Kovacic: case 1 not applicable (cases 2/3 not yet implemented)"},
        {"0", "-x^3", "Kovacic: case 1 not applicable (cases 2/3 not yet implemented)"},
        {"0", "-1/x^2", "Kovacic: case 1 not applicable (cases 2/3 not yet implemented)"},
        // The constant candidate of the fitting search fails the check.
        {"0", "-1/x", "Kovacic: no candidate solution passed the check against the equation"},
        {"0", "-x^2", "Kovacic: case 1 not applicable (cases 2/3 not yet implemented)"},
        {"0", "sin(x)", "Kovacic: r is not rational"},
        {"0", "1/x + x*y", "Kovacic: r is not rational"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.p) + ", " + c.q);
        const KovacicResult k = solve_ode_kovacic(ctx, P(c.p), P(c.q), "x");
        EXPECT_FALSE(k.found);
        EXPECT_TRUE(k.solutions.empty());
        EXPECT_EQ(k.description, c.description);
    }
    // The chain refuses Airy- and Bessel-type equations beyond its recognisers cleanly.
    for (const char* equation : {"y'' + x^5*y = 0", "x*y'' + y = 0", "y'' - (x^3 + 1)*y = 0"}) {
        SCOPED_TRACE(equation);
        const ODEResult r = solve(equation);
        if (r.usable()) expect_general_solution(equation, r.solutions[0]);
    }
}

TEST_F(Kovacic, PoleAnalysis) {
    const struct {
        const char *N, *D, *Q;
        std::vector<std::vector<Rational>> poles;  // point, order, lead, next
    } cases[] = {
        {"2", "x^2", "0", {{0, 2, 2, 0}}},
        {"1", "x*(x - 1)", "0", {{0, 1, 0, -1}, {1, 1, 0, 1}}},
        {"1", "x^2*(x - 1)", "0", {{0, 2, -1, -1}, {1, 1, 0, 1}}},
        {"x", "(x - 2)^3", "0", {{2, 3, 2, 1}}},
        {"x^3", "x^2 + 1", "x", {}},
        {"x^2 + 3", "1", "x^2 + 3", {}},
        {"x^3 + 1", "x", "x^2", {{0, 1, 0, 1}}},
        {"1", "(2*x - 1)^2*(x^2 - 2)", "0", {{Rational(1, 2), 2, Rational(-1, 7), Rational(-4, 49)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.N) + " / " + c.D);
        std::vector<KovacicPole> poles;
        const RationalFunction f(poly(c.N), poly(c.D));
        const Poly<Rational> Q = kovacic_pole_analysis(f.numerator(), f.denominator(), poles);
        EXPECT_EQ(S(canonical_simplify(ctx, polynomial_to_expr(ctx, Q))), S(canonical_simplify(ctx, P(c.Q))));
        ASSERT_EQ(poles.size(), c.poles.size());
        for (std::size_t i = 0; i < poles.size(); ++i) {
            EXPECT_EQ(poles[i].point, c.poles[i][0]);
            EXPECT_EQ(Rational(poles[i].order), c.poles[i][1]);
            EXPECT_EQ(poles[i].lead, c.poles[i][2]);
            EXPECT_EQ(poles[i].next, c.poles[i][3]);
        }
    }
}

TEST_F(Kovacic, PolynomialRiccatiRoot) {
    const struct {
        std::vector<Rational> p;
        unsigned nu;
        bool ok;
        std::vector<Rational> q;  // when ok
    } cases[] = {
        {{1, 0, 1}, 1, true, {0, 1}},
        {{-1, 0, 1}, 1, false, {}},
        {{2, 2, 1}, 1, true, {1, 1}},
        {{1, 2, 1}, 1, false, {}},
        {{2, 0, 4}, 1, true, {0, 2}},
        {{5, 0, 4}, 1, false, {}},
        {{3, 0, 2}, 1, false, {}},
        {{3, 0, -4}, 1, false, {}},
        {{1, 0, Rational(9, 4)}, 1, false, {}},
        {{Rational(4, 9)}, 0, true, {Rational(2, 3)}},
        // (x^2 + x)^2 + 2x + 1 = x^4 + 2x^3 + x^2 + 2x + 1.
        {{1, 2, 1, 2, 1}, 2, true, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "nu = " << c.nu << ", p[0] = " << c.p[0].to_string());
        std::vector<Rational> q;
        EXPECT_EQ(polynomial_riccati_root(c.p, c.nu, q), c.ok);
        if (c.ok) {
            EXPECT_EQ(q, c.q);
        }
    }
    std::vector<Rational> untouched{7};
    EXPECT_FALSE(polynomial_riccati_root({1, 0}, 1, untouched));
    EXPECT_EQ(untouched, std::vector<Rational>{7});
}

TEST_F(Kovacic, PotentialCollector) {
    const auto collect = [&](std::vector<std::pair<const char*, Rational>> terms) {
        PotentialTerms acc;
        for (const auto& [t, s] : terms) collect_potential_term(ctx, "x", P(t), s, acc);
        return acc;
    };
    PotentialTerms a = collect({{"3", 2}, {"3*x^2 - x", 2}});
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.c0, Rational(6));
    EXPECT_EQ(a.c1, Rational(-2));
    EXPECT_EQ(a.c2, Rational(6));
    a = collect({{"1/(x + 1)", 1}, {"5/(x + 1)", 1}, {"1/(x + 1)^2", 1}});
    ASSERT_TRUE(a.ok);
    ASSERT_EQ(a.poles.size(), 1u);
    EXPECT_EQ(a.poles[0].shift, Rational(1));
    EXPECT_EQ(a.poles[0].double_pole, Rational(1));
    EXPECT_EQ(a.poles[0].simple_pole, Rational(6));
    a = collect({{"(2*(x - 1))^(-1)", 1}, {"(4*(x + 1)^2)^(-1)", 1}, {"3/(x + 2)^2", 1}});
    ASSERT_TRUE(a.ok);
    ASSERT_EQ(a.poles.size(), 3u);
    EXPECT_EQ(a.poles[0].simple_pole, Rational(1, 2));
    EXPECT_EQ(a.poles[1].double_pole, Rational(1, 4));
    EXPECT_EQ(a.poles[2].double_pole, Rational(3));
    for (const char* t : {"x^3", "1/(x^2 + 1)", "1/(x + y)", "x^(-3)", "(x + 1)^(-1/2)", "1/((x + 1)*(x + 2))",
                          "((x + 1)^2)^(-2)"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(collect({{t, 1}}).ok);
    }
}

// Many poles: the searches stop at their caps before trying a combination (2^40 would never end).
TEST_F(Kovacic, SearchesStopAtTheirCaps) {
    std::string D = "1";
    for (int k = 1; k <= 40; ++k) D += "*(x - " + std::to_string(k) + ")";
    const RationalFunction f(poly("1"), poly(D));
    EXPECT_TRUE(kovacic_search_case2(ctx, f.numerator(), f.denominator(), "x").empty());
    std::string D2 = "1";
    for (int k = 1; k <= 12; ++k) D2 += "*(x - " + std::to_string(k) + ")^2";
    // Double poles with lead 2: exponents 2 and -1 at each, 2^12 > 2000 combinations.
    const RationalFunction g(poly("2"), poly(D2));
    EXPECT_TRUE(kovacic_search_case1(ctx, g.numerator(), g.denominator(), "x").empty());
}

// With no polynomial part both signs of its root are the same attempt: each solution once.
TEST_F(Kovacic, FittingSearchListsEachSolutionOnce) {
    const RationalFunction f(poly("1"), poly("x"));
    const std::vector<Expr> found = kovacic_search_case2(ctx, f.numerator(), f.denominator(), "x");
    for (std::size_t i = 0; i < found.size(); ++i)
        for (std::size_t j = i + 1; j < found.size(); ++j) EXPECT_FALSE(found[i] == found[j]) << S(found[i]);
    const RationalFunction g(poly("2"), poly("x^2"));
    EXPECT_EQ(kovacic_search_case2(ctx, g.numerator(), g.denominator(), "x").size(), 2u);
}

TEST_F(Kovacic, EulerTypeShapes) {
    const struct {
        const char* r;
        bool ok;
        Rational c;
        const char* base;
        int exponent;
    } cases[] = {
        {"x^(-2)", true, 1, "x", -2},
        {"(x - 1)^(-1)", true, 1, "x - 1", -1},
        {"3*x^(-1)", true, 3, "x", -1},
        {"3*(x - 1)^(-2)*x^(-1)", true, 3, "x - 1", -2},
        {"x*(x + 1)^(-2)", false, 0, "", 0},
        {"x^(-3)", false, 0, "", 0},
        {"x + 1", false, 0, "", 0},
        {"3", false, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        const std::optional<EulerTypeShape> s = euler_type_shape(canonical_simplify(ctx, P(c.r)));
        ASSERT_EQ(s.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(s->c, c.c);
        EXPECT_EQ(S(s->base), S(canonical_simplify(ctx, P(c.base))));
        EXPECT_EQ(s->exponent, c.exponent);
    }
}

}  // namespace
}  // namespace tovalix
