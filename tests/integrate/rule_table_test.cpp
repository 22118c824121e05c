// The rule table and its walker, the constant and power rule, the reciprocal quartics,
// normalisation, and the small helpers of the drivers and the trigonometric stages.
#include <gtest/gtest.h>

#include "expr/builders.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrand_rewrites.h"
#include "integrate/normalize_integral.h"
#include "integrate/quartic_reciprocal.h"
#include "integrate/rule_constant_and_power.h"
#include "integrate/rule_table.h"
#include "integrate/trig_stage_helpers.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

// Supplies each test with the fixture's ctx and the P parser; the class adds no state of its own.
class RuleTable : public test_support::ParseFixture {};

// Pairs an integrand in x with the exact method text that rule_constant_and_power must report.
struct RuleCase {
    const char* integrand;
    const char* method;  // nullptr: the rule declines
};

TEST_F(RuleTable, ConstantAndPowerRule) {
    // Any expression free of x is a constant, a capital X included. The rule still declines
    // products such as 2*a, powers such as a^2 and calls such as sin(a), which it does not treat
    // as constants. sqrt(2*x) and exponentials in x are also declined.
    const RuleCase cases[] = {
        {"0", "∫0 dx = 0"},
        {"5", "∫c dx = c·x"},
        {"-3/4", "∫c dx = c·x"},
        {"a", "∫c dx = c·x"},
        {"X", "∫c dx = c·x"},
        {"sqrt(x)", "∫√x dx = 2/3·x^(3/2)"},
        {"x", "∫x dx = x²/2"},
        {"x^(-1)", "∫x^(-1) dx = log(x)"},
        {"x^3", "∫x^n dx = x^(n+1)/(n+1)"},
        {"x^(-2)", "∫x^n dx = x^(n+1)/(n+1)"},
        {"x^(1/2)", "∫x^n dx = x^(n+1)/(n+1)"},
        {"x^a", "∫x^n dx = x^(n+1)/(n+1)"},
        {"x^sqrt(2)", "∫x^n dx = x^(n+1)/(n+1)"},
        {"2*a", nullptr},
        {"a^2", nullptr},
        {"sin(a)", nullptr},
        {"sqrt(2*x)", nullptr},
        {"sqrt(y)", nullptr},
        {"x^x", nullptr},
        {"2^x", nullptr},
        {"a^x", nullptr},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = P(c.integrand);
        std::optional<IntegrationResult> r = rule_constant_and_power(ctx, f, "x");
        if (!c.method) {
            EXPECT_FALSE(r.has_value()) << S(r->value);
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->ok);
        EXPECT_EQ(r->method, c.method);
        // x^a stands for every a, a = -1 included, as the rule says.
        if (std::string(c.integrand) != "x^a") {
            EXPECT_TRUE(is_antiderivative(ctx, r->value, f, "x")) << S(r->value);
        }
    }
    // The zero rule's answer prints as the bare 0, not 0*x.
    EXPECT_EQ(S(rule_constant_and_power(ctx, P("0"), "x")->value), "0");
}

// Powers of powers are built as plain nodes: the parser would merge them.
TEST_F(RuleTable, PowerOfAPowerOnlyWhereItIsThePowerOfTheProduct) {
    // Builds (x^n)^m with make_pow_node so the two exponents stay apart.
    const auto power_of_power = [&](const char* n, const char* m) {
        return make_pow_node(ctx, make_pow_node(ctx, P("x"), P(n)), P(m));
    };
    // (x^a)^2 is accepted with the product method text, because n·m = 2*a.
    std::optional<IntegrationResult> r = rule_constant_and_power(ctx, power_of_power("a", "2"), "x");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->method, "∫x^(n·m) dx = x^(n·m+1)/(n·m+1)");
    // (x^3)^2 must differentiate back, i.e. its answer behaves as x^7/7.
    r = rule_constant_and_power(ctx, power_of_power("3", "2"), "x");
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(is_antiderivative(ctx, r->value, power_of_power("3", "2"), "x"));
    // (x^2)^(1/2) is |x|: its antiderivative is not x^2/2, so the rule declines.
    EXPECT_FALSE(rule_constant_and_power(ctx, power_of_power("2", "1/2"), "x").has_value());
    // Declined: a symbolic outer exponent; n·m = -1, where x^(n·m+1)/(n·m+1) would divide by zero;
    // and an outer exponent containing x.
    EXPECT_FALSE(rule_constant_and_power(ctx, power_of_power("a", "b"), "x").has_value());
    EXPECT_FALSE(rule_constant_and_power(ctx, power_of_power("-1", "1"), "x").has_value());
    EXPECT_FALSE(rule_constant_and_power(ctx, power_of_power("a", "x"), "x").has_value());
}

TEST_F(RuleTable, WalkerStopsAtTheFirstRuleOrSaysNoneMatched) {
    // x^4 is answered by the power rule, the first matching entry of the table.
    IntegrationResult r = apply_integration_rule_table(ctx, P("x^4"), "x");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.method, "∫x^n dx = x^(n+1)/(n+1)");
    // When no rule matches, the result has no value, not the integrand, and it is not flagged
    // non-elementary.
    r = apply_integration_rule_table(ctx, P("x*exp(x^2 + 1)*sin(x)"), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.value);
    EXPECT_EQ(r.method, "no basic rule matched");
    EXPECT_FALSE(r.non_elementary);
}

TEST_F(RuleTable, ReciprocalQuartics) {
    struct Case {
        const char* integrand;
        const char* var;
        const char* method;
    };
    // The method text always names x, even when the variable is t.
    const Case cases[] = {
        {"1/(x^4 + 1)", "x", "∫1/(x⁴+1) dx"},
        {"(1 + x^4)^(-1)", "x", "∫1/(x⁴+1) dx"},
        {"1/(x^4 - 1)", "x", "∫1/(x⁴-1) dx"},
        {"1/(t^4 + 1)", "t", "∫1/(x⁴+1) dx"},
        {"1/(t^4 - 1)", "t", "∫1/(x⁴-1) dx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        std::optional<IntegrationResult> r = integrate_quartic_reciprocal(ctx, P(c.integrand), c.var);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->method, c.method);
        EXPECT_TRUE(is_antiderivative(ctx, r->value, P(c.integrand), c.var)) << S(r->value);
    }
    // Only 1/(v^4 + 1) and 1/(v^4 - 1) in the variable v match. Other constants, a leading
    // coefficient, a power of the quartic, a numerator in x, extra terms and a symbolic constant
    // are all declined.
    for (const char* text : {"1/(x^4 + 2)", "1/(x^4 - 2)", "1/x^4", "1/(2*x^4 + 2)", "1/(x^4 + 1)^2",
                             "x/(x^4 + 1)", "1/(x^4 + x + 1)", "1/(x^4 + a)"})
        EXPECT_FALSE(integrate_quartic_reciprocal(ctx, P(text), "x").has_value()) << text;
}

TEST_F(RuleTable, NormalisationEvaluatesExactSquareRoots) {
    // Only square roots of rational squares are evaluated: sqrt(4) becomes 2, sqrt(9/4) becomes
    // 3/2 and sqrt(16) becomes 4. sqrt(2), sqrt(2/9), sqrt(8) and even sqrt(0) stay as they are.
    // Products are expanded, so (x + 1)*(x - 1) becomes -1 + x^2.
    const std::pair<const char*, const char*> cases[] = {
        {"sqrt(4)*x + sqrt(9/4)", "3/2 + 2*x"},
        {"log(sqrt(16)*x)", "log(4*x)"},
        {"sqrt(2)", "sqrt(2)"},
        {"sqrt(2/9)", "sqrt(2/9)"},
        {"sqrt(8)", "sqrt(8)"},
        {"sqrt(0)", "sqrt(0)"},
        {"x^(1/2)", "x^(1/2)"},
        {"(x + 1)*(x - 1)", "-1 + x^2"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(S(normalize_integral(ctx, P(in))), S(P(out))) << in;
    // A negative radicand is left alone rather than evaluated to an imaginary value.
    EXPECT_EQ(S(evaluate_exact_square_roots(ctx, P("sqrt(-4)"))), S(P("sqrt(-4)")));
}

TEST_F(RuleTable, PolynomialTermsOfTheFrontDoor) {
    // Single terms c*x^n, with c free of x, the exponent n = -1 giving the logarithm and rational
    // n allowed.
    const std::pair<const char*, const char*> cases[] = {
        {"5", "5*x"},        {"x^3", "x^4/4"},   {"x^(-1)", "log(x)"},       {"x^(1/2)", "2/3*x^(3/2)"},
        {"3*x", "3/2*x^2"},  {"2*x^(-1)", "2*log(x)"}, {"y*x^2", "y*x^3/3"},
    };
    for (const auto& [term, F] : cases) {
        std::optional<Expr> r = integrate_polynomial_term(ctx, P(term), "x");
        ASSERT_TRUE(r.has_value()) << term;
        EXPECT_EQ(S(*r), S(P(F))) << term;
    }
    // The bare x, sums, calls, exponentials in x and symbolic exponents are left to later stages.
    for (const char* term : {"x", "x^2 + 1", "sin(x)", "2^x", "x^y"})
        EXPECT_FALSE(integrate_polynomial_term(ctx, P(term), "x").has_value()) << term;
    // Two powers of x in one product (outside canonical form): never integrated factor by factor.
    EXPECT_FALSE(integrate_polynomial_term(ctx, make_mul_node(ctx, {P("x"), P("x^2")}), "x").has_value());
}

TEST_F(RuleTable, RewritesOfTheDrivers) {
    // Powers of both e and E become exp, while the bare constant e stays a symbol.
    EXPECT_EQ(S(rewrite_e_powers_to_exp(ctx, P("e^(2*x)"))), S(P("exp(2*x)")));
    EXPECT_EQ(S(rewrite_e_powers_to_exp(ctx, P("x*E^x"))), S(P("x*exp(x)")));
    EXPECT_EQ(S(rewrite_e_powers_to_exp(ctx, P("e"))), "e");
    // tan and sec become quotients of sin and cos outside function arguments only. tan inside sin
    // is kept, and the argument sec(x) of the outer tan is kept as well.
    EXPECT_EQ(S(rewrite_trig_as_sin_cos(ctx, P("tan(x)^2"))), S(P("(sin(x)*cos(x)^(-1))^2")));
    EXPECT_EQ(S(rewrite_trig_as_sin_cos(ctx, P("sec(2*x)"))), S(P("cos(2*x)^(-1)")));
    EXPECT_EQ(S(rewrite_trig_as_sin_cos(ctx, P("sin(tan(x))"))), S(P("sin(tan(x))")));
    EXPECT_EQ(S(rewrite_trig_as_sin_cos(ctx, P("tan(sec(x))"))), S(P("sin(sec(x))*cos(sec(x))^(-1)")));
    EXPECT_FALSE(contains_function_call(P("1/(x^2 + 1)")));
    EXPECT_TRUE(contains_function_call(P("1/(x^2 + sin(x))")));
    EXPECT_FALSE(contains_function_call(P("3")));
}

TEST_F(RuleTable, HelpersOfTheTrigonometricStages) {
    // True only for cos of an identical argument. A different argument, sin, or a power of cos all
    // fail.
    EXPECT_TRUE(is_cos_of_same_argument(P("2*x"), P("cos(2*x)")));
    EXPECT_FALSE(is_cos_of_same_argument(P("2*x"), P("cos(x)")));
    EXPECT_FALSE(is_cos_of_same_argument(P("2*x"), P("sin(2*x)")));
    EXPECT_FALSE(is_cos_of_same_argument(P("2*x"), P("cos(2*x)^2")));
    struct Case {
        const char* e;
        bool engaged;
        Rational k;
        bool is_sine;
    };
    // Only a rational multiple k*x matches. An offset, a symbolic coefficient, another variable or
    // tan gives no match.
    const Case cases[] = {
        {"sin(x)", true, Rational(1), true},   {"cos(3*x)", true, Rational(3), false},
        {"sin(x/2)", true, Rational(1, 2), true}, {"sin(2*x + 1)", false, Rational(0), false},
        {"tan(x)", false, Rational(0), false}, {"sin(a*x)", false, Rational(0), false},
        {"sin(y)", false, Rational(0), false},
    };
    for (const Case& c : cases) {
        std::optional<SinCosOfMultiple> m = match_sin_cos_of_multiple(P(c.e), "x");
        ASSERT_EQ(m.has_value(), c.engaged) << c.e;
        if (!m) continue;
        EXPECT_EQ(m->k, c.k) << c.e;
        EXPECT_EQ(m->is_sine, c.is_sine) << c.e;
    }
    // A product node in the order x*3, outside canonical form, still yields k = 3.
    std::optional<SinCosOfMultiple> m = match_sin_cos_of_multiple(make_function_call(ctx, "cos", {make_mul_node(ctx, {P("x"), P("3")})}), "x");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->k, Rational(3));
    EXPECT_TRUE(is_antiderivative(ctx, sec_antiderivative_log_form(ctx, P("x")), P("sec(x)"), "x"));
    EXPECT_EQ(S(make_scaled_product(ctx, Rational(1, 2), P("cos(x)^(-2)"), P("sin(x)"))),
              S(P("1/2*cos(x)^(-2)*sin(x)")));
}

}  // namespace
}  // namespace tovalix
