// Infinite series against partial sums in MPFR and known values; finite sums against direct summation.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <functional>
#include <string>

#include "calculus/sums_finite.h"
#include "calculus/sums_infinite.h"
#include "tests/support/library_services.h"
#include "expr/builders.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"
#include "tests/calculus/mpfr_eval.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using testing::evaluate;
using testing::Mp;

// Registers the layer services before each test, since evaluate and the summation code run in
// every test here.
class Sums : public test_support::ParseFixture {
protected:
    void SetUp() override { testing::register_layer_services(); }
};

// Each closed form from sum_infinite_series is evaluated in MPFR and compared with a partial sum.
// The method name it reports is checked too.
TEST_F(Sums, ConvergentSeriesMatchTheirPartialSums) {
    struct Case {
        const char* term;
        long start;
        long terms;       // partial sum over start .. start + terms - 1
        double tolerance;  // what the tail leaves
        const char* method;
        // Alternating terms: the last one counts half, the mean of two
        // neighbouring partial sums, whose error falls like 1/N^2.
        bool alternating = false;
    };
    // The tolerances follow the tails. For n^(-2) over 1000 terms the tail is about 1/1000, hence
    // 1.1e-3. For n^(-3) over 500 terms it is about 1/(2*500^2) = 2e-6, hence 2.1e-6.
    const Case cases[] = {
        {"(1/2)^n", 0, 400, 1e-60, "geometric"},
        {"(-2/3)^n", 0, 600, 1e-60, "geometric"},
        {"(1/pi)^n", 0, 400, 1e-60, "geometric"},
        {"exp(-1)^n", 0, 400, 1e-60, "geometric"},
        {"x^n/factorial(n)", 0, 80, 1e-60, "exp series"},
        {"(-3)^n/factorial(n)", 0, 120, 1e-40, "exp series"},
        {"n^(-2)", 1, 1000, 1.1e-3, "zeta even"},
        {"n^(-4)", 1, 400, 1e-8, "zeta even"},
        {"n^(-10)", 1, 50, 1e-15, "zeta even"},
        {"n^(-3)", 1, 500, 2.1e-6, "zeta (symbolic)"},
        {"n^(-12)", 1, 40, 1e-18, "zeta (symbolic)"},
        {"(-1)^(n + 1)*n^(-1)", 1, 2001, 1e-6, "alternating harmonic", true},
        // once wrongly log 2: the sign follows the shift
        {"(-1)^(n + 2)/n", 1, 2001, 1e-6, "alternating harmonic", true},
        {"(-1)^n/n", 1, 2001, 1e-6, "alternating harmonic", true},
        {"(-1)^(n - 3)/n", 1, 2001, 1e-6, "alternating harmonic", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const Expr term = P(c.term);
        const SumResult r = sum_infinite_series(ctx, term, "n");
        // ASSERT stops the whole test on the first case that finds no sum.
        ASSERT_TRUE(r.ok) << r.method;
        EXPECT_EQ(r.method, c.method);
        Mp partial(0);
        for (long k = c.start; k < c.start + c.terms; ++k) {
            // k is exact as a double for these counts. x = 0.7 is bound for the exp-series cases
            // and is ignored by terms without x.
            Mp t = evaluate(term, {{"n", Mp(static_cast<double>(k))}, {"x", Mp(0.7)}});
            // Halving the last term, k = 2001 in the alternating cases, averages the last two
            // partial sums.
            if (c.alternating && k + 1 == c.start + c.terms) mpfr_div_ui(t.get(), t.get(), 2, MPFR_RNDN);
            mpfr_add(partial.get(), partial.get(), t.get(), MPFR_RNDN);
        }
        // The value is evaluated at the same x = 0.7 as the terms.
        const Mp value = evaluate(r.value, {{"x", Mp(0.7)}});
        EXPECT_TRUE(testing::close_enough(partial, value, c.tolerance))
            << S(r.value) << " = " << value.to_string() << ", partial sum " << partial.to_string();
    }
}

// A failed sum must leave the term itself as the value, with the method saying why: "divergent" or
// "unsupported".
TEST_F(Sums, DivergentAndUnknownSeriesGetNoValue) {
    struct Case {
        const char* term;
        const char* method;
    };
    const Case cases[] = {
        {"5", "divergent"},
        {"2^n", "divergent"},          // once "summed" to -1
        {"(-1)^n", "divergent"},
        {"(3/2)^n", "divergent"},
        {"n^n", "unsupported"},        // once 1/(1 - n)
        {"n^n/factorial(n)", "unsupported"},  // once exp(n)
        {"x^n", "unsupported"},        // |x| < 1 cannot be decided
        {"n^(-1)", "unsupported"},
        {"n^(-3/2)", "unsupported"},
        {"n^2", "unsupported"},
        {"factorial(n)^(-1)", "unsupported"},
        {"3*x^n/factorial(n)", "unsupported"},
        {"n*2^n", "unsupported"},
        {"(-1)^(n + 1/2)/n", "unsupported"},
        {"(-1)^(2*n)/n", "unsupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const Expr term = P(c.term);
        const SumResult r = sum_infinite_series(ctx, term, "n");
        EXPECT_FALSE(r.ok) << S(r.value);
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.value, term);
    }
    // The zero term is the one case here where ok is true, with the method "zero".
    const SumResult zero = sum_infinite_series(ctx, P("0"), "n");
    EXPECT_TRUE(zero.ok);
    EXPECT_EQ(zero.method, "zero");
    EXPECT_EQ(S(zero.value), "0");
}

TEST_F(Sums, HornerEvaluation) {
    // Coefficients run from degree 0 upward, so {1, 0, 3} gives 1 + 0*y + 3*y^2.
    EXPECT_EQ(S(eval_coefficients_at(ctx, {Rational(1), Rational(0), Rational(3)}, P("y"))), S(P("3*y^2 + 1")));
    // The empty list and the zero polynomial both give 0.
    EXPECT_EQ(S(eval_coefficients_at(ctx, {}, P("y"))), "0");
    EXPECT_EQ(S(eval_coefficients_at(ctx, {Rational(0)}, P("y"))), "0");
}

// The closed form in n, at n = 0 .. 12, against the terms added one by one.
TEST_F(Sums, FiniteSumsMatchDirectSummation) {
    struct Case {
        const char* f;
        const char* lo;
        const char* method;
    };
    const Case cases[] = {
        {"c", "1", "constant"},
        {"k", "1", "polynomial antidifference"},
        {"k^2", "0", "polynomial antidifference"},
        {"3*k^5 - k/7 + 2", "2", "polynomial antidifference"},
        // binomials beyond 64 bits (degree 61 and up)
        {"k^70", "0", "polynomial antidifference"},
        {"(k + 1)^64 - k^63", "1", "polynomial antidifference"},
        {"2^k", "0", "geometric"},
        {"(1/3)^k", "1", "geometric"},
        {"y^k", "0", "geometric"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr f = P(c.f);
        // The sum runs from lo to the symbol n, so the closed form is a function of n.
        const SumResult r = sum_finite(ctx, f, "k", P(c.lo), P("n"));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.method, c.method);
        const long lo = std::stol(c.lo);
        Expr direct = make_small_integer(ctx, 0);
        // n starts at lo - 1, the empty sum. Here direct is still 0, so the closed form must also
        // give 0 there.
        for (long n = lo - 1; n <= 12; ++n) {
            // The term for k = n is added only once n reaches lo, which keeps direct equal to the
            // sum from lo to n.
            if (n >= lo) direct = canonical_simplify(ctx, make_add(ctx, {direct, substitute_variable(ctx, f, "k", make_small_integer(ctx, n))}));
            const Expr closed = canonical_simplify(ctx, substitute_variable(ctx, r.value, "n", make_small_integer(ctx, n)));
            const Expr difference = canonical_simplify(ctx, make_sub(ctx, closed, direct));
            // Numeric cases must cancel exactly, including the very large integers from k^70.
            // Differences still holding c or y are checked numerically instead.
            if (difference.is_number()) {
                EXPECT_EQ(S(difference), "0") << "n = " << n << ": " << S(closed) << " against " << S(direct);
            } else {
                // Only c and y are bound. Any other symbol left in the difference would make
                // evaluate throw.
                const Mp d = evaluate(difference, {{"c", Mp(0.3)}, {"y", Mp(1.7)}});
                EXPECT_TRUE(testing::close_enough(d, Mp(0), 1e-40)) << "n = " << n << ": " << S(difference);
            }
        }
    }
}

TEST_F(Sums, FiniteSumEdgeCases) {
    SumResult r = sum_finite(ctx, P("k"), "k", P("1"), P("n"));
    // The sum of k from 1 to n is n(n + 1)/2, printed in the expanded canonical form.
    EXPECT_EQ(S(r.value), S(P("n/2 + n^2/2")));
    r = sum_finite(ctx, P("c"), "k", P("3"), P("3"));
    EXPECT_EQ(S(r.value), "c");
    r = sum_finite(ctx, P("k"), "k", P("5"), P("1"));  // the formula, P(2) - P(5)
    // With lo = 5 above hi = 1, the antidifference is applied as it stands: P(2) - P(5) = -(2 + 3
    // + 4) = -9, not the empty-sum 0.
    EXPECT_EQ(S(r.value), "-9");
    // These four are refused even where a part alone would work: 3*2^k has a constant factor on a
    // geometric term, and a*k has a symbolic factor.
    for (const char* f : {"3*2^k", "sin(k)", "k^k", "a*k"}) {
        SCOPED_TRACE(f);
        r = sum_finite(ctx, P(f), "k", P("1"), P("n"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.method, "unsupported");
        // As with infinite sums, a refused sum returns the term unchanged as its value.
        EXPECT_EQ(r.value, P(f));
    }
}

}  // namespace
}  // namespace tovalix
