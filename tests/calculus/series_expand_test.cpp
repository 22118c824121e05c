// Taylor series in one variable: the remainder falls like h^(n+1), known and deep coefficients, derivatives at the point, failures.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "calculus/series_expand.h"
#include "tests/support/library_services.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/substitute.h"
#include "tests/calculus/mpfr_eval.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using testing::evaluate;
using testing::Mp;
using testing::Point;

// Each test parses with the inherited P, prints with S and works in the inherited ctx. The helpers
// below read a series result numerically or one coefficient at a time, so the tests never depend
// on how terms are ordered.
class SeriesExpand : public test_support::ParseFixture {
protected:
    // Registers the layer services before every test body, so each test has them no matter which
    // test runs first.
    void SetUp() override { testing::register_layer_services(); }

    // Fixes the expansion variable to "x"; a is the centre and n the highest power kept.
    Expr series(const std::string& f, const Rational& a, unsigned n) { return series_expand(ctx, P(f), "x", a, n); }

    // The series without its O term.
    static Expr polynomial_part(Context& c, const Expr& s) {
        // A result that is not a sum comes back unchanged. The order-0 series "1" is one such
        // result, since it has no O term to drop.
        if (!s.is_add()) return s;
        std::vector<Expr> kept;
        for (const Expr& t : s.operands())
            if (!(t.is_function() && t.name() == "O")) kept.push_back(t);
        // For example, "1 + x + 1/2*x^2 + 1/6*x^3 + O(x^4)" becomes "1 + x + 1/2*x^2 + 1/6*x^3",
        // rebuilt from the kept terms.
        return make_add(c, kept);
    }

    // |f(a + h) - S(a + h)| in MPFR.
    Mp remainder(const Expr& f, const Expr& poly, const Rational& a, const Mp& h) {
        Mp x;
        Mp av;
        // The rational centre goes to MPFR as numerator over denominator, each step rounded to
        // nearest at the 256-bit precision; a = 5/2 becomes 5, then 2.5.
        mpfr_set_z(av.get(), a.numerator().get_mpz_t(), MPFR_RNDN);
        mpfr_div_z(av.get(), av.get(), a.denominator().get_mpz_t(), MPFR_RNDN);
        // x = a + h is formed in MPFR, so even a centre like 1/3 is carried to far more digits
        // than a double holds.
        mpfr_add(x.get(), av.get(), h.get(), MPFR_RNDN);
        // a and b take fixed values for the cases with symbolic parameters, such as sin(a*x + b).
        // f and the polynomial see the same values, so their difference depends on h alone.
        Point pt{{"x", x}, {"a", Mp(0.7)}, {"b", Mp(-0.3)}};
        Mp d;
        // Both sides go through evaluate, which throws for a non-finite value. A pole of f near a
        // + h therefore stops the test instead of giving a ratio.
        mpfr_sub(d.get(), evaluate(f, pt).get(), evaluate(poly, pt).get(), MPFR_RNDN);
        mpfr_abs(d.get(), d.get(), MPFR_RNDN);
        return d;
    }

    // The coefficient of x^k in a series about 0 (0 when there is none).
    Rational coefficient(const Expr& s, long k) {
        // Builds the pattern to look for: no pattern is needed for k = 0, the symbol itself for k
        // = 1, and the parsed power x^k for k of 2 or more.
        const Expr want = k == 0 ? Expr() : k == 1 ? make_symbol(ctx, "x") : P("x^" + std::to_string(k));
        // A series that is not a sum is treated as a one-term list, so "1" still yields its
        // constant term.
        for (const Expr& t : s.is_add() ? s.operands().to_vector() : std::vector<Expr>{s}) {
            // The constant term is the first numeric operand found.
            if (k == 0 && t.is_number()) return expr_numeric_value(t);
            // A bare x^k means a coefficient of 1.
            if (k > 0 && t == want) return Rational(1);
            // Only the shape number*x^k with exactly two factors is read. A symbolic coefficient
            // falls through and counts as 0.
            if (k > 0 && t.is_mul() && t.operand_count() == 2 && t.operand(0).is_number() && t.operand(1) == want)
                return expr_numeric_value(t.operand(0));
        }
        // A term that is missing and a coefficient that is zero both give 0 here.
        return Rational(0);
    }
};

// f - S at a + h, for h halving from 1/64: each halving divides the remainder
// by about 2^(n+1) (or more where the next coefficient vanishes).
TEST_F(SeriesExpand, RemainderFallsLikeTheNextPower) {
    struct Case {
        const char* f;
        Rational a;
        unsigned n;
    };
    const Case cases[] = {
        {"exp(x)", Rational(0), 5},
        {"exp(x + 1)", Rational(0), 6},
        {"log(x)", Rational(1), 3},
        {"log(x)", Rational(5, 2), 4},
        {"exp(x)", Rational(-2), 3},
        {"sin(x)/x", Rational(0), 6},
        {"(1 - cos(x))/x^2", Rational(0), 5},
        {"tan(x)", Rational(0), 9},
        {"tan(x)", Rational(1, 3), 4},
        {"exp(sin(x))", Rational(0), 8},
        {"exp(x)*sin(x)^2*cos(x)/(1 + x^2)", Rational(0), 8},
        {"sqrt(1 + x)", Rational(0), 5},
        {"(1 + x)^(-3/2)", Rational(0), 4},
        {"x^x", Rational(1), 4},
        {"atan(x)", Rational(1, 2), 5},
        {"asin(x)", Rational(0), 7},
        {"acos(x)", Rational(1, 3), 4},
        {"asinh(2*x)", Rational(0), 5},
        {"atanh(x)", Rational(0), 5},
        {"acosh(x)", Rational(2), 3},
        {"sin(a*x + b)", Rational(0), 4},
        {"exp(a*x)/(1 - b*x)", Rational(0), 4},
        {"log(a + x^2)", Rational(1), 3},
        {"Erf(x)", Rational(1, 2), 4},
        {"Gamma(x)", Rational(3, 2), 1},
        {"abs(x - 2)*exp(x)", Rational(0), 3},
        {"2^x*cos(3*x)", Rational(-1), 4},
        {"sec(x)^2 - tan(x)^2", Rational(0), 3},
        {"x^5 - 3*x + 7", Rational(2), 6},
        // poles that cancel between the terms of a sum
        {"cosh(x)/sinh(x) - 1/x", Rational(0), 5},
        {"1/x - 1/sin(x)", Rational(0), 4},
        {"1/x^2 - 1/sin(x)^2", Rational(0), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " about " + c.a.to_string() + " to order " + std::to_string(c.n));
        const Expr f = P(c.f);
        Expr s;
        // ASSERT_NO_THROW returns from the whole test on a throw, so the cases after the failing
        // one are not run.
        ASSERT_NO_THROW(s = series_expand(ctx, f, "x", c.a, c.n));
        const Expr poly = polynomial_part(ctx, s);
        // h starts at 1/64 and is halved exactly in binary, so each step changes only the size of
        // h and adds no rounding.
        Mp h(1.0 / 64);
        Mp prev = remainder(f, poly, c.a, h);
        // Three halvings give h = 1/128, 1/256 and 1/512, which makes three ratios per case.
        for (int step = 0; step < 3; ++step) {
            mpfr_div_ui(h.get(), h.get(), 2, MPFR_RNDN);
            Mp cur = remainder(f, poly, c.a, h);
            // Exact polynomials leave only rounding behind.
            if (mpfr_cmp_d(prev.get(), 1e-60) < 0) break;
            Mp ratio;
            mpfr_div(ratio.get(), prev.get(), cur.get(), MPFR_RNDN);
            // The bound is 0.6*2^(n+1). For n = 5 the ideal ratio is 64 and the test needs more
            // than 38.4; the slack covers the higher terms that still matter at h = 1/64.
            EXPECT_GT(ratio.to_double(), 0.6 * static_cast<double>(1u << (c.n + 1)))
                << "remainders " << prev.to_string() << " then " << cur.to_string() << " in " << S(s);
            // Each ratio compares two neighbouring halvings, not the first remainder.
            prev = cur;
        }
    }
}

// One deep coefficient from a known closed form catches a wrong recurrence.
TEST_F(SeriesExpand, DeepCoefficientsMatchKnownValues) {
    mpz_class f99;
    // 99! is computed exactly as a GMP integer, so the exp case compares against the exact
    // rational 1/99!.
    mpz_fac_ui(f99.get_mpz_t(), 99);
    struct Case {
        const char* f;
        unsigned n;
        long k;
        Rational expected;
    };
    // The values follow known forms. The x^99 coefficient of atan is (-1)^49/99 and the x^80
    // coefficient of log(1 + x) is (-1)^81/80. For sqrt(1 + x), binom(1/2,12) =
    // -C(24,12)/(4^12*23) = -2704156/385875968 = -29393/4194304.
    const Case cases[] = {
        {"exp(x)", 99, 99, Rational(mpz_class(1), f99)},
        {"1/(1 - x)", 60, 60, Rational(1)},
        {"atan(x)", 99, 99, Rational(-1, 99)},
        {"log(1 + x)", 80, 80, Rational(-1, 80)},
        // tan: 2^(2k)(2^(2k) - 1)|B_2k|/(2k)! at x^(2k-1); k = 15 gives x^29.
        {"tan(x)", 29, 29, Rational(mpz_class("689005380505609448"), mpz_class("263505041412702261046875"))},
        {"1/(1 - x - x^2)", 40, 40, Rational(mpz_class("165580141"))},  // Fibonacci F(41)
        {"(1 + x)^(1/2)", 12, 12, Rational(mpz_class(-29393), mpz_class(4194304))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " coefficient of x^" + std::to_string(c.k));
        // The order equals k, so the coefficient checked is the last one the expansion keeps, the
        // one most exposed to a wrong recurrence.
        const Expr s = series(c.f, Rational(0), c.n);
        EXPECT_EQ(coefficient(s, c.k), c.expected);
    }
}

// A second method: c_k = f^(k)(a)/k! from the derivatives, compared in MPFR.
TEST_F(SeriesExpand, CoefficientsEqualDerivativesAtThePoint) {
    struct Case {
        const char* f;
        Rational a;
    };
    const Case cases[] = {
        {"exp(sin(x))", Rational(1, 2)}, {"tan(x)*log(2 + x)", Rational(0)}, {"x^(2/3)*cos(x)", Rational(1)},
        {"atan(x^2)/(3 + x)", Rational(-1)}, {"exp(x)/(2 - cos(x))", Rational(3, 2)}, {"sinh(x)^3", Rational(0)},
    };
    // Both expansions stop at x^6, so coefficients k = 0..6 are compared.
    const unsigned n = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " about " + c.a.to_string());
        const Expr f = P(c.f);
        // This expansion about a itself is only checked at the end for not collapsing to a number.
        // The coefficients are read from the shifted series.
        const Expr s = series_expand(ctx, f, "x", c.a, n);
        // Shift so that the coefficients sit at powers of x: f(a + x) about 0.
        const Expr shifted_series = series_expand(
            ctx, substitute_variable(ctx, f, "x", make_add(ctx, {make_number_node(ctx, c.a), P("x")})), "x",
            Rational(0), n);
        // Holds k! exactly as a Rational, built up one factor per step: 1, 1, 2, 6, and so on.
        Rational factorial(1);
        // d holds the k-th derivative. It is f itself at k = 0 and is differentiated once per
        // later step.
        Expr d = f;
        for (long k = 0; k <= static_cast<long>(n); ++k) {
            if (k > 0) {
                factorial *= Rational(k);
                // Each derivative comes from the previous one and is collected before the next
                // step, which keeps the expression from growing through six rounds.
                d = collect_derivative_terms(ctx, differentiate(ctx, d, "x"));
            }
            // Substituting the exact rational centre and simplifying leaves a closed form with no
            // x, for example exp(sin(1/2)) at order 0.
            const Expr at = canonical_simplify(ctx, substitute_variable(ctx, d, "x", make_number_node(ctx, c.a)));
            // The empty point works because no symbol is left. 1/k! is multiplied in symbolically
            // before evaluation, so no double rounding enters.
            Mp expected = evaluate(make_mul(ctx, {make_number_node(ctx, Rational(1) / factorial), at}), {});
            // The coefficient of x^k of the shifted series, read numerically.
            Expr term;
            // Each term is multiplied by x^-k. A term that becomes free of x was c*x^k, and c is
            // its coefficient. If several terms match, the last one is kept.
            for (const Expr& t : shifted_series.operands()) {
                const Expr rest = canonical_simplify(ctx, make_mul(ctx, {t, P("x^" + std::to_string(-k))}));
                if (is_free_of_variable(rest, "x")) term = rest;
            }
            // No matching term means that coefficient is 0.
            Mp got = term ? evaluate(term, {}) : Mp(0);
            // 1e-40 is far above the rounding of 256-bit arithmetic, yet far below any real
            // difference in a coefficient.
            EXPECT_TRUE(testing::close_enough(got, expected, 1e-40))
                << "k = " << k << ": " << got.to_string() << " against " << expected.to_string();
        }
        EXPECT_FALSE(s.is_number());
    }
}

// Exact strings of the small cases a user sees first.
TEST_F(SeriesExpand, KnownSeriesPrintExactly) {
    struct Case {
        const char* f;
        Rational a;
        unsigned n;
        const char* expected;
    };
    const Case cases[] = {
        {"exp(x)", Rational(0), 3, "1 + x + 1/2*x^2 + 1/6*x^3 + O(x^4)"},
        {"exp(x)", Rational(0), 0, "1"},          // order 0: the value alone, no O term
        {"5", Rational(0), 4, "5 + O(x^5)"},      // free of x
        {"a*x", Rational(0), 0, "0"},             // f(0)
        {"a*x", Rational(0), 2, "x*a + O(x^3)"},  // the symbolic coefficient is kept
        {"exp(x)", Rational(-2), 1, "(2 + x)*exp(-2) + O((2 + x)^2) + exp(-2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        // The comparison is of printed strings, so it also fixes the term order and formatting the
        // printer gives.
        EXPECT_EQ(S(series(c.f, c.a, c.n)), c.expected);
    }
}

// Coefficients that are not rational stay exact: e, never 2718281/1000000.
TEST_F(SeriesExpand, TranscendentalCoefficientsStayExact) {
    const Expr s = series("exp(x + 1)", Rational(0), 6);
    // A plain text search for the leading decimal digits of e in the printed series.
    EXPECT_EQ(S(s).find("2718281"), std::string::npos) << S(s);
    const Expr expected = P("exp(1)*(1 + x + x^2/2 + x^3/6 + x^4/24 + x^5/120 + x^6/720)");
    // Expanding and collecting the difference to exactly "0" shows that every kept coefficient is
    // exp(1)/k! in exact form.
    EXPECT_EQ(S(expand_and_collect(ctx, make_sub(ctx, polynomial_part(ctx, s), expected), 1000)), "0");
}

// Each case must throw Error with the given code and exact message. Code 200 is used for points
// where the function is not analytic; floor's missing derivative rule gives 400.
TEST_F(SeriesExpand, RefusesWhatHasNoTaylorSeries) {
    struct Case {
        const char* f;
        Rational a;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"log(x)", Rational(0), 200, kNotAnalyticMessage},   {"1/x", Rational(0), 200, kNotAnalyticMessage},
        {"sqrt(x)", Rational(0), 200, kNotAnalyticMessage},  {"cot(x)", Rational(0), 200, kNotAnalyticMessage},
        {"log(x)", Rational(-1), 200, kNotAnalyticMessage},  {"abs(x)", Rational(0), 200, kNotAnalyticMessage},
        {"x^2*log(x)", Rational(0), 200, kNotAnalyticMessage}, {"Gamma(x)", Rational(0), 200, kNotAnalyticMessage},
        {"1/(x - 1/3)", Rational(1, 3), 200, kNotAnalyticMessage},
        {"floor(x)", Rational(1, 2), 400, "derivative rule not implemented for floor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        try {
            const Expr s = series(c.f, c.a, 3);
            // Any return, even a plausible-looking series, is a failure; the printed result shows
            // what came back.
            ADD_FAILURE() << "answered " << S(s);
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(SeriesExpand, OrdersAboveTheLimitAreRefused) {
    // One past the maximum that max_series_order reports for this context.
    const unsigned too_big = static_cast<unsigned>(max_series_order(ctx)) + 1;
    try {
        series("exp(x)", Rational(0), too_big);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // Only the code is checked for the order limit, not the message.
        EXPECT_EQ(e.code(), 300);
    }
    // What a negative order becomes when passed as unsigned.
    EXPECT_THROW(series("exp(x)", Rational(0), static_cast<unsigned>(-1)), Error);
}

}  // namespace
}  // namespace tovalix
