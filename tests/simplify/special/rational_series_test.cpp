// Expressions to rational functions and the series inverse, checked against the mathematics they stand for.
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expand.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/expr_to_rational_function.h"
#include "numeric/numeric_eval.h"
#include "simplify/special/series_inverse.h"

namespace tovalix {
namespace {

// Degree in x of a product of powers of x and factors free of x.
long x_degree(const Expr& t) {
    // A bare symbol has degree 1 only when it is x. Any other symbol is a coefficient and counts
    // as 0.
    if (t.is_symbol()) return t.name() == "x" ? 1 : 0;
    // The exponent is read as a machine long through get_si, so this relies on the exponent being
    // an integer node. For example, x^3 gives 3.
    if (t.is_pow() && t.operand(0).is_symbol() && t.operand(0).name() == "x") return t.operand(1).integer_value().get_si();
    // Degrees of the factors add. For example, 3*a*x^2*x gives 0 + 0 + 2 + 1 = 3.
    if (t.is_mul()) {
        long d = 0;
        for (const Expr& f : t.operands()) d += x_degree(f);
        return d;
    }
    // Numbers and every other node, a sum included, count as degree 0.
    return 0;
}

class RationalSeriesTest : public ::testing::Test {
protected:
    Expr parse(const std::string& s) { return parse_expression(ctx, s); }
    Expr canon(const std::string& s) { return canonical_simplify(ctx, parse(s)); }
    std::string text(const Expr& e) { return expr_to_string(e); }
    // The two expressions have equal values at x = 3/7 (and a = 5/3), to 120 bits.
    void expect_equal_values(const Expr& a, const Expr& b) {
        // The inputs are held at 300 bits so that rounding 3/7 and 5/3 does not limit the 120-bit
        // evaluation.
        BigFloatValues v{{"x", BigFloat(Rational(3, 7), 300)}, {"a", BigFloat(Rational(5, 3), 300)}};
        BigFloat va = evaluate_numeric_bigfloat(a, v, 120), vb = evaluate_numeric_bigfloat(b, v, 120);
        // Printed digits are compared, 30 of them, rather than the raw values. This absorbs
        // last-bit differences between two evaluations that take different routes.
        EXPECT_EQ(va.to_string(30), vb.to_string(30));
    }
    Context ctx;
};

TEST_F(RationalSeriesTest, RationalFunctionsOfQuotients) {
    struct Case {
        const char* input;
        const char* numerator;
        const char* denominator;
    };
    // A "*" in the numerator or denominator column skips the text check for that part only. The
    // value check below still covers it. The last row shows the common factor x - 1 cancelled,
    // leaving 1 + x over 1.
    const Case cases[] = {
        {"x/(x^2 - 1)", "x", "-1 + x^2"},
        {"x^(-2)", "1", "x^2"},
        {"3*x^(-1)*(x + 1)^2", "*", "x"},
        {"x^2 + 1", "1 + x^2", "1"},
        {"2^(-1)*x", "*", "*"},
        {"(x^2 - 1)*(x - 1)^(-1)", "1 + x", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Expr e = parse(c.input);
        // x is the variable, and other symbols would be coefficients. ASSERT ends this case on an
        // empty result, so `r` is never dereferenced empty.
        std::optional<RationalFunction> r = expr_to_rational_function(ctx, e, "x");
        ASSERT_TRUE(r.has_value());
        Expr num = canonical_simplify(ctx, polynomial_to_expr(ctx, r->numerator()));
        Expr den = canonical_simplify(ctx, polynomial_to_expr(ctx, r->denominator()));
        if (std::string(c.numerator) != "*") {
            EXPECT_EQ(text(num), c.numerator);
        }
        if (std::string(c.denominator) != "*") {
            EXPECT_EQ(text(den), c.denominator);
        }
        // Rebuilds num * den^-1 so the value check covers numerator and denominator together,
        // including any part whose text was skipped.
        Expr quotient = make_mul(ctx, {num, make_pow(ctx, den, make_small_integer(ctx, -1))});
        expect_equal_values(e, quotient);
    }
}

TEST_F(RationalSeriesTest, ShapesWithoutRationalFunction) {
    // Each shape must give an empty optional rather than an exception. These include fractional,
    // symbolic and oversized negative powers of x, and functions of x.
    for (const char* s : {"1/x + 1", "((x + 1)/x)^(-1)", "x^(1/2)", "x^y", "sin(x)", "x*sin(x)", "y/x",
                          "(x + 1)^(-100000000000)", "x^(-4294967296)"}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(expr_to_rational_function(ctx, parse(s), "x").has_value());
    }
    // A denominator that is identically zero is not reported as an empty result. It throws Error
    // 201 instead.
    try {
        expr_to_rational_function(ctx, parse("(x - x)^(-1)"), "x");
        // FAIL is reached only when the call returns without throwing.
        FAIL() << "expected Error 201";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 201);
        EXPECT_STREQ(e.what(), "zero rational-function denominator");
    }
}

TEST_F(RationalSeriesTest, SeriesInverse) {
    struct Case {
        const char* f;
        unsigned n;
        const char* expected;
    };
    // n is the highest power of x kept. At order 0 only the reciprocal of the constant term
    // remains: 1/2 for 2 + x. For 1 - x at order 3, the result is the geometric series 1 + x + x^2
    // + x^3.
    const Case cases[] = {
        {"2 + x", 0, "1/2"},
        {"1 - x", 3, "1 + x + x^2 + x^3"},
        {"2 + x", 2, "*"},
        {"1 + x + x^2", 2, "1 - x"},
        {"1 + x + x^2", 5, "*"},
        // other symbols are coefficients: the cut is by the degree in x
        {"1 + a*x + x^2", 1, "1 - x*a"},
        {"1 + a*x + x^2", 3, "*"},
        {"1 + sin(a)*x", 2, "*"},
        {"3 - x/2 + x^4/5", 12, "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " to order " + std::to_string(c.n));
        Expr f = parse(c.f);
        Expr r = series_inverse(ctx, f, "x", c.n);
        if (std::string(c.expected) != "*") {
            EXPECT_EQ(text(r), c.expected);
        }
        // f * r = 1 + O(x^(n+1)): the expanded product holds the constant 1
        // and otherwise only terms of degree above n in x.
        std::vector<Expr> terms = expand_terms(ctx, make_mul(ctx, {canonical_simplify(ctx, f), r}), 100000);
        Rational constant(0);
        for (const Expr& t : terms) {
            if (t.is_number()) {
                // Numeric terms are summed, not checked one at a time, because expansion may leave
                // several constants that only together must equal 1.
                constant += expr_numeric_value(t);
                continue;
            }
            // For 1 + x + x^2 at n = 2, r = 1 - x and the product is 1 - x^3. The single
            // non-constant term has degree 3, which is above 2.
            EXPECT_GT(x_degree(t), static_cast<long>(c.n)) << text(t);
        }
        EXPECT_EQ(constant, Rational(1));
    }
}

TEST_F(RationalSeriesTest, SeriesInverseAgreesWithTheReciprocalNearZero) {
    // 1/(2 - x + x^3) against its series of order 40 at x = 1/10: the
    // remainder is below 10^-40.
    Expr r = series_inverse(ctx, parse("2 - x + x^3"), "x", 40);
    BigFloatValues v{{"x", BigFloat(Rational(1, 10), 300)}};
    BigFloat a = evaluate_numeric_bigfloat(r, v, 200);
    BigFloat b = evaluate_numeric_bigfloat(parse("1/(2 - x + x^3)"), v, 200);
    // Only 38 digits are compared, which keeps clear of the truncation error below 10^-40.
    EXPECT_EQ(a.to_string(38), b.to_string(38));
    // A high order of a polynomial is computed on coefficients, quickly.
    Expr big = series_inverse(ctx, parse("1 - x - x^2"), "x", 300);
    ASSERT_TRUE(big.is_add());
    // 301 operands means one term for each power x^0 through x^300. This holds because every
    // coefficient of 1/(1 - x - x^2) is a positive Fibonacci number.
    EXPECT_EQ(big.operand_count(), 301u);
}

TEST_F(RationalSeriesTest, SeriesInverseFailures) {
    // Three inputs are rejected with Error 200: a zero constant term (x + x^2), a constant term
    // that is a symbol (a + x), and a non-polynomial (sin(x)). A symbolic constant term therefore
    // counts as unusable here, even though other symbols elsewhere are treated as coefficients.
    for (const char* s : {"x + x^2", "a + x", "sin(x)"}) {
        SCOPED_TRACE(s);
        try {
            series_inverse(ctx, parse(s), "x", 2);
            FAIL() << "expected Error 200";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 200);
            EXPECT_STREQ(e.what(), "series_inverse requires non-zero constant term");
        }
    }
}

}  // namespace
}  // namespace tovalix
