// Point symmetries of first- and second-order ODEs: every returned generator is substituted into the symmetry
// condition, prolonged here by total derivatives, and the condition vanishes at random rational points.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/random.h"
#include "calculus/differentiate.h"
#include "tests/support/library_services.h"
#include "expr/builders.h"
#include "ode/lie_symmetry.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/substitute.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

// Checks the Lie point symmetry solvers by verification rather than only comparison: each
// generator returned by lie_symmetries_ode1 or lie_symmetries_ode2 is put into a symmetry
// condition built here, and that condition is sampled at random rational points. The helpers d,
// add, mul and neg build expressions in the shared ctx, and expect_vanishes is where each
// condition is judged. A fixed-seed RandomSource supplies the sample points, so failures repeat
// from run to run. Further tests cover the polynomial ansatz, linear coefficient extraction,
// elementary generators, order reduction by translations, and the thrown refusals.
class LieSymmetry : public test_support::ParseFixture {
protected:
    void SetUp() override { testing::register_layer_services(); }

    Expr d(const Expr& e, const char* v) { return differentiate(ctx, e, v); }
    Expr add(std::vector<Expr> t) { return make_add(ctx, std::move(t)); }
    Expr mul(std::vector<Expr> t) { return make_mul(ctx, std::move(t)); }
    // Negation as a product with -1 lets each condition be written as one sum.
    Expr neg(const Expr& e) { return mul({make_small_integer(ctx, -1), e}); }

    Rational random_rational() {
        // The numerator is never zero and gets a random sign; the denominator is drawn from a
        // range starting at 1, so it is never zero.
        const long num = static_cast<long>(random.uniform(1, 97)) * (random.uniform(0, 1) == 0 ? 1 : -1);
        return Rational(num, static_cast<long>(random.uniform(1, 13)));
    }

    // The condition vanishes at six random rational points (exactly) and, as an expression, simplifies to 0
    // where the point values do not fold to numbers.
    void expect_vanishes(const Expr& condition, const std::vector<std::string>& vars, const std::string& what) {
        for (int trial = 0; trial < 6; ++trial) {
            std::unordered_map<std::string, Expr> point;
            // Only the listed variables are replaced; any other symbol stays symbolic.
            for (const std::string& v : vars) point[v] = make_number_node(ctx, random_rational());
            const Expr at = canonical_simplify(ctx, substitute_symbols(ctx, condition, point));
            // The point check runs only while substitution folds to a number.
            if (at.is_number()) {
                EXPECT_EQ(S(at), "0") << what;
            } else {
                // Once one point stays symbolic, the whole condition is instead expanded,
                // collected and required to be identically 0.
                EXPECT_EQ(S(canonical_simplify(ctx, expand_and_collect(ctx, canonical_simplify(ctx, condition), 10000))),
                          "0")
                    << what;
                // After the symbolic check, the remaining trials would add nothing, so the loop
                // ends here.
                return;
            }
        }
    }

    // eta_x + (eta_u - xi_x) f - xi_u f^2 - xi f_x - eta f_u
    void expect_first_order_symmetry(const Expr& f, const LieSymmetryGenerator& g) {
        const Expr& xi = g.xi;
        const Expr& eta = g.eta;
        const Expr c = add({d(eta, "x"), mul({add({d(eta, "u"), neg(d(xi, "x"))}), f}),
                            neg(mul({d(xi, "u"), f, f})), neg(mul({xi, d(f, "x")})), neg(mul({eta, d(f, "u")}))});
        expect_vanishes(c, {"x", "u"}, "u' = " + S(f) + " with (" + S(xi) + ", " + S(eta) + ")");
    }

    // Prolongation by the total derivatives Dx = d/dx + p d/du (+ f d/dp on solutions).
    void expect_second_order_symmetry(const Expr& f, const LieSymmetryGenerator& g) {
        // _up stands for u' as a separate symbol, so partial derivatives with respect to p can be
        // taken; second-order right-hand sides such as _up^4 use it directly.
        const Expr p = make_symbol(ctx, "_up");
        // With on_solutions false this is Dx = d/dx + p d/du; true adds f d/dp, because p' = u'' =
        // f on solutions.
        auto total = [&](const Expr& e, bool on_solutions) {
            std::vector<Expr> t = {d(e, "x"), mul({p, d(e, "u")})};
            if (on_solutions) t.push_back(mul({f, d(e, "_up")}));
            return add(t);
        };
        // eta1 = Dx(eta) - p Dx(xi). Eta and xi have no p in them, so the f d/dp term would be
        // zero.
        const Expr eta1 = add({total(g.eta, false), neg(mul({p, total(g.xi, false)}))});
        // Eta1 does contain p, so its total derivative needs the f d/dp term.
        const Expr eta2 = add({total(eta1, true), neg(mul({f, total(g.xi, false)}))});
        // For (xi, eta) to be a point symmetry of u'' = f, eta2 - xi f_x - eta f_u - eta1 f_p must
        // vanish identically.
        const Expr c = add({eta2, neg(mul({g.xi, d(f, "x")})), neg(mul({g.eta, d(f, "u")})), neg(mul({eta1, d(f, "_up")}))});
        // P is sampled as a free variable beside x and u, since the condition must hold for every
        // slope.
        expect_vanishes(c, {"x", "u", "_up"}, "u'' = " + S(f) + " with (" + S(g.xi) + ", " + S(g.eta) + ")");
    }

    // The (xi, eta) strings are kept in returned order, so the expected lists below check order as
    // well as content.
    std::vector<std::pair<std::string, std::string>> pairs(const LieSymmetryResult& r) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& g : r.generators) out.emplace_back(S(g.xi), S(g.eta));
        return out;
    }

    // The fixed seed makes the sample points the same on every run.
    RandomSource random{RandomSource::kDefaultSeed};
};

using Gens = std::vector<std::pair<std::string, std::string>>;

TEST_F(LieSymmetry, FirstOrderGeneratorsAreSymmetries) {
    struct Case {
        const char* f;
        Gens expected;  // empty: only checked
    };
    // For rows with a symbol other than x and u, such as a*u, the sampled values can stay
    // symbolic, and expect_vanishes then switches to the expanded check.
    const Case cases[] = {
        {"0", {{"1", "0"}, {"0", "1"}}},
        {"u", {{"1", "0"}, {"0", "u"}}},
        {"x^5", {{"0", "1"}, {"1/6*x", "u"}}},
        {"x*u^3", {{"-x", "u"}}},
        {"u/x", {{"0", "u"}, {"0", "x"}, {"u", "0"}, {"x", "0"}}},
        {"(u^2+x^2)/(x*u)", {}},
        {"exp(x)", {}},
        {"x^2+u^2", {}},
        {"a*u", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr f = P(c.f);
        const LieSymmetryResult r = lie_symmetries_ode1(ctx, f, "x", "u");
        // A first-order equation always yields exactly one determining equation here.
        ASSERT_EQ(r.determining_equations.size(), 1u);
        if (!c.expected.empty()) {
            EXPECT_EQ(pairs(r), c.expected);
        }
        for (const auto& g : r.generators) {
            EXPECT_EQ(g.independent, "x");
            EXPECT_EQ(g.dependent, "u");
            expect_first_order_symmetry(f, g);
        }
    }
}

TEST_F(LieSymmetry, FirstOrderMessagesAndRefusals) {
    // A null right-hand side gives a message and no determining equations, not a throw.
    EXPECT_EQ(lie_symmetries_ode1(ctx, Expr(), "x", "u").message, "Invalid expression for ODE right-hand side");
    EXPECT_TRUE(lie_symmetries_ode1(ctx, Expr(), "x", "u").determining_equations.empty());
    EXPECT_EQ(lie_symmetries_ode1(ctx, P("u"), "x", "u").message,
              "First-order ODE: found 2 Lie point symmetries via coefficient extraction");
    EXPECT_EQ(lie_symmetries_ode1(ctx, P("x*u^3"), "x", "u").message,
              "First-order ODE: found 1 Lie point symmetry via coefficient extraction");
    // Throws: when xi or eta is used as a variable name or appears in f, when the independent and
    // dependent names are equal, or when f calls the unknown function mystery.
    EXPECT_THROW((void)lie_symmetries_ode1(ctx, P("xi*u"), "xi", "u"), Error);
    EXPECT_THROW((void)lie_symmetries_ode1(ctx, P("eta*u"), "x", "u"), Error);
    EXPECT_THROW((void)lie_symmetries_ode1(ctx, P("u"), "u", "u"), Error);
    EXPECT_THROW((void)lie_symmetries_ode1(ctx, P("mystery(u)"), "x", "u"), Error);
}

TEST_F(LieSymmetry, SecondOrderGeneratorsAreSymmetries) {
    struct Case {
        const char* f;
        Gens expected;
    };
    const Case cases[] = {
        {"0", {{"1", "0"}, {"0", "1"}, {"0", "u"}}},
        {"u", {{"1", "0"}}},
        {"u^(-3)", {{"1", "0"}}},
        {"x^6/6-5*x^4/4+2*x^2", {{"0", "1"}}},
        {"_up^4", {}},
        {"_up/x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr f = P(c.f);
        const LieSymmetryResult r = lie_symmetries_ode2(ctx, f, "x", "u");
        // The second-order solver yields four determining equations for each of these right-hand
        // sides.
        ASSERT_EQ(r.determining_equations.size(), 4u);
        if (!c.expected.empty()) {
            EXPECT_EQ(pairs(r), c.expected);
        }
        // Unlike the first-order test, the independent and dependent fields are not checked here.
        for (const auto& g : r.generators) expect_second_order_symmetry(f, g);
    }
    EXPECT_EQ(lie_symmetries_ode2(ctx, P("0"), "x", "u").message, "Second-order ODE: found 3 Lie point symmetries");
}

TEST_F(LieSymmetry, AnsatzRowsAndElementaryGenerators) {
    // With degrees 1 and 1 the names are xi_i_j for the coefficient of x^i u^j, as the expected
    // polynomial shows.
    const PolynomialAnsatz a = build_polynomial_ansatz(ctx, "x", "u", 1, 1, "xi");
    std::vector<std::string> names;
    for (const Expr& c : a.coefficients) names.push_back(S(c));
    EXPECT_EQ(names, (std::vector<std::string>{"xi_0_0", "xi_0_1", "xi_1_0", "xi_1_1"}));
    EXPECT_EQ(a.polynomial, P("xi_0_0 + xi_0_1*u + xi_1_0*x + xi_1_1*x*u"));

    std::vector<Rational> row;
    const std::vector<Expr> s = {P("s1"), P("s2")};
    // The row holds the rational coefficient of each listed symbol; the constant 7 is dropped.
    extract_linear_coefficients(ctx, P("3*s1 - s2 + 7"), s, row);
    EXPECT_EQ(row, (std::vector<Rational>{Rational(3), Rational(-1)}));
    // A numeric factor over a sum is distributed: 2*(s1 + s2) gives 2 for each symbol.
    extract_linear_coefficients(ctx, make_mul(ctx, {make_small_integer(ctx, 2), P("s1 + s2")}), s, row);
    EXPECT_EQ(row, (std::vector<Rational>{Rational(2), Rational(2)}));
    // Terms where a symbol is multiplied by x or squared contribute 0, not a coefficient.
    extract_linear_coefficients(ctx, P("x*s1 + s1^2"), s, row);
    EXPECT_EQ(row, (std::vector<Rational>{Rational(0), Rational(0)}));

    // Each entry is shown as xi|eta|independent. With three variables there are six generators,
    // and shown[3] ends in an independent field of x,y.
    const auto g = elementary_point_symmetries(ctx, {"x", "y", "u"});
    std::vector<std::string> shown;
    for (const auto& e : g) shown.push_back(S(e.xi) + "|" + S(e.eta) + "|" + e.independent);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0], "1|0|x");
    EXPECT_EQ(shown[3].substr(shown[3].size() - 5), "0|x,y");
    // A single variable gives no generators.
    EXPECT_TRUE(elementary_point_symmetries(ctx, {"u"}).empty());
}

TEST_F(LieSymmetry, TranslationsLowerTheOrder) {
    const Expr one = make_small_integer(ctx, 1);
    const Expr zero = make_small_integer(ctx, 0);
    // The field order is xi, eta, independent, dependent: along_x is (1, 0), translation in x.
    const LieSymmetryGenerator along_x{one, zero, "x", "u"};
    const LieSymmetryGenerator along_u{zero, one, "x", "u"};
    // These symbols are spelled exactly as the reduced forms print them: _v as a function of u for
    // the x-translation, _w as a function of x for the u-translation.
    const Expr v = make_symbol(ctx, "_v"), dv = make_symbol(ctx, "d_v/du");
    const Expr w = make_symbol(ctx, "_w"), dw = make_symbol(ctx, "d_w/dx");
    const Expr du = make_symbol(ctx, "du/dx"), d2u = make_symbol(ctx, "d^2u/dx^2");
    auto sq = [&](const Expr& e) { return make_pow(ctx, e, make_small_integer(ctx, 2)); };
    // u'' + u'^2 = 0 keeps its second derivative as v dv/du.
    EXPECT_EQ(reduce_ode_order_by_symmetry(ctx, make_add(ctx, {d2u, sq(du)}), along_x),
              canonical_simplify(ctx, make_add(ctx, {make_mul(ctx, {v, dv}), sq(v)})));
    // u'' = u' becomes w' = w.
    EXPECT_EQ(reduce_ode_order_by_symmetry(ctx, make_add(ctx, {d2u, neg(du)}), along_u),
              canonical_simplify(ctx, make_add(ctx, {dw, neg(w)})));
    // x in the equation: the translation in x is no symmetry.
    EXPECT_THROW((void)reduce_ode_order_by_symmetry(ctx, make_add(ctx, {d2u, mul({P("x"), du})}), along_x), Error);
    // U' = u changes under u -> u + c, so the u-translation reduction throws here too.
    EXPECT_THROW((void)reduce_ode_order_by_symmetry(ctx, make_add(ctx, {du, neg(P("u"))}), along_u), Error);
    // The scaling generator (x, u) is not a translation, and it throws as well.
    EXPECT_THROW((void)reduce_ode_order_by_symmetry(ctx, du, LieSymmetryGenerator{P("x"), P("u"), "x", "u"}), Error);
    // A null equation gives an empty (false) result, not a throw.
    EXPECT_FALSE(reduce_ode_order_by_symmetry(ctx, Expr(), along_x));
}

}  // namespace
}  // namespace tovalix
