// Gosper's algorithm and the summation recurrences: antidifferences telescope exactly at integer points,
// non-summable terms are refused with their reason, closed forms are accepted or rejected by their recurrence.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/error.h"
#include "calculus/gosper.h"
#include "calculus/summation_recurrence.h"
#include "calculus/term_ratio.h"
#include "tests/support/library_services.h"
#include "expr/builders.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

// The exact value of a term at k = k0: numbers, k, sums, products, integer
// powers, rational bases to integer exponents, factorials and Gamma of
// integers. Nothing at a pole or for any other shape.
std::optional<Rational> exact_term_value(const Expr& e, const std::string& k, long k0) {
    // A number is its own value, and a symbol has one only when it is the summation variable, so a
    // term with any other symbol gives nothing.
    if (e.is_number()) return expr_numeric_value(e);
    if (e.is_symbol()) {
        if (e.name() == k) return Rational(k0);
        return std::nullopt;
    }
    if (e.is_add() || e.is_mul()) {
        // The accumulator starts at the identity of the operation, and one operand without a value
        // makes the whole sum or product valueless.
        Rational acc(e.is_add() ? 0 : 1);
        for (const Expr& op : e.operands()) {
            std::optional<Rational> v = exact_term_value(op, k, k0);
            if (!v) return std::nullopt;
            if (e.is_add()) acc += *v;
            else acc *= *v;
        }
        return acc;
    }
    if (e.is_pow()) {
        std::optional<Rational> b = exact_term_value(e.operand(0), k, k0);
        std::optional<Rational> x = exact_term_value(e.operand(1), k, k0);
        // Only integer exponents that fit a long are taken, so 2^(1/2) gives nothing.
        if (!b || !x || !x->is_integer() || !x->numerator().fits_slong_p()) return std::nullopt;
        const long n = x->numerator().get_si();
        // Zero to a negative power is a pole.
        if (n < 0 && b->is_zero()) return std::nullopt;
        // The power is taken at the magnitude of the exponent and inverted for negative n:
        // (2/3)^-2 gives p = 4/9 and returns 9/4.
        const Rational p = rational_pow(*b, static_cast<uint64_t>(n < 0 ? -n : n));
        return n < 0 ? Rational(1) / p : p;
    }
    if (e.is_function() && (e.name() == "factorial" || e.name() == "Gamma")) {
        std::optional<Rational> a = exact_term_value(e.operand(0), k, k0);
        if (!a || !a->is_integer()) return std::nullopt;
        // Gamma(a) = (a-1)!, so Gamma(5) gives m = 4 and 24; factorial(-1) and Gamma(0) give m <
        // 0, a pole, and no value.
        long m = a->numerator().get_si() - (e.name() == "Gamma" ? 1 : 0);
        if (m < 0) return std::nullopt;
        Rational f(1);
        // For m = 0 or 1 the loop does not run and the value stays 1.
        for (long i = 2; i <= m; ++i) f *= Rational(i);
        return f;
    }
    return std::nullopt;
}

class Gosper : public test_support::ParseFixture {
protected:
    void SetUp() override { testing::register_layer_services(); }

    // A term with no ratio throws with the library's reason, so that test case fails with a
    // message instead of going on with a wrong ratio.
    RationalFunction ratio_of(const std::string& term) {
        TermRatio r = hypergeometric_term_ratio(ctx, P(term), "k");
        if (!r.ratio) throw Error(ErrorCode::kInvalidArgument, "no ratio: " + r.reason);
        return *r.ratio;
    }

    // z(k0+1) - z(k0) = t(k0) at the integer points 1..12 where everything
    // is defined (at least six of them), z = b(k-1)·x(k)/c(k)·t(k).
    void expect_telescopes(const std::string& term, const GosperResult& g) {
        const Expr t = P(term);
        // Shifting by -1 gives b(k-1) as a polynomial, so z can evaluate it directly.
        const Poly<Rational> bm = shift_polynomial(g.b, Rational(-1));
        auto z = [&](long k0) -> std::optional<Rational> {
            std::optional<Rational> tv = exact_term_value(t, "k", k0);
            const Rational c = evaluate_univariate(g.c, Rational(k0));
            // z is left undefined where the term has no value or c vanishes.
            if (!tv || c.is_zero()) return std::nullopt;
            return evaluate_univariate(bm, Rational(k0)) * evaluate_univariate(g.certificate, Rational(k0)) / c * *tv;
        };
        int checked = 0;
        for (long k0 = 1; k0 <= 12; ++k0) {
            std::optional<Rational> z0 = z(k0), z1 = z(k0 + 1), tv = exact_term_value(t, "k", k0);
            // Points where either end or the term is undefined are skipped:
            // factorial(k)/(2*factorial(k-2)) at k = 1 needs factorial(-1).
            if (!z0 || !z1 || !tv) continue;
            // The rationals are compared as strings, so the check is exact.
            EXPECT_EQ((*z1 - *z0).to_string(), tv->to_string()) << "k = " << k0;
            ++checked;
        }
        // The floor of six keeps the skips from hollowing out the check.
        EXPECT_GE(checked, 6);
    }
};

// The textbook set: every success telescopes; the failures are the ones no
// hypergeometric antidifference exists for.
TEST_F(Gosper, TextbookSumsTelescopeOrAreRefused) {
    struct Case {
        const char* term;
        bool summable;
    };
    const Case cases[] = {
        {"k", true},
        {"k^2", true},
        {"k^3", true},
        {"k^30", true},  // once a 60 x 60 resultant of (k+1)^30 and (k+h)^30: seconds
        {"1/(k*(k+1))", true},
        {"1/(k*(k+2))", true},
        {"1/(k*(k+3))", true},  // dispersion 2: the first shift has a trivial gcd
        {"1/((2*k-1)*(2*k+1))", true},
        {"k/((k+1)*(k+2)*(k+3))", true},
        {"1/(k*(k+1)*(k+2))", true},
        {"(2*k+1)/(k^2*(k+1)^2)", true},
        {"1/(k*(k+12))", true},  // dispersion 11, past any fixed number of shifts
        {"k^2 + k", true},
        {"(k+1)*(k+2)*(k+3)*(k+4)*(k+5)*(k+6)*(k+7)*(k+8)*(k+9)*(k+10)*(k+11)/k^11", false},
        {"1/k", false},
        {"1/k^2", false},
        {"1/(k^2+1)", false},
        {"2^k", true},
        {"k*2^k", true},
        {"k^2*2^k", true},
        {"k^3*2^k", true},
        {"k*factorial(k)", true},
        {"(-1)^k*k", true},
        {"(4*k+1)*factorial(k)/factorial(2*k+1)", true},
        {"factorial(2*k)/(factorial(k)^2*4^k)", true},
        {"factorial(k)/(2*factorial(k-2))", true},  // binomial(k, 2)
        {"factorial(k)", false},
        {"1/factorial(k)", false},
        {"Gamma(k+1)*k", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        // The name is qualified because inside the test body Gosper names the fixture class, which
        // hides the function.
        const GosperResult g = tovalix::Gosper(ratio_of(c.term), "k");
        EXPECT_EQ(g.success, c.summable) << g.message;
        if (g.success) {
            expect_telescopes(c.term, g);
        } else {
            // A refused term must say why.
            EXPECT_FALSE(g.message.empty());
        }
    }
}

TEST_F(Gosper, NormalFormUsesTheWholeDispersionSet) {
    // Res_k(k(k+3), (k+1+h)(k+4+h)) has the roots -4, -1, -1, 2: only 2 counts.
    const RationalFunction r = ratio_of("1/(k*(k+3))");
    // Only nonnegative integer shifts make up the dispersion set.
    const std::vector<std::uint64_t> h = dispersion_set(r.numerator(), r.denominator());
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0], 2u);
    const GosperResult g = tovalix::Gosper(r, "k");
    // gcd(a(k), b(k + j)) = 1 for every j >= 0 afterwards.
    for (long j = 0; j <= 12; ++j) {
        // A gcd of total degree 0 is a constant, so a and the shifted b share no factor for any of
        // these shifts.
        EXPECT_EQ(total_degree(gcd_multivariate(g.a, shift_polynomial(g.b, Rational(j)))), 0u) << j;
    }
}

TEST_F(Gosper, ShiftPolynomialIsTaylorShift) {
    // The polynomial has rational coefficients.
    const Poly<Rational> p = *expr_to_univariate_polynomial(ctx, P("3*k^4 - k^2 + 7*k - 2"), "k");
    for (long h : {-3L, 0L, 5L}) {
        const Poly<Rational> s = shift_polynomial(p, Rational(h));
        for (long x : {-2L, 0L, 1L, 4L}) {
            // s must be p shifted by h: for h = 5 and x = -2, s(-2) is compared with p(3).
            EXPECT_EQ(evaluate_univariate(s, Rational(x)), evaluate_univariate(p, Rational(x + h)));
        }
    }
}

TEST_F(Gosper, HugeDispersionIsALimitNotAHang) {
    try {
        (void)tovalix::Gosper(ratio_of("1/(k*(k+1000000))"), "k");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), static_cast<int>(ErrorCode::kResourceLimit));
        EXPECT_NE(std::string(e.what()).find("dispersion"), std::string::npos);
    }
}

TEST_F(Gosper, SumRecordsAndReasons) {
    struct Case {
        const char* term;
        bool success;
        unsigned order;
        const char* message_part;
    };
    const Case cases[] = {
        {"k", true, 0, "particular solution"},
        {"2^k", true, 0, "deg=0"},
        {"1/k", true, 1, "no solution (inconsistent)"},  // only the order-1 recurrence of a summand free of n
        {"Harmonic(k)", false, 0, "not a hypergeometric term in k: Harmonic(k)"},
        {"x^k", false, 0, "outside the rational functions"},
        {"n + k", false, 0, "summand holds n"},
        {"k^k", false, 0, "not a hypergeometric term"},
        {"(k+1)^100000000", false, 0, "exponent too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        // n is the variable of the recurrence and k the summation variable.
        const SummationRecurrence r = gosper_sum(ctx, P(c.term), "n", "k");
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.order, c.order);
        EXPECT_NE(r.message.find(c.message_part), std::string::npos) << r.message;
        if (!r.success) {
            // A failed result carries neither coefficients nor a certificate.
            EXPECT_TRUE(r.coefficients.empty());
            EXPECT_FALSE(r.certificate);
        }
    }
    const SummationRecurrence k = gosper_sum(ctx, P("k"), "n", "k");
    // k(k-1)/2 has forward difference (k+1)k/2 - k(k-1)/2 = k, so it telescopes to the summand.
    EXPECT_EQ(S(k.certificate), S(P("k^2/2 - k/2")));
    // A zero summand raises an error, while an empty expression only reports failure.
    EXPECT_THROW((void)gosper_sum(ctx, P("0"), "n", "k"), Error);
    EXPECT_FALSE(gosper_sum(ctx, Expr(), "n", "k").success);
}

TEST_F(Gosper, ShiftedSummandKeepsItsVerdict) {
    for (std::uint32_t s : {0u, 1u, 5u}) {
        SCOPED_TRACE(s);
        // The verdict for 1/(k*(k+3)) must not depend on the shift s.
        const SummationRecurrence r = gosper_sum_shifted(ctx, P("1/(k*(k+3))"), "n", "k", s);
        EXPECT_TRUE(r.success);
        EXPECT_EQ(r.order, 0u);
        // For 1/k^2, success with order 0 must never be reported at any shift.
        EXPECT_EQ(gosper_sum_shifted(ctx, P("1/k^2"), "n", "k", s).order == 0 &&
                      gosper_sum_shifted(ctx, P("1/k^2"), "n", "k", s).success,
                  false);
    }
}

TEST_F(Gosper, SampledRecurrencesHoldIdentically) {
    // 1/(k+1): -F(n) + F(n+1) = 0 with y = 0.
    const SummationRecurrence r = gosper_sum(ctx, P("1/(k+1)"), "n", "k");
    ASSERT_TRUE(r.success);
    ASSERT_EQ(r.order, 1u);
    ASSERT_EQ(r.coefficients.size(), 2u);
    EXPECT_EQ(S(r.coefficients[0]), "-1");
    EXPECT_EQ(S(r.coefficients[1]), "1");
    EXPECT_EQ(S(r.certificate), "0");
    // The summation variable as recurrence variable: F(n+1)/F(n) = t(n+1)/t(n).
    const SummationRecurrence s = gosper_sum(ctx, P("factorial(k)"), "k", "k");
    ASSERT_TRUE(s.success);
    EXPECT_EQ(s.order, 1u);
}

TEST_F(Gosper, ClosedFormsAgainstTheirRecurrences) {
    struct Case {
        const char* term;
        const char* closed_form;
        bool accepted;
    };
    const Case cases[] = {
        {"k", "n*(n-1)/2", true},  // Σ_{k<n} k; once rejected because only 0 passed
        {"k", "n*(n-1)/2 + 7", true},
        {"k", "n^2/2", false},
        {"k^3", "(n*(n-1)/2)^2", true},
        {"1/(k*(k+1))", "-1/n", true},
        {"1/(k*(k+1))", "1/n", false},
        // a summand free of k: F(n) = t(n) times the number of terms
        {"1/(n+1)", "3/(n+1)", true},
        {"1/(n+1)", "5", false},
        {"1/(n+1)", "n", false},
        {"k*n", "n", false},
        {"2^k", "2^n", true},
        {"2^k", "2^(n+1)", false},
        {"k*factorial(k)", "factorial(n)", true},
        {"(-1)^k*k", "(-1)^n*(1 - 2*n)/4", true},
        {"factorial(2*k)/(factorial(k)^2*4^k)", "2*n*factorial(2*n)/(factorial(n)^2*4^n)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " ~ " + c.closed_form);
        // n(n-1)/2 at n = 3 gives 3 = 0+1+2; adding 7 keeps the verdict, but n^2/2 differs from
        // the true sum by n/2, which is not constant, and is rejected.
        EXPECT_EQ(verify_sum_closed_form(ctx, P(c.term), P(c.closed_form), "n", "k"), c.accepted);
    }
}

TEST_F(Gosper, ConstantSummandCoefficientUsesWholeTerms) {
    // t = 1/(n+1): -t(n)/t(n+1) = -(n+2)/(n+1), not the ratio of numerators.
    const SummationRecurrence r = constant_summand_recurrence(ctx, P("1/(n+1)"), "n", "k");
    ASSERT_TRUE(r.success);
    ASSERT_EQ(r.coefficients.size(), 2u);
    for (long n0 : {0L, 1L, 5L}) {
        // At n0 = 1 this is -3/2.
        const Rational expected = -Rational(n0 + 2) / Rational(n0 + 1);
        // The coefficient is evaluated exactly, with n standing in the place of the term variable.
        EXPECT_EQ(exact_term_value(r.coefficients[1], "n", n0)->to_string(), expected.to_string()) << n0;
    }
    // k*n holds k, so it is not a summand constant in k and is refused.
    EXPECT_FALSE(constant_summand_recurrence(ctx, P("k*n"), "n", "k").success);
}

}  // namespace
}  // namespace tovalix
