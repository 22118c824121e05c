// The shape predicates and matchers on expressions as the canonical builders leave them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calculus/series_shapes.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using SeriesShapes = test_support::ParseFixture;

// Each case names a predicate and an expression, and x is the variable throughout. The cases mark
// where each predicate's accepted shapes end.
TEST_F(SeriesShapes, Predicates) {
    struct Case {
        const char* name;
        const char* e;
        bool expected;
    };
    // The linear cases accept c*x plus terms free of x, but not a bare constant or y. They also
    // reject 2*(x + 1), which shows an unexpanded product is not looked into. one_minus_cos needs
    // exactly 1 and cos of x itself, with nothing else added.
    const Case cases[] = {
        {"free", "y + 2", true},
        {"free", "sin(x)", false},
        {"free", "x", false},  // the node itself counts
        {"linear", "x", true},
        {"linear", "3*x", true},
        {"linear", "x + 1", true},
        {"linear", "2*x + y", true},
        {"linear", "y*x + z", true},
        {"linear", "x^2", false},
        {"linear", "2*(x + 1)", false},
        {"linear", "x*sin(x)", false},
        {"linear", "sin(x)", false},
        {"linear", "5", false},
        {"linear", "y", false},
        {"one_minus_cos", "1 - cos(x)", true},
        {"one_minus_cos", "-cos(x) + 1", true},
        {"one_minus_cos", "2 - cos(x)", false},
        {"one_minus_cos", "1 + cos(x)", false},
        {"one_minus_cos", "1 - cos(2*x)", false},
        {"one_minus_cos", "1 - cos(x) + y", false},
        {"exp_neg_power", "exp(-1/x^2)", true},
        {"exp_neg_power", "exp(1/x^2)", true},
        {"exp_neg_power", "exp(5*x^(-3))", true},
        {"exp_neg_power", "exp(x^2)", false},
        {"exp_neg_power", "exp(-x)", false},
        {"singular", "1/(1 + tan(x))", true},
        {"singular", "sqrt(abs(x))", true},
        {"singular", "sin(x)/x", false},
        {"log_of", "x*log(x)", true},
        {"log_of", "exp(log(x)^2)", true},
        {"log_of", "log(2*x)", false},
        {"function_of_var", "asin(x)", true},
        {"function_of_var", "asin(2*x)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.e);
        const Expr e = P(c.e);
        const std::string n = c.name;
        // An unknown name leaves got false, so a mistyped name would pass only on cases expecting
        // false.
        bool got = false;
        if (n == "free") got = expr_is_free_of(e, "x");
        if (n == "linear") got = is_linear_in_var("x", e);
        if (n == "one_minus_cos") got = is_one_minus_cos("x", e);
        if (n == "exp_neg_power") got = is_exp_of_negative_power("x", e);
        if (n == "singular") got = contains_singular_function(e);
        // The argument must equal x exactly: log(2*x) is not counted, but log(x) inside
        // exp(log(x)^2) is.
        if (n == "log_of") got = contains_log_of(P("x"), e);
        if (n == "function_of_var") got = is_named_function_of_var(e, "asin", "x");
        EXPECT_EQ(got, c.expected) << S(e);
    }
}

TEST_F(SeriesShapes, Matchers) {
    Expr base;
    // On success the base is written through the out parameter.
    EXPECT_TRUE(match_power_with_exponent(P("x"), P("2^x"), base));
    EXPECT_EQ(S(base), "2");
    // -3^x parses as the negation of 3^x, and the matcher still reports base 3.
    EXPECT_TRUE(match_power_with_exponent(P("x"), P("-3^x"), base));  // the sign is dropped
    EXPECT_EQ(S(base), "3");
    base = Expr();
    EXPECT_FALSE(match_power_with_exponent(P("x"), P("2*3^x"), base));
    // The test resets base to empty first, so this checks that a failed match writes nothing.
    EXPECT_FALSE(base);  // untouched on failure

    // Only a plain negation of one factor matches: -2*y has a coefficient other than -1, and y has
    // no sign.
    EXPECT_EQ(S(*match_negation(P("-y"))), "y");
    EXPECT_FALSE(match_negation(P("-2*y")));
    EXPECT_FALSE(match_negation(P("y")));

    EXPECT_EQ(S(*geometric_ratio_of(P("(1/2)^n"), "n")), "1/2");
    // The base may itself contain n, so n^n reports n. The exponent must be exactly n, so 2^(n +
    // 1) gives nothing.
    EXPECT_EQ(S(*geometric_ratio_of(P("n^n"), "n")), "n");
    EXPECT_FALSE(geometric_ratio_of(P("2^(n + 1)"), "n"));

    const struct {
        const char* e;
        std::optional<Rational> expected;
    } coefficients[] = {
        {"sin(x)", Rational(1)},      {"sin(3*x)", Rational(3)},  {"sin(x*3)", Rational(3)},
        {"sin(-x/2)", Rational(-1, 2)}, {"sin(x + 1)", std::nullopt}, {"sin(x^2)", std::nullopt},
        {"cos(3*x)", std::nullopt},
    };
    for (const auto& c : coefficients) {
        SCOPED_TRACE(c.e);
        // Only c*x as the argument of the requested function counts: sin(x + 1) has an added
        // constant and cos(3*x) has the wrong name.
        EXPECT_EQ(named_function_linear_coefficient("x", P(c.e), "sin"), c.expected);
    }
}

}  // namespace
}  // namespace tovalix
