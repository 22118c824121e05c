// Tests of the predicates, the elementary and trigonometric passes, the common denominator and the sweep.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/common_denominator.h"
#include "simplify/elementary_passes.h"
#include "simplify/pipeline.h"
#include "simplify/predicates.h"
#include "simplify/assumption_rewrite.h"
#include "simplify/special/sweep.h"
#include "simplify/trig_product_to_sum.h"
#include "support/eval.h"
#include "support/fixture.h"

namespace tovalix::simplify_test {
namespace {

using PassesTest = SimplifyFixture;

TEST_F(PassesTest, Predicates) {
    EXPECT_TRUE(contains_sqrt_call(P("sqrt(x)")));
    // Only an explicit sqrt call counts. The power form x^(1/2) does not, and neither does a bare
    // symbol named sqrt.
    EXPECT_FALSE(contains_sqrt_call(P("x^(1/2)")));
    EXPECT_TRUE(contains_sqrt_call(P("sin(sqrt(x) + 1)")));
    EXPECT_FALSE(contains_sqrt_call(P("sqrt")));
    // An empty set of names matches no call.
    EXPECT_FALSE(contains_function_named(P("sin(x)"), {}));
    EXPECT_FALSE(contains_trig_or_hyperbolic_call(P("exp(x)*asin(x)")));
    EXPECT_TRUE(contains_trig_or_hyperbolic_call(P("exp(tanh(x))")));
    EXPECT_TRUE(contains_gamma_call(P("1 + Gamma(x)")));
    EXPECT_TRUE(expr_is_polynomial_in(P("3*x^2 + x/2 + 1"), "x"));
    EXPECT_FALSE(expr_is_polynomial_in(P("3*x^2 + x/2 + 1"), "y"));
    for (const char* no : {"x^(-1)", "x^(1/2)", "sin(x)", "x^y"}) EXPECT_FALSE(expr_is_polynomial_in(P(no), "x")) << no;
    EXPECT_TRUE(expr_is_polynomial_in(P("5"), "x"));
    // The expected values equal Gamma(n + 1/2)/sqrt(pi). For example, Gamma(7/2) = 15/8*sqrt(pi)
    // and Gamma(-1/2) = -2*sqrt(pi).
    const std::pair<long, Rational> gammas[] = {{0, Rational(1)}, {1, Rational(1, 2)}, {3, Rational(15, 8)},
                                                 {-1, Rational(-2)}, {-2, Rational(4, 3)}};
    for (const auto& [n, r] : gammas) EXPECT_EQ(*gamma_half_integer_coefficient(n), r) << n;
    EXPECT_EQ(continued_fraction_value({}), Rational(0));
    EXPECT_EQ(continued_fraction_value({3}), Rational(3));
    // The list {1, 2, 2} gives 1 + 1/(2 + 1/2) = 1 + 2/5 = 7/5.
    EXPECT_EQ(continued_fraction_value({1, 2, 2}), Rational(7, 5));
    EXPECT_EQ(continued_fraction_value({0, 2}), Rational(1, 2));
    // A zero after the first term would divide by zero, as in 1 + 1/0.
    EXPECT_THROW(continued_fraction_value({1, 0}), Error);
}

TEST_F(PassesTest, SquareRootsAndLogarithms) {
    EXPECT_EQ(S(simplify_pass_square_roots(ctx, P("sqrt(x)*sqrt(y)"))), S(P("sqrt(x*y)")));
    EXPECT_EQ(S(simplify_pass_square_roots(ctx, P("3*sqrt(x)*y^(1/2)*z"))), S(P("3*z*sqrt(x*y)")));
    EXPECT_EQ(S(simplify_pass_square_roots(ctx, P("sqrt(x)*sqrt(y)^(-1)"))), S(P("sqrt(x*y^-1)")));
    // sqrt(x^2) becomes abs(x), never x, because x may be negative.
    EXPECT_EQ(S(simplify_pass_square_roots(ctx, P("sqrt(x^2)"))), "abs(x)");
    // The power node is built directly rather than parsed, and the same rule still holds for
    // exponent 1/2.
    EXPECT_EQ(S(simplify_pass_square_roots(ctx, make_pow_node(ctx, P("x^2"), P("1/2")))), "abs(x)");
    Expr plain = P("x + y^2");
    // An expression with no square root comes back as the very same node, not a rebuilt copy.
    EXPECT_EQ(simplify_pass_square_roots(ctx, plain).get(), plain.get());

    EXPECT_EQ(S(expand_logarithms(ctx, P("log(x*y*z)"))), S(P("log(x) + log(y) + log(z)")));
    EXPECT_EQ(S(expand_logarithms(ctx, P("log(x^3)"))), S(P("3*log(x)")));
    // The even power is built directly, so log of it must keep abs, because x^2 is positive for a
    // negative x.
    EXPECT_EQ(S(expand_logarithms(ctx, make_function_call(ctx, "log", {make_pow_node(ctx, P("x"), P("2"))}))),
              S(P("2*log(abs(x))")));
    // A sum inside the logarithm is not split.
    EXPECT_EQ(S(expand_logarithms(ctx, P("log(x+y)"))), S(P("log(x+y)")));
    // A product inside a nested logarithm is still expanded.
    EXPECT_EQ(S(expand_logarithms(ctx, P("log(log(a*b))"))), S(P("log(log(a) + log(b))")));
    EXPECT_EQ(S(simplify_pass_logarithms(ctx, P("log(a*b) - log(a)"))), "log(b)");
}

TEST_F(PassesTest, ExponentialsOfAProductMerge) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"exp(-x^2/2)*exp(x^2/2)", "1"},
        {"a*exp(x)*exp(2*x)", "a*exp(3*x)"},
        {"exp(x)^2*x", "x*exp(2*x)"},
        {"b*exp(a)^-1*exp(x)", "b*exp(x - a)"},
        {"exp(x) + exp(y)", "exp(x) + exp(y)"},
        {"exp(-log(x - 1))*exp(x - 2*log(x + 1))", "(x - 1)^-1*(x + 1)^-2*exp(x)"},
        {"exp(x)*exp(log(x)/2)", "exp(x + log(x)/2)"},
        {"c*exp(-log(x - 1) - log(x + 1))", "c*(x - 1)^-1*(x + 1)^-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // Exponents of exp factors in one product add. exp(-log(u)) turns into u^-1 inside
        // products, while log(x)/2 stays in the exponent. A sum of exponentials is left alone.
        EXPECT_EQ(S(merge_exponentials(ctx, P(c.in))), S(P(c.out)));
    }
}

TEST_F(PassesTest, TrigonometricPasses) {
    EXPECT_EQ(S(simplify_pass_trig_power_reduction(ctx, P("sin(x)^2"))), S(P("1/2*(1 - cos(2*x))")));
    // An odd power keeps one plain factor: sin(x)^5 = (sin(x)^2)^2*sin(x), and only the squares
    // are reduced.
    EXPECT_EQ(S(simplify_pass_trig_power_reduction(ctx, P("sin(x)^5"))), S(P("(1/2*(1 - cos(2*x)))^2*sin(x)")));
    EXPECT_EQ(S(simplify_pass_trig_power_reduction(ctx, P("cos(x)^4"))), S(P("(1/2*(1 + cos(2*x)))^2")));
    // Negative or symbolic exponents, and an argument that is not a power of sin, hand back the
    // same node.
    for (const char* same : {"sin(x)^(-2)", "sin(x)^y", "sin(x^2)"}) {
        Expr e = P(same);
        EXPECT_EQ(simplify_pass_trig_power_reduction(ctx, e).get(), e.get()) << same;
    }
    EXPECT_EQ(S(simplify_pass_trig_to_sin_cos(ctx, P("sec(x) + csc(y)"))), S(P("cos(x)^-1 + sin(y)^-1")));
    Expr pts = simplify_pass_trig_product_to_sum(ctx, P("3*sin(x)*sin(y)*sin(z)"));
    // The product-to-sum result is checked only by value at 8 random points, not by its form.
    EXPECT_EQ(compare_at_random_points(P("3*sin(x)*sin(y)*sin(z)"), pts, 8).agreed, 8);
    Expr four = P("sin(a)*cos(b)*cos(c)*sin(d)");
    EXPECT_EQ(compare_at_random_points(four, simplify_pass_trig_product_to_sum(ctx, four), 8).agreed, 8);
    Expr single = P("tan(x)*sin(y)");
    // With tan and a single sin factor there is no product of sines and cosines to convert, so the
    // node is returned unchanged.
    EXPECT_EQ(simplify_pass_trig_product_to_sum(ctx, single).get(), single.get());

    const char* inputs[] = {"sin(x)*cos(y)", "tan(x)*sin(y) + cos(x)^3", "sec(x)^2 - tan(x)^2",
                            "(sin(x) + cos(x))^4", "sinh(x)*cos(x)^2*sin(2*x)"};
    for (const char* text : inputs) {
        SCOPED_TRACE(text);
        Expr in = P(text);
        Expr out = simplify_trig_pipeline(ctx, in);
        Agreement a = compare_at_random_points(in, out, 10);
        // Poles of tan and sec leave points undefined. Requiring more than 5 of 10 defined points
        // keeps the agreement check from passing vacuously.
        EXPECT_GT(a.defined, 5);
        EXPECT_EQ(a.agreed, a.defined) << S(out);
    }
}

TEST_F(PassesTest, DoubleAnglesOfTheVariableOnly) {
    const Expr x = P("x");
    const std::pair<const char*, const char*> rewritten[] = {
        {"sin(2*x)", "2*sin(x)*cos(x)"},
        {"cos(2*x)", "cos(x)^2 - sin(x)^2"},
        {"sin(2*x)*exp(x)", "2*sin(x)*cos(x)*exp(x)"},
        {"sin(2*x)^3", "(2*sin(x)*cos(x))^3"},
        {"y + cos(2*x)/cos(x)", "y + (cos(x)^2 - sin(x)^2)/cos(x)"},
    };
    for (const auto& [in, out] : rewritten) {
        SCOPED_TRACE(in);
        // Only an argument that is exactly 2 times the given variable x is expanded, and the
        // result must match both in form and in value.
        const Expr e = expand_double_angles(ctx, x, P(in));
        EXPECT_EQ(S(canonical_simplify(ctx, e)), S(canonical_simplify(ctx, P(out))));
        EXPECT_EQ(compare_at_random_points(P(in), e, 8).agreed, 8);
    }
    // other angles, other variables and function arguments stay as they are
    for (const char* same : {"exp(sin(2*x))", "sin(3*x)", "cos(x/2)", "sin(2*y)", "sin(4*x)", "sin(2*x + 1)",
                             "sin(2*x^2)", "x^2 + 1"}) {
        const Expr e = P(same);
        // Identity of the pointer shows that nothing is rebuilt when no rewrite applies.
        EXPECT_EQ(expand_double_angles(ctx, x, e).get(), e.get()) << same;
    }
}

TEST_F(PassesTest, CommonDenominator) {
    Expr single = P("x + 1/y");
    // A sum with only one fraction already has a common denominator and is returned as is.
    EXPECT_EQ(simplify_pass_common_denominator(ctx, single).get(), single.get());
    Expr same = simplify_pass_common_denominator(ctx, P("a/x + b/x"));
    EXPECT_EQ(compare_at_random_points(P("a/x + b/x"), same, 8).agreed, 8);
    Expr two = P("1/x + 1/y");
    Expr r = simplify_pass_common_denominator(ctx, two);
    EXPECT_EQ(compare_at_random_points(two, r, 8).agreed, 8);
    // Products with two reciprocal factors are other terms.
    Expr other = P("x^-1*y^-1 + 2*x^-2");
    EXPECT_EQ(simplify_pass_common_denominator(ctx, other).get(), other.get());
}

// Simplification never changes the value where input and result are both defined.
TEST_F(PassesTest, SweepKeepsTheValue) {
    const char* inputs[] = {
        "(x+1)^2 - x^2 - 2*x",
        "sin(x)^2 + cos(x)^2 + tan(y)",
        "1/(x+1) + 1/(x-1)",
        "exp(log(x)) + log(exp(y))",
        "(x^2)^(1/2) + sqrt(x^2)",
        "log(x^2) - 2*log(x)",
        "sqrt(8)*x + sqrt(1/2)*y",
        "(x*y)^-1*(x+y) + x/y",
        "cos(2*x) + sin(2*x)*x",
        "abs(-x*y) + abs(x^2)",
        "exp(x+y)*exp(-x)",
        "(a+b)^6/(a+b)",
        "x/(x^2 - 1) - 1/(2*(x-1))",
    };
    for (const char* text : inputs) {
        SCOPED_TRACE(text);
        Expr in = P(text);
        // A null pointer means the simplification runs with no assumptions.
        Expr out = simplify_full(ctx, in, nullptr);
        Agreement a = compare_at_random_points(in, out, 16);
        // More than 2 of the 16 points must be defined. Inputs like log(x^2) or 1/(x - 1) lose
        // some points to their domains.
        EXPECT_GT(a.defined, 2);
        EXPECT_EQ(a.agreed, a.defined) << S(out);
    }
    EXPECT_EQ(S(simplify_full(ctx, P("(x+1)^2 - x^2 - 2*x"), nullptr)), "1");
    Assumptions neg;
    neg.assume("x", AssumptionKind::negative);
    // With x assumed negative, sqrt(x^2) is -x, so the sum cancels to 0.
    EXPECT_EQ(S(simplify_full(ctx, P("sqrt(x^2) + x"), &neg)), "0");
}

// An expanded polynomial with integer coefficients over plain symbols is its
// own full simplification: each stage, run as the full simplification runs
// them, hands it back unchanged (the full one skips them for such a sum).
TEST_F(PassesTest, ExpandedIntegerPolynomialIsItsOwnSimplification) {
    const char* inputs[] = {"x^40 + 40*x^39*y - 7*z + 3", "2*x*y - 2*x - 2*y + 6", "x^2 - y^2", "-x - 1",
                            "123456789012345678901234567890*a*b^3 + a"};
    for (const char* text : inputs) {
        SCOPED_TRACE(text);
        const Expr in = P(text);
        // Each stage takes the previous stage's output, so a change made by any of them would show
        // in the final comparison.
        Expr staged = simplify_pipeline(ctx, in, SimplifyOptions{true, true, true, true, 100000, false});
        staged = run_special_function_rounds(ctx, staged);
        staged = simplify_with_assumptions(ctx, staged, Assumptions{});
        staged = simplify_pass_common_denominator(ctx, staged);
        EXPECT_EQ(S(staged), S(in));
        // Comparing the Expr values directly is stricter than comparing their printed forms.
        EXPECT_EQ(simplify_full(ctx, in, nullptr), in);
        // The full simplification hands such a sum back without its canonical
        // rebuild, which would make the same node.
        EXPECT_EQ(canonical_simplify(ctx, in), in);
    }
    // A named constant among the symbols is no plain variable: pi becomes Pi.
    EXPECT_EQ(S(simplify_full(ctx, P("2*pi*x + x^2"), nullptr)), S(simplify_full(ctx, P("x^2 + 2*Pi*x"), nullptr)));
    // The printed result must spell the constant as Pi.
    EXPECT_NE(S(simplify_full(ctx, P("2*pi*x + x^2"), nullptr)).find("Pi"), std::string::npos);
    // Like terms of a sum not yet collected are collected all the same.
    EXPECT_EQ(S(simplify_full(ctx, P("x*y + 2*y*x + x + x"), nullptr)), S(simplify_full(ctx, P("3*x*y + 2*x"), nullptr)));
}

// A division by zero that survives simplification is an error, never a value
// (0^-1 was handed back as the answer).
TEST_F(PassesTest, SweepReportsDivisionByZero) {
    // Each input reduces to zero raised to a negative exponent: 0^-1, 0^(-1/2), sin(0)^-2 and (x -
    // x)^-3.
    for (const char* text : {"0^-1", "(1 - 1)^(-1/2)", "sin(0)^-2 + x", "exp(x)*(x - x)^-3"}) {
        SCOPED_TRACE(text);
        try {
            Expr r = simplify_full(ctx, P(text), nullptr);
            // This line is reached only if the simplification returned instead of throwing.
            FAIL() << S(r);
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 201);
        }
    }
    // Zero to a positive power is 0 and raises no error, so only x^-1 is left.
    EXPECT_EQ(S(simplify_full(ctx, P("0^2 + 0^(1/2) + x^-1"), nullptr)), "x^-1");
}

// Random expressions over x and y: the full simplification keeps the value
// wherever input and result are both defined.
std::string random_expression(std::mt19937& gen, int depth) {
    // At depth 0 or below, only the leaves 0 to 2 can be picked, which ends the recursion.
    // Otherwise there are 12 choices.
    std::uniform_int_distribution<int> pick(0, depth <= 0 ? 2 : 11);
    std::uniform_int_distribution<int> small(-3, 4);
    switch (pick(gen)) {
        case 0: return "x";
        case 1: return "y";
        case 2: return std::to_string(small(gen));
        case 3: return "(" + random_expression(gen, depth - 1) + " + " + random_expression(gen, depth - 1) + ")";
        case 4: return "(" + random_expression(gen, depth - 1) + " - " + random_expression(gen, depth - 1) + ")";
        case 5: return "(" + random_expression(gen, depth - 1) + ")*(" + random_expression(gen, depth - 1) + ")";
        case 6: return "(" + random_expression(gen, depth - 1) + ")/(" + random_expression(gen, depth - 1) + ")";
        // small lies in -3..4, so abs gives 0..4 and % 4 folds 4 to 0. The exponent is therefore 0
        // to 3.
        case 7: return "(" + random_expression(gen, depth - 1) + ")^" + std::to_string(std::abs(small(gen)) % 4);
        case 8: return "sin(" + random_expression(gen, depth - 1) + ")^2";
        case 9: return "cos(" + random_expression(gen, depth - 1) + ")";
        case 10: return "exp(" + random_expression(gen, depth - 1) + ")";
        // Wrapping a square in sqrt exercises the rule that turns it into abs rather than the
        // plain base.
        default: return "sqrt((" + random_expression(gen, depth - 1) + ")^2)";
    }
}

TEST_F(PassesTest, RandomExpressionsKeepTheirValue) {
    // A fixed seed makes the same 300 expressions every run, so a failure can be reproduced.
    std::mt19937 gen(20261213);
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        // Odd iterations use depth 3 and even ones use depth 4.
        std::string text = random_expression(gen, i % 2 ? 3 : 4);
        SCOPED_TRACE(text);
        Expr in;
        try {
            in = P(text);
        } catch (const Error&) {
            continue;  // e.g. an explicit division by zero folded by the parser
        }
        Expr out;
        try {
            out = simplify_full(ctx, in, nullptr);
        } catch (const Error& e) {
            // Dividing the code by 100 gives its hundreds group. A code in the 500s fails the
            // test, while any other error simply skips the expression.
            EXPECT_NE(e.code() / 100, 5) << e.what();  // never an internal error
            continue;
        }
        // Seeding the sample points with i gives each expression its own points.
        Agreement a = compare_at_random_points(in, out, 6, static_cast<unsigned>(i));
        EXPECT_EQ(a.agreed, a.defined) << S(out);
        checked += a.defined;
    }
    // The defined points, summed over all expressions, must exceed 300, so most expressions are
    // really compared rather than skipped as undefined.
    EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace tovalix::simplify_test
