// Roots in radicals: every root substituted back in MPFR (principal
// branches, 256 bits), Vieta's relations with multiplicities, real roots
// written as real radicals, and the symbolic-coefficient forms at random points.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "expr/builders.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expr_to_poly.h"
#include "simplify/closed_form_roots.h"
#include "numeric/complex_evaluation.h"
#include "tests/support/fixture.h"
#include "tests/solve/solve_precision.h"

namespace tovalix {
namespace {

using solve_test::kBits;

using Fixture = test_support::ParseFixture;

ComplexBigFloat value(const Expr& e, const ComplexBindings& at = {}) { return evaluate_complex(e, at, kBits); }

ComplexBigFloat cnum(double re, double im = 0) { return {BigFloat(re, kBits), BigFloat(im, kBits)}; }

ComplexBigFloat csub(const ComplexBigFloat& a, const ComplexBigFloat& b) { return {a.re - b.re, a.im - b.im}; }

// The coefficients a0..an of p at a complex point, then p there.
ComplexBigFloat poly_at(const std::vector<ComplexBigFloat>& a, const ComplexBigFloat& z) {
    ComplexBigFloat v = cnum(0);
    for (std::size_t i = a.size(); i-- > 0;) {
        v = {v.re * z.re - v.im * z.im + a[i].re, v.re * z.im + v.im * z.re + a[i].im};
    }
    return v;
}

bool tiny(const ComplexBigFloat& z, double scale = 1) {
    return complex_abs(z) < BigFloat(1e-60 * scale, kBits);
}

// Vieta: the elementary symmetric functions of the roots against the
// coefficients of the monic polynomial, a[k] the coefficient of x^k.
void expect_vieta(const std::vector<ComplexBigFloat>& roots, const std::vector<ComplexBigFloat>& a) {
    const std::size_t n = roots.size();
    ASSERT_EQ(n + 1, a.size());
    std::vector<ComplexBigFloat> e(n + 1, cnum(0));
    e[0] = cnum(1);
    for (const ComplexBigFloat& r : roots) {
        for (std::size_t k = n; k >= 1; --k) {
            const ComplexBigFloat& prev = e[k - 1];
            e[k] = {e[k].re + prev.re * r.re - prev.im * r.im, e[k].im + prev.re * r.im + prev.im * r.re};
        }
    }
    for (std::size_t k = 1; k <= n; ++k) {
        // e_k = (-1)^k a[n-k] / a[n].
        ComplexBigFloat want = a[n - k];
        const BigFloat& lead = a[n].re;  // the callers' leading coefficients are real
        want = {want.re / lead, want.im / lead};
        if (k % 2 == 1) want = {-want.re, -want.im};
        EXPECT_TRUE(tiny(csub(e[k], want), 1e6)) << "e_" << k << " = " << e[k].re.to_string(20) << " + "
                                                 << e[k].im.to_string(20) << "i";
    }
}

struct RationalCase {
    const char* poly;
    const char* method;
    std::vector<double> real_roots;  // the real roots expected, in order, when the list is given
};

TEST_F(Fixture, RationalClosedFormsSatisfyTheEquationAndVieta) {
    const RationalCase cases[] = {
        {"2*x + 3", "linear equation", {-1.5}},
        {"x^2 - 2", "quadratic formula", {1.4142135623730951, -1.4142135623730951}},
        {"x^2 + 1", "quadratic formula", {}},
        {"x^2 - 2*x + 1", "quadratic formula", {1, 1}},
        {"-3*x^2 + x + 5", "quadratic formula", {}},
        // The double root 1 used to be lost.
        {"x^3 - 3*x + 2", "Cardano cubic (multiple root)", {-2, 1, 1}},
        {"x^3", "Cardano cubic (multiple root)", {0, 0, 0}},
        {"x^3 - 3*x^2 + 3*x - 1", "Cardano cubic (multiple root)", {1, 1, 1}},
        // Independent principal cube roots gave 1.927 + 0.535i for the root 1.
        {"x^3 + 3*x - 4", "Cardano cubic formula", {1}},
        {"x^3 - 2", "Cardano cubic formula", {1.2599210498948732}},
        {"x^3 + 2", "Cardano cubic formula", {-1.2599210498948732}},
        {"2*x^3 - 4*x^2 + 3*x + 7", "Cardano cubic formula", {}},
        {"x^3 - x", "Cardano cubic formula (trigonometric form)", {1, 0, -1}},
        {"x^3 - 3*x + 1", "Cardano cubic formula (trigonometric form)", {}},
        {"x^4 - 5*x^2 + 4", "biquadratic Ferrari", {2, -2, 1, -1}},
        {"x^4 + 2*x^2 + 1", "biquadratic Ferrari", {}},
        {"x^4 - 10*x^2 + 1", "biquadratic Ferrari", {}},
        {"x^4", "biquadratic Ferrari", {0, 0, 0, 0}},
        {"x^4 - 25*x^2 + 60*x - 36", "Ferrari quartic formula", {}},
        {"x^4 + x + 1", "Ferrari quartic formula", {}},
        {"3*x^4 - 2*x^3 + x - 7", "Ferrari quartic formula", {}},
        {"x^4 - 4*x^3 + 6*x^2 - 4*x + 1", "biquadratic Ferrari", {1, 1, 1, 1}},
        {"x^4 + 4*x^3 - 2*x + 9/5", "Ferrari quartic formula", {}},
    };
    for (const RationalCase& c : cases) {
        SCOPED_TRACE(c.poly);
        const std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, P(c.poly), "x");
        ASSERT_TRUE(p.has_value());
        const ClosedFormRoots r = closed_form_roots(ctx, *p);
        EXPECT_EQ(r.method, c.method);
        ASSERT_EQ(r.roots.size(), total_degree(*p));
        std::vector<ComplexBigFloat> a(total_degree(*p) + 1, cnum(0));
        for (const PolyTerm<Rational>& t : p->terms)
            a[t.monomial.exponent_or_zero(0)] = {BigFloat(t.coefficient, kBits), BigFloat(kBits)};
        std::vector<ComplexBigFloat> values;
        for (const Expr& root : r.roots) {
            values.push_back(value(root));
            EXPECT_TRUE(tiny(poly_at(a, values.back()), 1e3)) << S(root);
        }
        expect_vieta(values, a);
        for (std::size_t i = 0; i < c.real_roots.size(); ++i) {
            EXPECT_NEAR(values[i].re.to_double(), c.real_roots[i], 1e-12) << S(r.roots[i]);
            EXPECT_TRUE(tiny(ComplexBigFloat{BigFloat(kBits), values[i].im})) << S(r.roots[i]);
        }
    }
}

// Every real root of a cubic with one real root is written without a
// non-real number anywhere inside it.
TEST_F(Fixture, RealRootOfACubicIsARealRadical) {
    for (const char* text : {"x^3 + 3*x - 4", "x^3 - 2", "x^3 + x^2 + x + 7", "5*x^3 - x + 9"}) {
        SCOPED_TRACE(text);
        const ClosedFormRoots r = closed_form_roots(ctx, *expr_to_univariate_polynomial(ctx, P(text), "x"));
        EXPECT_EQ(S(r.roots[0]).find("sqrt(-"), std::string::npos) << S(r.roots[0]);
    }
    // Exact rational cube roots come out as numbers: U = 2, V = 1.
    const ClosedFormRoots r = closed_form_roots(ctx, *expr_to_univariate_polynomial(ctx, P("x^3 - 6*x - 9"), "x"));
    EXPECT_EQ(S(r.roots[0]), "3");
}

// The symbolic forms: roots of x^n + ... whose coefficients are polynomials in
// a and b, substituted at random rational points (seed printed).
struct SymbolicCase {
    const char* name;
    std::vector<const char*> coefficients;  // highest first after the leading 1
};

TEST_F(Fixture, SymbolicClosedFormsAtRandomPoints) {
    const SymbolicCase cases[] = {
        {"quadratic", {"a + b", "a*b - 3"}},
        {"cubic", {"a", "b", "a*b + 1"}},
        // (x - a)^2 (x - b): a double root.
        {"cubic double root", {"-2*a - b", "a^2 + 2*a*b", "-a^2*b"}},
        // p identically 0: x^3 - a^3.
        {"cubic p = 0", {"0", "0", "-a^3"}},
        {"quartic", {"a", "b", "1", "a - b"}},
        // Spectrum +-a, +-b: q identically 0, where S = 0 failed.
        {"quartic biquadratic", {"0", "-a^2 - b^2", "0", "a^2*b^2"}},
        // (x - a)^4: everything degenerate.
        {"quartic fourfold", {"-4*a", "6*a^2", "-4*a^3", "a^4"}},
    };
    const unsigned seed = 2027;
    std::printf("symbolic closed forms: seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> num(-9, 9), den(1, 4);
    for (const SymbolicCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Expr> co;
        for (const char* t : c.coefficients) co.push_back(P(t));
        std::vector<Expr> roots;
        if (co.size() == 2) roots = solve_quadratic_closed_form(ctx, co[0], co[1]);
        if (co.size() == 3) roots = solve_cubic_cardano(ctx, co[0], co[1], co[2]);
        if (co.size() == 4) roots = solve_quartic_ferrari(ctx, co[0], co[1], co[2], co[3]);
        ASSERT_EQ(roots.size(), co.size());
        for (int round = 0; round < 4; ++round) {
            ComplexBindings at;
            at["a"] = {BigFloat(Rational(num(rng), den(rng)), kBits), BigFloat(kBits)};
            at["b"] = {BigFloat(Rational(num(rng), den(rng)), kBits), BigFloat(kBits)};
            SCOPED_TRACE("a = " + at["a"].re.to_string(8) + ", b = " + at["b"].re.to_string(8));
            const std::size_t n = co.size();
            std::vector<ComplexBigFloat> a(n + 1, cnum(0));
            a[n] = cnum(1);
            for (std::size_t i = 0; i < n; ++i) a[n - 1 - i] = value(co[i], at);
            std::vector<ComplexBigFloat> values;
            bool defined = true;
            for (const Expr& root : roots) {
                values.push_back(value(root, at));
                defined = defined && values.back().re.is_finite() && values.back().im.is_finite();
            }
            // The generic formula may divide by 0 at special points (p = 0 there).
            if (!defined) continue;
            for (const ComplexBigFloat& v : values) EXPECT_TRUE(tiny(poly_at(a, v), 1e20));
            expect_vieta(values, a);
        }
    }
}

TEST_F(Fixture, BuildersNegateSumsTermByTerm) {
    EXPECT_EQ(S(negate_expr(ctx, P("a + (b + c)"))), S(P("-a - b - c")));
    EXPECT_EQ(S(divide_expr_by_integer(ctx, P("a + b"), 2)), S(P("a/2 + b/2")));
    const std::vector<Expr> r = solve_quadratic_closed_form(ctx, P("0"), P("-4"));
    EXPECT_EQ(S(canonical_simplify(ctx, r[0])), "-2");
    EXPECT_EQ(S(canonical_simplify(ctx, r[1])), "2");
}

}  // namespace
}  // namespace tovalix
