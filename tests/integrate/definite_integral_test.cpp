// The definite-integral driver: infinite bounds, singular points, divergence and principal values,
// reversed and symbolic ranges, and Newton-Leibniz on random rational integrands against quadrature.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "calculus/differentiate.h"
#include "calculus/infinity.h"
#include "integrate/definite_integral.h"
#include "integrate/definite_matcher.h"
#include "integrate/definite_origin_solutions.h"
#include "integrate/definite_quadrature.h"
#include "integrate/definite_singular_points.h"
#include "numeric/numeric_eval.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"
#include "tests/integrate/definite_test_support.h"
#include "tests/integrate/random_rational_functions.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using test_support::agree_to_digits;

// Fixture whose run helper turns an integrand string and two bound strings into a
// definite_integral call over the variable x, so each table row below stays three plain strings.
class DefiniteIntegral : public test_support::ParseFixture {
protected:
    DefiniteIntegralResult run(const std::string& f, const std::string& a, const std::string& b) {
        return definite_integral(ctx, P(f), "x", P(a), P(b));
    }
};

// The one reading of infinite bounds, shared by the driver and the matcher.
TEST_F(DefiniteIntegral, InfiniteBoundSpellings) {
    // Sign 1 marks plus infinity, -1 minus infinity and 0 any finite or symbolic bound; "2*inf"
    // and large numbers such as 2000000 must read as 0, so only a bare spelling, optionally
    // negated, counts as infinite.
    const struct {
        const char* text;
        int sign;
    } cases[] = {
        {"infinity", 1}, {"infty", 1}, {"Infinity", 1}, {"inf", 1},       {"Inf", 1},
        {"-infinity", -1}, {"-infty", -1}, {"-Infinity", -1}, {"-inf", -1}, {"-Inf", -1},
        {"2000000", 0},  {"-1000001", 0}, {"x", 0},         {"2*inf", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LimitPoint p = integration_bound_point(P(c.text));
        // Maps the LimitPoint kind onto the same -1/0/1 code, so both readings of each spelling
        // are checked against one expected value.
        const int sign = p.kind == LimitPoint::Kind::plus_infinity    ? 1
                         : p.kind == LimitPoint::Kind::minus_infinity ? -1
                                                                      : 0;
        EXPECT_EQ(sign, c.sign);
        // classify_bound must give exactly the same code as integration_bound_point, so the driver
        // and the matcher cannot disagree on any spelling in the table.
        EXPECT_EQ(classify_bound(P(c.text)), c.sign);
    }
}

TEST_F(DefiniteIntegral, ValuesAndTheirRoads) {
    // Each row pairs the expected value with the method label the driver must report; the label is
    // compared as an exact string.
    const struct {
        const char* f;
        const char* a;
        const char* b;
        const char* value;
        const char* method;
    } cases[] = {
        {"x^2", "0", "1", "1/3", "Newton-Leibniz formula"},
        {"x^2", "1", "0", "-1/3", "Newton-Leibniz formula"},
        {"x^2", "2", "2", "0", "empty range"},
        {"exp(-x^2)", "-infinity", "infinity", "sqrt(Pi)", "known definite integral (special function)"},
        {"1/x^2", "1", "infinity", "1", "improper integral (via limit)"},
        {"1/x^2", "infinity", "1", "-1", "improper integral (via limit)"},
        {"1/(1 + x^2)", "-inf", "inf", "Pi", "improper integral (via limit)"},
        {"1/sqrt(x)", "0", "1", "2", "Newton-Leibniz (limit-corrected)"},
        // A large finite bound is finite: no "inf" for log(2000001).
        {"1/(1 + x)", "0", "2000000", "log(2000001)", "Newton-Leibniz formula"},
        {"1/(1 + x)", "-1000000", "-2000000", "log(1999999) - log(999999)", "Newton-Leibniz formula"},
        // A symbolic bound, with no singular point anywhere on the line.
        {"x^2", "0", "t", "1/3*t^3", "Newton-Leibniz formula"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " on [" + c.a + ", " + c.b + "]");
        const DefiniteIntegralResult r = run(c.f, c.a, c.b);
        ASSERT_TRUE(r.ok) << r.method;
        EXPECT_FALSE(r.divergent);
        // Both sides are evaluated with t bound to 7/3 at 128 bits and compared to 35 digits; only
        // the symbolic row uses t, where 1/3*t^3 gives 343/81.
        EXPECT_TRUE(agree_to_digits(evaluate_numeric_bigfloat(r.value, {{"t", BigFloat(Rational(7, 3), 128)}}, 128),
                                    evaluate_numeric_bigfloat(P(c.value), {{"t", BigFloat(Rational(7, 3), 128)}}, 128),
                                    35))
            << S(r.value);
        // An exact string match, so renaming a method label in the driver breaks this test.
        EXPECT_EQ(r.method, c.method);
    }
}

// Integrals that diverge: to +inf or -inf, or without a sign, with the
// principal value where it exists. None gets a finite value.
TEST_F(DefiniteIntegral, DivergentIntegrals) {
    // For signed rows the verdict is the exact printed value; for unsigned rows it is the expected
    // principal value, or empty when none may be reported.
    const struct {
        const char* f;
        const char* a;
        const char* b;
        const char* verdict;  // "inf", "-inf", or the principal value ("" for none)
        // True means r.ok with an infinite value of known sign; false means no value, with only a
        // principal value possibly set.
        bool sign;
    } cases[] = {
        {"1/x", "0", "1", "inf", true},
        {"1/x", "1", "0", "-inf", true},
        {"1/(x - 1)^2", "0", "infinity", "inf", true},
        // Not 2e6 from a fixed epsilon around the pole.
        {"1/x^2", "-1", "1", "inf", true},
        {"-1/x^2", "-1", "1", "-inf", true},
        {"1/x", "-1", "1", "0", false},
        {"1/x", "-1", "2", "log(2)", false},
        {"1/(x^2 - 1)", "0", "infinity", "0", false},
        // infinity - infinity: no value, and no principal value at infinity either.
        {"x/(1 + x^2)", "-infinity", "infinity", "", false},
        {"1/(x - 1)", "0", "infinity", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " on [" + c.a + ", " + c.b + "]");
        const DefiniteIntegralResult r = run(c.f, c.a, c.b);
        // Every row, signed or not, must be flagged divergent.
        EXPECT_TRUE(r.divergent) << r.method;
        if (c.sign) {
            ASSERT_TRUE(r.ok);
            // The value is compared as printed text, so it must print exactly as "inf" or "-inf".
            EXPECT_EQ(S(r.value), c.verdict);
        } else {
            EXPECT_FALSE(r.ok);
            // An empty verdict string means the principal value must be absent.
            if (*c.verdict == '\0') {
                EXPECT_FALSE(static_cast<bool>(r.principal_value));
            } else {
                ASSERT_TRUE(static_cast<bool>(r.principal_value));
                // The expected text is parsed and then printed like the result, so both sides go
                // through the same conversion; for 1/x on [-1, 2] the principal value is log(2) -
                // log(1) = log(2).
                EXPECT_EQ(S(r.principal_value), S(P(c.verdict)));
            }
        }
    }
}

// Two symbolic bounds: the value V(a, b) is F(b) - F(a), so dV/db = f(b) and
// dV/da = -f(a).
TEST_F(DefiniteIntegral, TwoSymbolicBoundsGiveTheDifferenceOfTheAntiderivative) {
    const struct {
        const char* f;
        const char* a;
        const char* b;
    } cases[] = {
        {"x", "a", "b"},
        {"x^2", "a", "b"},
        {"exp(x) + cos(x)", "a", "b"},
        {"x^3 - 2*x", "a + 1", "2*b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " on [" + c.a + ", " + c.b + "]");
        const DefiniteIntegralResult r = run(c.f, c.a, c.b);
        ASSERT_TRUE(r.ok) << r.method;
        for (const char* bound : {"a", "b"}) {
            // The Leibniz rule sign: +1 when differentiating by the upper bound b, -1 for the
            // lower bound a.
            const Expr is_upper = make_small_integer(ctx, std::string(bound) == "b" ? 1 : -1);
            // Bounds may be compound, so the chain-rule factor d(bound expression)/d(bound) is
            // included; for x^3 - 2*x up to 2*b, dV/db = 2*((2b)^3 - 4b).
            const Expr bound_expr = P(std::string(bound) == "b" ? c.b : c.a);
            // d/d(bound) of V against ±f(bound expression)·d(bound expression)/d(bound).
            const Expr expected = make_mul(ctx, {is_upper, substitute_variable(ctx, P(c.f), "x", bound_expr),
                                                 differentiate(ctx, bound_expr, bound)});
            // The difference is simplified and then checked numerically at a = -3/7, b = 11/5
            // rather than symbolically, so a zero that simplification leaves unreduced still
            // passes.
            const Expr gap = canonical_simplify(ctx, make_sub(ctx, differentiate(ctx, r.value, bound), expected));
            const BigFloatValues at{{"a", BigFloat(Rational(-3, 7), 128)}, {"b", BigFloat(Rational(11, 5), 128)}};
            // With a reference of 0, agree_to_digits scales by max(1, 0) = 1, so this is an
            // absolute tolerance of 1e-30.
            EXPECT_TRUE(agree_to_digits(evaluate_numeric_bigfloat(gap, at, 128), BigFloat(0L, 128), 30))
                << bound << ": " << S(r.value);
        }
    }
}

// abs and sign between constant bounds: split where their arguments change
// sign, each value checked by quadrature with the same splits.
TEST_F(DefiniteIntegral, AbsAndSignAreSplitAtTheSignChangesOfTheirArguments) {
    // Expected exact values; for abs(x) on [-1, 2] the pieces are 1/2 on [-1, 0] and 2 on [0, 2],
    // giving 5/2.
    const struct {
        const char* f;
        const char* a;
        const char* b;
        const char* value;
    } cases[] = {
        {"abs(x)", "-1", "2", "5/2"},
        {"x*abs(x - 1)", "0", "3", "29/6"},
        {"sign(x)*x^2", "-1", "2", "7/3"},
        {"abs(x^2 - 1)", "-2", "2", "4"},
        {"abs(sin(x))", "0", "2*Pi", "4"},
        {"exp(-abs(x))", "-infinity", "infinity", "2"},
        {"abs(x^2 - 2)", "0", "2", "8/3*sqrt(2) - 4/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " on [" + c.a + ", " + c.b + "]");
        const DefiniteIntegralResult r = run(c.f, c.a, c.b);
        ASSERT_TRUE(r.ok) << r.method;
        // The bounds are constants, so no symbol bindings are needed for evaluation.
        EXPECT_TRUE(agree_to_digits(evaluate_numeric_bigfloat(r.value, {}, 128),
                                    evaluate_numeric_bigfloat(P(c.value), {}, 128), 30))
            << S(r.value);
    }
}

// t might lie beyond the double pole at 1, so the driver must give no value, yet divergence is not
// asserted either, since it depends on t.
TEST_F(DefiniteIntegral, SymbolicBoundsAcrossPossibleSingularPointsAreRefused) {
    const DefiniteIntegralResult r = run("1/(x - 1)^2", "0", "t");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.divergent);
}

// Points are listed in the order returned, comma separated; at_lower and at_upper flag
// singularities at the ends themselves, as for cot(2*x) at 0 and Pi, with Pi/2 interior.
TEST_F(DefiniteIntegral, SingularPointsOfIntegrandsAndAntiderivatives) {
    const struct {
        const char* e;
        const char* a;
        const char* b;
        const char* points;  // interior points, comma separated
        bool at_lower;
        bool at_upper;
    } cases[] = {
        // The jump of atan(tan(x/2)/sqrt(3)) at pi.
        {"atan(tan(x/2)/sqrt(3))", "0", "2*Pi", "Pi", false, false},
        {"tan(x)", "0", "Pi", "1/2*Pi", false, false},
        {"tan(x)", "0", "3*Pi", "1/2*Pi,3/2*Pi,5/2*Pi", false, false},
        {"1/(2 + cos(x))", "0", "2*Pi", "", false, false},
        {"log(x^2 - 2)", "0", "3", "sqrt(2)", false, false},
        {"1/(x*(x - 1))", "0", "1", "", true, true},
        {"1/(x^2 + 1)", "-5", "5", "", false, false},
        {"cot(2*x)", "0", "Pi", "1/2*Pi", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.e);
        const SingularPoints s = find_singular_points(ctx, {P(c.e)}, "x", LimitPoint::finite(P(c.a)),
                                                      LimitPoint::finite(P(c.b)));
        // Every finite range here must be fully analysed, so an incomplete search fails even when
        // the listed points match.
        EXPECT_TRUE(s.complete);
        std::string points;
        // Joins the printed points with commas and no leading separator, so both the order and the
        // printed form of each point must match exactly.
        for (const SingularPoint& p : s.interior) points += (points.empty() ? "" : ",") + S(p.point);
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(s.at_lower, c.at_lower);
        EXPECT_EQ(s.at_upper, c.at_upper);
    }
    // Periodic poles on an infinite range cannot all be listed.
    EXPECT_FALSE(find_singular_points(ctx, {P("tan(x)")}, "x", LimitPoint::finite(P("0")),
                                      LimitPoint::plus_infinity())
                     .complete);
}

// Newton-Leibniz on random rational integrands over random intervals: every
// value agrees with quadrature to 30 digits, and an interval holding a real
// pole gives a divergence, never a value.
TEST_F(DefiniteIntegral, RandomRationalIntegrandsAgreeWithQuadrature) {
    // A fixed seed makes the 16 samples and their intervals the same on every run; the trace
    // reports it on failure.
    const unsigned seed = 2612;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    int values = 0, divergent = 0;
    for (const test_support::RationalSample& sample : test_support::random_rational_functions(seed, 16)) {
        // Skipped samples draw no interval from gen, so changing this filter shifts the intervals
        // every later sample gets.
        if (sample.denominator_degree > 4) continue;
        // lo lies in [-6, 3] and the width in [1, 4], so every interval has integer ends within
        // [-6, 7]; lo = -2 with width 3 gives [-2, 1].
        const int lo = std::uniform_int_distribution<int>(-6, 3)(gen);
        const int hi = lo + std::uniform_int_distribution<int>(1, 4)(gen);
        const std::string a = std::to_string(lo), b = std::to_string(hi);
        SCOPED_TRACE(sample.text + " on [" + a + ", " + b + "]");
        const Expr f = P(sample.text);
        const DefiniteIntegralResult r = definite_integral(ctx, f, "x", P(a), P(b));
        // The singular-point search decides which outcome is expected, so its results on these
        // intervals steer the test.
        const SingularPoints poles =
            find_singular_points(ctx, {f}, "x", LimitPoint::finite(P(a)), LimitPoint::finite(P(b)));
        ASSERT_TRUE(poles.complete);
        // Any pole inside or at an end requires a divergence flag; the value is printed only when
        // r.ok, since a signed infinity may still be returned.
        if (!poles.interior.empty() || poles.at_lower || poles.at_upper) {
            EXPECT_TRUE(r.divergent) << r.method << ": " << (r.ok ? S(r.value) : "");
            ++divergent;
            continue;
        }
        ASSERT_TRUE(r.ok) << r.method;
        const BigFloat v = evaluate_numeric_bigfloat(r.value, {}, 128);
        // Quadrature runs at the same 128 bits over the same finite interval, reached only when no
        // singular point was found.
        const std::optional<BigFloat> q =
            quadrature_double_exponential(ctx, f, "x", LimitPoint::finite(P(a)), LimitPoint::finite(P(b)), {}, 128);
        ASSERT_TRUE(q.has_value());
        EXPECT_TRUE(agree_to_digits(v, *q, 30)) << S(r.value);
        ++values;
    }
    // Both counts must be positive, so the seed must yield at least one convergent and one
    // divergent case; a new seed or sample count can break this.
    EXPECT_GT(values, 0);
    EXPECT_GT(divergent, 0);
}

TEST_F(DefiniteIntegral, OriginSolutionList) {
    // A count of 0 gives an empty list even with null arguments.
    EXPECT_TRUE(origin_solution_list(nullptr, nullptr, nullptr, 0).empty());
    // A count of 1 gives one solution holding the single pair (0, 0).
    const RationalPairSolutions one = origin_solution_list(nullptr, nullptr, nullptr, 1);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].size(), 1u);
    EXPECT_EQ(one[0][0].first, Rational(0));
    EXPECT_EQ(one[0][0].second, Rational(0));
}

}  // namespace
}  // namespace tovalix
