// Rational-function integration: the driver's roads and method texts, the Hermite reduction,
// the closed forms of the logarithmic part, Rothstein-Trager, and random integrands.
#include <gtest/gtest.h>

#include "expr/builders.h"
#include "integrate/antiderivative_check.h"
#include "integrate/hermite_reduction.h"
#include "integrate/integrate_rational.h"
#include "integrate/rational_log_forms.h"
#include "integrate/rothstein_trager.h"
#include "integrate/working_symbols.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "tests/integrate/random_rational_functions.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class RationalIntegration : public test_support::ParseFixture {
protected:
    // num/den of a text in x.
    std::pair<Poly<Rational>, Poly<Rational>> fraction(const char* text) {
        std::optional<RationalFunction> rf = integrand_to_rational_function(ctx, P(text), "x");
        EXPECT_TRUE(rf.has_value()) << text;
        return {rf->numerator(), rf->denominator()};
    }
    // L' = a/d for a log part of the text's fraction.
    void expect_log_part(const std::optional<Expr>& L, const char* text) {
        ASSERT_TRUE(L.has_value()) << text;
        EXPECT_TRUE(is_antiderivative(ctx, *L, P(text), "x")) << text << " -> " << S(*L);
    }
};

struct DriverCase {
    const char* integrand;
    const char* method;
};

TEST_F(RationalIntegration, EveryRoadAnswersWithItsMethodAndAnAntiderivative) {
    const DriverCase cases[] = {
        {"3*x^2 + 2", "polynomial integration"},
        {"x^3/(x^2 + 1)", "Hermite + RT/partial fraction"},
        {"1/(x + 1)^2", "Hermite + RT/partial fraction"},
        {"1/(x^2 + 1)", "Hermite + RT/partial fraction"},
        {"x/(x^2 + 1)^2", "Hermite + RT/partial fraction"},
        {"1/(x^2*(x + 1))", "Hermite + RT/partial fraction"},
        {"1/(x^3 + 1)", "Hermite + RT/partial fraction"},
        {"1/(x^2 - 2)", "Hermite + RT/partial fraction"},
        {"x/(x^4 + 1)", "Hermite + RT/partial fraction"},
        {"1/((x^2 + 1)*(x^2 + 4))", "Hermite + RT/partial fraction"},
        {"1/((x^2 - 2)*(x^2 - 3))", "Hermite + RT/partial fraction"},
        // Factors with integer coefficients of a monic denominator (its
        // content 1/3 among them).
        {"x/((3*x^2 - 2*x + 1)*(x^2 + 1))", "Hermite + RT/partial fraction"},
        {"1/((2*x - 1)*(x^2 + 1))", "Hermite + RT/partial fraction"},
        {"(x^5 + 1)/(x^4 - 1)^2", "Hermite + RT/partial fraction"},
        // Sums of fractions are one rational function.
        {"1/(x - 1) + x/(x^2 + 1) + x^2", "Hermite + RT/partial fraction"},
        // A rational root of the resultant beside an irrational pair: only the
        // fallbacks, with the leftover quadratic integrated, give the whole.
        {"1/((x - 1)*(x^2 - 2))", "Rothstein-Trager logarithmic part"},
        {"1/((x^2 + 2*x - 5)*(3*x + 2))", "Rothstein-Trager logarithmic part"},
        {"(4*x^2 + 6*x + 4)/((x^2 + 3*x + 1)^2*(3*x - 4)^2)", "Hermite reduction (square-free part)"},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = P(c.integrand);
        IntegrationResult r = integrate_rational(ctx, f, "x");
        ASSERT_TRUE(r.ok) << r.method;
        EXPECT_EQ(r.method, c.method);
        EXPECT_FALSE(r.non_elementary);
        EXPECT_TRUE(is_antiderivative(ctx, r.value, f, "x")) << S(r.value);
    }
}

TEST_F(RationalIntegration, NoRationalFunctionNoPolynomialPartAndZero) {
    IntegrationResult r = integrate_rational(ctx, P("sin(x)"), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, P("sin(x)"));
    EXPECT_EQ(r.method, "not a rational function in x");
    EXPECT_EQ(integrate_rational(ctx, P("1/(x^2 + a)"), "x").method, "not a rational function in x");
    r = integrate_rational(ctx, P("0"), "x");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(S(r.value), "0");
    EXPECT_EQ(r.method, "polynomial integration");
}

// Irrational residues need algebraic numbers, which the rational stage never
// introduces: it fails as a whole instead of answering part of the integral.
// Nor does it search resultants of denominators past kMaxResultantDegree.
TEST_F(RationalIntegration, IrrationalResiduesAreIncompleteNotPartial) {
    for (const char* text : {"1/(x^3 - 2)", "2*x^2/(x^4 + 1)", "1/(x^200 + 1)"}) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        IntegrationResult r = integrate_rational(ctx, f, "x");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value, f);
        EXPECT_EQ(r.method, "rational integration incomplete");
        EXPECT_FALSE(r.non_elementary);
    }
}

// The rational part keeps the square-free factors of the denominator as
// powers: ∫(x+1)^-300 is -(1/299)(x+1)^-299, not a polynomial of degree 299
// under a fraction bar.
TEST_F(RationalIntegration, RationalPartStaysFactored) {
    const Expr f = P("1/(x + 1)^300");
    IntegrationResult r = integrate_rational(ctx, f, "x");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(S(r.value), S(P("-1/299*(1 + x)^(-299)")));
    auto [num, den] = fraction("(x^2 + 1)/((x - 1)^3*(x^2 + 2)^2)");
    std::optional<RationalIntegrationState> h = hermite_reduce(num, den);
    ASSERT_TRUE(h.has_value());
    for (const HermiteTerm& t : h->rational_terms) EXPECT_LE(total_degree(t.base), 2u);
}

struct HermiteCase {
    const char* fraction;
    const char* rational_part;  // P/Pd
    bool log_part_zero;
};

TEST_F(RationalIntegration, HermiteReductionSplitsOffTheRationalPart) {
    const HermiteCase cases[] = {
        {"1/(x + 1)^2", "-1/(x + 1)", true},
        {"x/(x^2 + 1)^2", "-1/(2*(x^2 + 1))", true},
        {"1/(x^2*(x + 1))", "-1/x", false},
        {"1/(x^2 - 1)", "0", false},
        {"(x^2 + 1)/((x - 1)^3*(x^2 + 2)^2)", nullptr, false},
        // several terms over each of two factors, summed per factor
        {"-(5*(x^2 + 1) + 4*x*(x + 1))/((x + 1)^6*(x^2 + 1)^3)", "1/((x + 1)^5*(x^2 + 1)^2)", true},
    };
    for (const HermiteCase& c : cases) {
        SCOPED_TRACE(c.fraction);
        auto [num, den] = fraction(c.fraction);
        std::optional<RationalIntegrationState> h = hermite_reduce(num, den);
        ASSERT_TRUE(h.has_value());
        const RationalIntegrationState& s = *h;
        // R/den = (P/Pd)' + a/d with d square-free.
        EXPECT_TRUE(is_square_free(s.log_denominator));
        EXPECT_EQ(s.log_numerator.is_zero(), c.log_part_zero);
        Expr rational = make_div(ctx, polynomial_to_expr(ctx, s.rational_numerator),
                                 polynomial_to_expr(ctx, s.rational_denominator));
        Expr whole = make_add(ctx, {make_div(ctx, polynomial_to_expr(ctx, num), polynomial_to_expr(ctx, den)),
                                    make_neg(ctx, make_div(ctx, polynomial_to_expr(ctx, s.log_numerator),
                                                           polynomial_to_expr(ctx, s.log_denominator)))});
        EXPECT_TRUE(is_antiderivative(ctx, rational, whole, "x"));
        if (c.rational_part) {
            EXPECT_EQ(check_antiderivative(ctx, make_sub(ctx, rational, P(c.rational_part)), P("0"), "x"),
                      AntiderivativeVerdict::confirmed);
        }
    }
}

TEST_F(RationalIntegration, ClosedFormsOfTheLogarithmicPart) {
    // Per factor: linear factors and quadratics with a negative discriminant.
    for (const char* text : {"1/(x^3 + 1)", "1/(x^2 + 1)", "x/(x^2 - 1)"}) {
        auto [a, d] = fraction(text);
        expect_log_part(log_part_per_factor(ctx, a, d, "x"), text);
    }
    for (const char* text : {"1/(x^2 - 2)", "1/(x^4 + 1)"}) {
        auto [a, d] = fraction(text);
        EXPECT_FALSE(log_part_per_factor(ctx, a, d, "x").has_value()) << text;
    }
    // Integer roots.
    {
        auto [a, d] = fraction("1/(x^2 - 3*x + 2)");
        expect_log_part(log_part_integer_roots(ctx, a, d, "x"), "1/(x^2 - 3*x + 2)");
    }
    for (const char* text : {"x/(x^2 - 1)", "1/(x^2 - 2)", "1/((x - 5000)*(x + 1))"}) {
        auto [a, d] = fraction(text);
        EXPECT_FALSE(log_part_integer_roots(ctx, a, d, "x").has_value()) << text;
    }
    // Quadratic denominators, both signs of the discriminant.
    for (const char* text : {"1/(x^2 + x + 1)", "(2*x + 1)/(x^2 + x + 1)", "1/(x^2 + 4)", "1/(x^2 - 2)",
                             "(3*x - 1)/(x^2 + x - 1)", "1/(x^2 - 1/4)"}) {
        auto [a, d] = fraction(text);
        expect_log_part(log_part_quadratic(ctx, a, d, "x"), text);
    }
    {
        auto [a, d] = fraction("1/(x + 1)^2");
        EXPECT_FALSE(log_part_quadratic(ctx, a, d, "x").has_value());
    }
    // Quartics x^4 + c with the numerators x and x^3.
    for (const char* text : {"x/(x^4 + 1)", "x^3/(x^4 + 2)", "5*x/(3*x^4 + 7)"}) {
        auto [a, d] = fraction(text);
        expect_log_part(log_part_quartic(ctx, a, d, "x"), text);
    }
    for (const char* text : {"(x + 1)/(x^4 + 1)", "1/(x^4 + 1)", "x^2/(x^4 + 1)", "x/(x^4 - 1)",
                             "x/(x^4 + x^2 + 1)"}) {
        auto [a, d] = fraction(text);
        EXPECT_FALSE(log_part_quartic(ctx, a, d, "x").has_value()) << text;
    }
    // Two or more quadratic factors, of either sign of the discriminant.
    for (const char* text : {"1/((x^2 + 1)*(x^2 + 4))", "x/((x^2 - 2)*(x^2 + 1))", "1/((x^2 - 2)*(x^2 - 3))"}) {
        auto [a, d] = fraction(text);
        expect_log_part(log_part_quadratic_factors(ctx, a, d, "x"), text);
    }
    for (const char* text : {"1/(x^2 + 1)", "1/((x - 1)*(x^2 + 1))"}) {
        auto [a, d] = fraction(text);
        EXPECT_FALSE(log_part_quadratic_factors(ctx, a, d, "x").has_value()) << text;
    }
}

TEST_F(RationalIntegration, InterpolatedResultantKnowsWhetherItFoundTheWholePart) {
    struct Case {
        const char* fraction;
        bool found, complete;
    };
    const Case cases[] = {
        {"1/(x^2 - 1)", true, true},
        {"2*x/(x^2 + 1)", true, true},
        {"1/(x^2 + 1)", false, false},
        // The quadratic factor of the resultant gives no rational residue:
        // -log(x - 1) is only part of the integral.
        {"1/((x - 1)*(x^2 - 2))", true, false},
        // Non-monic denominator with deg A < deg D - 1: the samples are taken
        // at the formal degree of A - z D'.
        {"3/((3*x - 4)*(x^2 + 1))", true, false},
        {"5/((3*x - 4)*(2*x + 7)*(x - 1))", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        auto [A, D] = fraction(c.fraction);
        RothsteinTragerPart r = rothstein_trager_by_interpolation(ctx, A, D, "x");
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.complete, c.complete);
        if (r.complete) {
            EXPECT_TRUE(is_antiderivative(ctx, r.value, P(c.fraction), "x")) << S(r.value);
        }
    }
    EXPECT_EQ(S(polynomial_to_expr(ctx, subtract_multiple(*expr_to_univariate_polynomial(ctx, P("x"), "x"),
                                                            *expr_to_univariate_polynomial(ctx, P("2*x"), "x"),
                                                            Rational(3), "x"))),
              "-5*x");
}

TEST_F(RationalIntegration, SampledResultantTermsAndTheFactorTheyLeave) {
    {
        auto [A, D] = fraction("1/(x^2 - 1)");
        Poly<Rational> W = D;
        std::vector<Expr> T;
        EXPECT_TRUE(rothstein_trager_log_part(ctx, A, D, derivative(D), W, T));
        EXPECT_EQ(T.size(), 2u);
        EXPECT_EQ(total_degree(W), 0u);
    }
    {
        auto [A, D] = fraction("1/(x^2 + 1)");
        Poly<Rational> W = D;
        std::vector<Expr> T;
        EXPECT_FALSE(rothstein_trager_log_part(ctx, A, D, derivative(D), W, T));
        EXPECT_EQ(W.to_string(), D.to_string());
    }
    {
        // The rational residue at 4/3 is found; the irrational pair stays in W.
        auto [A, D] = fraction("1/((3*x - 4)*(x^2 + 3*x + 1))");
        Poly<Rational> W = D;
        std::vector<Expr> T;
        EXPECT_TRUE(rothstein_trager_log_part(ctx, A, D, derivative(D), W, T));
        EXPECT_EQ(T.size(), 1u);
        EXPECT_EQ(total_degree(W), 2u);
    }
}

// The resultant's variable is a working name: it cannot take the place of a
// user's symbol of the same name.
TEST_F(RationalIntegration, WorkingSymbolNeverCapturesTheVariable) {
    EXPECT_EQ(fresh_working_name("__rt_y__", {"x"}), "__rt_y__");
    EXPECT_EQ(fresh_working_name("__rt_y__", {"__rt_y__", "__rt_y__1"}), "__rt_y__2");
    const std::string v = "__rt_y__";
    const Expr f = P("1/((__rt_y__ - 1)*(__rt_y__ + 2)*(__rt_y__ - 3))");
    auto rf = integrand_to_rational_function(ctx, f, v);
    ASSERT_TRUE(rf.has_value());
    RothsteinTragerPart r = rothstein_trager_by_interpolation(ctx, rf->numerator(), rf->denominator(), v);
    EXPECT_TRUE(r.complete);
    EXPECT_TRUE(is_antiderivative(ctx, r.value, f, v)) << S(r.value);
}

TEST_F(RationalIntegration, RandomSplittingDenominatorsAllIntegrate) {
    constexpr unsigned kSeed = 2026;
    for (const auto& sample : test_support::random_rational_functions(kSeed, 200)) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ": " + sample.text);
        const Expr f = P(sample.text);
        IntegrationResult r = integrate_rational(ctx, f, "x");
        ASSERT_TRUE(r.ok) << r.method;
        EXPECT_TRUE(is_antiderivative(ctx, r.value, f, "x")) << S(r.value);
    }
}

}  // namespace
}  // namespace tovalix
