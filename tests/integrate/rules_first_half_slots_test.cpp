// The rules of the table's first half reached through the walker: each representative integrand reaches
// its slot, each antiderivative has the integrand as its finite-difference derivative, and the cases the
// rules must leave alone are left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integrate/antiderivative_check.h"
#include "integrate/rule_table.h"
#include "integrate/rules_exponential.h"
#include "integrate/rules_hyperbolic.h"
#include "integrate/rules_rational_powers.h"
#include "integrate/rules_sqrt.h"
#include "integrate/rules_substitution.h"
#include "integrate/rules_trig.h"
#include "tests/integrate/rules_first_half_fd.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class FirstHalfRules : public test_support::ParseFixture {
protected:
    // Points on both sides of 0, away from the usual singular points.
    const std::vector<Rational> points{Rational(-37, 10), Rational(-13, 10), Rational(-7, 10), Rational(-1, 3),
                                       Rational(1, 3),    Rational(7, 10),   Rational(13, 10), Rational(37, 10)};
};

struct WalkCase {
    const char* integrand;
    const char* method;
};

// Each row is answered by the slot whose method text it names.
TEST_F(FirstHalfRules, RepresentativesReachTheirSlotsAndDifferentiateBack) {
    const WalkCase cases[] = {
        {"cos(x)^3/sin(x)", "∫cos^(2k+1)/sin dx (u=sin)"},
        {"2*sin(x)^5/cos(x)", "∫sin^(2k+1)/cos dx (u=cos)"},
        {"sec(x)*sin(x)^3", "∫sin^(2k+1)/cos dx (u=cos)"},
        {"sin(x)^2/cos(x)^3", "∫sin²/cos³ dx = ½sec·tan − ½ln(sec+tan)"},
        {"3*tan(x)^2*sec(x)", "∫sin²/cos³ dx = ½sec·tan − ½ln(sec+tan)"},
        {"cos(x)^3/sin(x)^2", "∫cos^(2k+1)/sin² dx (u 代换 u^{-2} 族)"},
        {"a*sin(x)^5/cos(x)^2", "∫sin^(2k+1)/cos² dx (u 代换 u^{-2} 族)"},
        {"exp(x)", "∫exp(x) dx = exp(x)"},
        {"exp(3*x+1)", "∫exp(c·x+d) dx = exp(c·x+d)/c"},
        {"exp(x+y*x)", "∫exp(c·x+d) dx = exp(c·x+d)/c"},
        {"1/(x+3)", "∫dx/(x+a) = log(x+a)"},
        {"(2*x+1)^n", "∫(c·x+d)^n dx = (c·x+d)^(n+1)/(c·(n+1))"},
        {"exp(x)*erf(x)", "∫e^x·erf(x) dx = e^x·erf(x) − e^{1/4}erf(x−1/2)"},
        {"exp(x)*erfc(x)", "∫e^x·erfc(x) dx = e^x·erfc(x) + e^{1/4}erf(x−1/2)"},
        {"exp(-x^2)*erf(x)", "∫e^{−x²}erf dx = (√π/4)erf²"},
        {"exp(-x^2)*erfc(x)", "∫e^{−x²}erfc dx = −(√π/4)erfc²"},
        {"cos(3*x)/x", "∫cos(bx)/x dx = Ci(bx)"},
        {"2*sinh(x)/x", "∫sinh(bx)/x dx = Shi(bx)"},
        {"sin(2*x)*cos(2*x)/x", "∫sin(bx)·cos(bx)/x dx = Si(2bx)/(2b)"},
        {"sinh(3*x)*cosh(3*x)/x", "∫sin(bx)·cos(bx)/x dx = Si(2bx)/(2b)"},
        {"cosh(x/2)/x", "∫cosh(bx)/x dx = Chi(bx)"},
        {"3*sin(x)^2/x", "∫sin²(x)/x dx = log(x)/2 ∓ Ci(2x)/2"},
        {"sin(3*x)", "∫sin(ax) dx = -cos(ax)/a"},
        {"cos(x/2)", "∫cos(ax) dx = sin(ax)/a"},
        {"x*sec(x)*tan(x)", "∫x·sec(x)tan(x) dx = x·sec(x) − log|sec+tan|"},
        {"cot(x)*x*csc(x)", "∫x·csc(x)cot(x) dx = −x·csc(x) − log|csc+cot|"},
        {"sin(2*x)^3", "∫sin^n reduction"},
        {"cos(3*x+1)^2", "∫cos^n reduction"},
        {"tan(x)^4", "∫tan^n reduction"},
        {"log(x)/(1-x)^2", "∫log(x)/(1−x)² dx = log x/(1−x) + log(1−x) − log x"},
        {"sinh(x)^5", "∫sinh^(2k+1) dx"},
        {"2*x/(x^2+1)", "∫f'(x)/f(x) dx = log(f(x))"},
        {"(3*x^2+1)/(x^3+x+5)", "∫f'(x)/f(x) dx = log(f(x))"},
        {"atan(2*x+1)", "∫f(a·x+b) dx = (1/a)·F(a·x+b)"},
        {"acos(1/2-x)", "∫f(a·x+b) dx = (1/a)·F(a·x+b)"},
        {"asin(x/2)", "∫f(a·x+b) dx = (1/a)·F(a·x+b)"},
        {"atanh(x/3+1/4)", "∫f(a·x+b) dx = (1/a)·F(a·x+b)"},
        {"acosh(2*x+3)", "∫f(a·x+b) dx = (1/a)·F(a·x+b)"},
        {"atan(sqrt(x))", "∫atan(√x) dx = x·atan(√x) − √x + atan(√x)"},
        {"asin(sqrt(x))", "∫asin(√x) dx = x·asin(√x) + ½√x√(1−x) − ½asin(√x)"},
        {"cosh(x)^3", "∫cosh^(2k+1) dx"},
        {"log(x)^3/x", "∫log(x)^n/x dx = log(x)^(n+1)/(n+1)"},
        {"cos(2*x)*log(x)", "∫cos(bx)·log(x) dx = sin(bx)·log(x)/b − Si(bx)/b"},
        {"log(x)*sin(x/2)", "∫sin(bx)·log(x) dx = −cos(bx)·log(x)/b + Ci(bx)/b"},
        {"log(x)/(1+2*x)", "∫c·log(x)/(1+ax) dx via Li₂"},
        {"3*log(x)/(2-x)", "∫c·log(x)/(1−ax) dx via Li₂"},
        {"3*asin(x)^2*(1-x^2)^(-1/2)", "∫asin(x)^k/√(1−x²) dx (u 代换)"},
        {"acos(x)/sqrt(1-x^2)", "∫acos(x)^k/√(1−x²) dx (u 代换)"},
        {"y*atanh(x)/(1-x^2)", "∫atanh(x)^k/(1−x²) dx (u 代换)"},
        {"asinh(x)^3/sqrt(1+x^2)", "∫asinh(x)^k/√(1+x²) dx (u 代换)"},
        {"acosh(x)*(x^2-1)^(-1/2)", "∫acosh(x)^k/√(x²−1) dx (u 代换)"},
        {"1/(x^2*sqrt(1+x^2))", "∫dx/(x^n·√(a+bx²)) via t=1/x + reduction"},
        {"x^(-1)*sqrt(1+x^2)^(-1)", "∫dx/(x^n·√(a+bx²)) via t=1/x + reduction"},
        {"1/(x^5*sqrt(2+3*x^2))", "∫dx/(x^n·√(a+bx²)) via t=1/x + reduction"},
        {"x^3/sqrt(1+x^2)", "∫x³/√(1+x²) dx = (1/3)(1+x²)^{3/2} − √(1+x²)"},
        {"3*x/sqrt(x^2+2*x+5)", "∫x/√(x²+bx+c) dx = √Q − (b/2)ln(2x+b+2√Q)"},
        {"x/sqrt(x^2-3*x-4)", "∫x/√(x²+bx+c) dx = √Q − (b/2)ln(2x+b+2√Q)"},
        {"1/(sqrt(4+x^2)+x)", "∫dx/(√(a+x²)+x) via rationalisation"},
        {"1/(sqrt(x)*sqrt(1-x))", "∫1/(√x·√(1−x)) dx = 2·asin(√x)"},
        {"x^(-1/2)*(4-x)^(-1/2)", "∫1/(√x·√(a−x)) dx = 2·asin(√(x/a))"},
        {"x*sin(x)", "∫x·sin(x) dx = sin(x) - x·cos(x)"},
        {"cos(x)*x", "∫x·cos(x) dx = x·sin(x) + cos(x)"},
        {"2*x*exp(x^2)", "u-substitution: ∫c·f'(x)·g(f(x))"},
        {"x*sin(x^2)", "u-substitution: ∫c·f'(x)·g(f(x))"},
        {"3*x^2*cos(x^3)", "u-substitution: ∫c·f'(x)·g(f(x))"},
        {"x*(x^2+1)^5", "u-substitution: ∫c·f'(x)·f(x)^n"},
        {"(1+x^2)^(-3/2)", "∫(a+bx²)^(-3/2) dx = x/(a·√(a+bx²))"},
        {"(4-x^2)^(-3/2)", "∫(a+bx²)^(-3/2) dx = x/(a·√(a+bx²))"},
        {"(1+x^2)^(-3)", "∫1/(a+bx²)^k dx (reduction)"},
        {"x^2*exp(2*x)*cos(3*x)", "∫x^n·e^(ax)·sin/cos(bx) via complex Q_n"},
        {"3*x^6*exp(-x)*sin(2*x)", "∫x^n·e^(ax)·sin/cos(bx) via complex Q_n"},
        {"x*sin(x)*cos(x)", "∫x·sin(x)cos(x) dx"},
        {"cosh(x)*x*sinh(x)", "∫x·sinh(x)cosh(x) dx"},
        {"x^2*sin(x)*cos(x)", "∫x^n·sin·cos via product-to-sum + recursion"},
        {"x^6*sinh(x)*cosh(x)", "∫x^n·sin·cos via product-to-sum + recursion"},
        {"csch(x)", "∫csch(x) dx = -log|coth(x)+csch(x)|"},
        {"sech(x)", "∫sech(x) dx = atan(sinh(x))"},
        {"coth(x)", "∫coth(x) dx = log|sinh(x)|"},
        {"1/(1+cosh(2*x))", "∫dx/(1+cosh(ax)) = tanh(ax/2)/a"},
        {"tanh(2*x)^4", "∫tanh^n(ax) via reduction"},
        {"coth(x)^3", "∫coth^n(ax) via reduction"},
        {"3*sech(x)*tanh(x)", "∫u^m·t via u-sub"},
        {"sech(x)*tanh(x)^2", "∫sech·tanh² = ½(atan(sinh)−sech·tanh)/a"},
        {"csch(2*x)*coth(2*x)^3", "∫u^m·t^n via u-sub (odd n)"},
        {"1/(1+sinh(3*x)^2)", "∫dx/(1+sinh²) = tanh(ax)/a"},
        {"1/(1+cosh(x)^2)", "∫dx/(1+cosh²) via t=tanh"},
        {"1/(1+tanh(2*x))", "∫dx/(1+tanh(ax)) = x/2 − e^{−2ax}/(4a)"},
        {"1/(1+sinh(x))", "∫dx/(1+sinh(ax)) via u=e^(ax)"},
        {"1/(1+tanh(3*x)^2)", "∫dx/(1+tanh²(ax)) = x/2 + atan(sinh(2ax))/(4a)"},
        {"sinh(2*x)", "∫sinh(ax) dx = cosh(ax)/a"},
        {"cosh(x/3)", "∫cosh(ax) dx = sinh(ax)/a"},
        {"sinh(2*x)*cosh(3*x)", "∫sinh(ax)·cosh(bx) via product-to-sum"},
        {"cosh(2*x)*cosh(2*x/3)", "∫cosh(ax)·cosh(bx) via product-to-sum"},
        {"sinh(x)*sinh(4*x)", "∫sinh(ax)·sinh(bx) via product-to-sum"},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = P(c.integrand);
        const IntegrationResult r = apply_integration_rule_table(ctx, f, "x");
        EXPECT_EQ(r.method, c.method);
        if (!r.ok) continue;
        EXPECT_EQ(test_support::finite_difference_mismatch(r.value, f, "x", points), "") << S(r.value);
    }
}

// Verdicts end the walk with the integrand; integrands a verdict once took
// although they are elementary now reach no verdict.
TEST_F(FirstHalfRules, VerdictsOnlyOnTheirExactShape) {
    for (const char* e : {"x/(1+exp(x))", "5*x^2/(1-exp(x))", "x^2*tanh(x)", "3*coth(x)/x", "x*tan(x)",
                          "x*sinh(x)/cosh(x)"}) {
        SCOPED_TRACE(e);
        const IntegrationResult r = apply_integration_rule_table(ctx, P(e), "x");
        EXPECT_TRUE(r.non_elementary);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(S(r.value), S(P(e)));
    }
    // x/((1 + e^x)(1 + e^-x)) = x·e^x/(1 + e^x)², whose antiderivative is
    // elementary; x·tan(x)·cot(x) is x.
    for (const char* e : {"x*(1+exp(x))^(-1)*(1+exp(-x))^(-1)", "x*(1+exp(x))^(-1)*(2+exp(x))^(-1)",
                          "x*tan(x)*cot(x)", "x*tanh(x)*coth(x)", "x*tanh(x)^2", "y*x*tanh(x)"}) {
        SCOPED_TRACE(e);
        EXPECT_FALSE(apply_integration_rule_table(ctx, P(e), "x").non_elementary);
    }
}

// Rows an earlier slot answers first, called directly: slot 68 takes
// x·e^(ax)·sin(bx) before slot 69, slot 22 takes sinh(x) and cosh(x) before
// slot 75, slot 20 takes cos(x)·sin(x)^4 before slot 60, slot 64 takes
// (4 + x²)^(−2) before slot 70, and slot 9 takes x²·e^(−x²) before slot 66
// (whose closed form rests on slot 9's answer for e^(−x²)).
TEST_F(FirstHalfRules, ShadowedRowsByDirectCalls) {
    struct Direct {
        IntegrationRule rule;
        const char* integrand;
        const char* method;
    };
    const Direct cases[] = {
        {&rule_var_exp_trig, "x*exp(2*x)*sin(3*x)", "∫x·e^{ax}·sin/cos(bx) dx (integration by parts)"},
        {&rule_var_exp_trig, "x*exp(-x)*cos(x/2)", "∫x·e^{ax}·sin/cos(bx) dx (integration by parts)"},
        {&rule_elementary_hyperbolic_table, "sinh(x)", "∫sinh(x) dx = cosh(x)"},
        {&rule_elementary_hyperbolic_table, "cosh(x)", "∫cosh(x) dx = sinh(x)"},
        {&rule_elementary_hyperbolic_table, "tanh(x)", "∫tanh(x) dx = log(cosh(x))"},
        {&rule_hyperbolic_powers, "tanh(3*x)", "∫tanh^n(ax) via reduction"},
        {&rule_hyperbolic_powers, "1/(1+tanh(x)^2)", nullptr},
        {&rule_square_times_gaussian, "x^2*exp(-x^2)", "∫x²·e^(-x²) dx via parts (erf)"},
        {&rule_u_substitution_power, "cos(x)*sin(x)^4", "u-substitution: ∫c·f'(x)·f(x)^n"},
        {&rule_reciprocal_binomial_power_reduction, "(4+x^2)^(-2)", "∫1/(a+bx²)^k dx (reduction)"},
    };
    for (const Direct& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = P(c.integrand);
        std::optional<IntegrationResult> r = c.rule(ctx, f, "x");
        if (!c.method) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->method, c.method);
        EXPECT_EQ(test_support::finite_difference_mismatch(r->value, f, "x", points), "") << S(r->value);
    }
}

// Faults of the formulas as first written down, each with the integrand
// that exposed it; every answer is differenced on both sides of 0 where the
// integrand is real there.
TEST_F(FirstHalfRules, MendedFormulasDifferentiateBackOnBothSides) {
    const std::vector<Rational> negative{Rational(-37, 10), Rational(-2), Rational(-13, 10), Rational(-7, 10)};
    const std::vector<Rational> positive{Rational(7, 10), Rational(13, 10), Rational(2), Rational(37, 10)};
    const auto both_sides = [&](IntegrationRule rule, const char* text) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        std::optional<IntegrationResult> r = rule(ctx, f, "x");
        ASSERT_TRUE(r.has_value());
        ASSERT_TRUE(r->ok);
        EXPECT_EQ(test_support::finite_difference_mismatch(r->value, f, "x", negative), "") << S(r->value);
        EXPECT_EQ(test_support::finite_difference_mismatch(r->value, f, "x", positive), "") << S(r->value);
    };
    // t = 1/x took √(a + b/t²) = √(at² + b)/t, true only for x > 0: the
    // answer for 1/(x²√(1 + x²)) had minus the integrand as its derivative at
    // x < 0. With a < 0 the log form of the first term was constant.
    for (const char* e : {"1/(x^2*sqrt(1+x^2))", "x^(-1)*sqrt(1+x^2)^(-1)", "1/(x^3*sqrt(2+x^2))", "1/(x^4*sqrt(1+3*x^2))",
                          "1/(x^5*sqrt(5+x^2))", "1/(x^6*sqrt(1+x^2))"})
        both_sides(&rule_sqrt_recip_xn, e);
    for (const char* e : {"x^(-1)*sqrt(x^2-1)^(-1)", "1/(x^2*sqrt(x^2-1))", "1/(x^3*sqrt(x^2-1))", "1/(x^4*sqrt(2*x^2-1))",
                          "1/(x^5*sqrt(x^2-1))", "1/(x^6*sqrt(x^2-1))"})
        both_sides(&rule_sqrt_recip_xn, e);
    // (−1 − x²)^(−3): I₁ for a, b < 0 had the wrong sign.
    both_sides(&rule_reciprocal_binomial_power_reduction, "(-1-x^2)^(-3)");
    both_sides(&rule_reciprocal_binomial_power_reduction, "(-2-3*x^2)^(-2)");
    // sin(2x)^3 was integrated as if the argument were x.
    both_sides(&rule_trig_power_reduction, "sin(2*x)^3");
    both_sides(&rule_trig_power_reduction, "tan(x/2+1)^2");
    // sin(2x)·cos(2x)/x = sin(4x)/(2x) integrates to Si(4x)/2, not Si(4x)/4.
    both_sides(&rule_trig_products_over_var, "sin(2*x)*cos(2*x)/x");
    // The exponent 0 of sech in the odd-power sum divided by zero; the term
    // is a logarithm.
    both_sides(&rule_hyperbolic_powers, "sech(x)^(-2)*tanh(x)^3");
    both_sides(&rule_hyperbolic_powers, "csch(x)^(-2)*coth(x)^5");
    // Slot 79 with a + b = 0 divided by zero.
    both_sides(&rule_hyperbolic_products, "sinh(2*x)*sinh(-2*x)");
    both_sides(&rule_hyperbolic_products, "cosh(x/2)*cosh(-x/2)");
    // 1/(1 + tanh²) had no answer of its own.
    both_sides(&rule_reciprocal_one_plus_hyperbolic, "1/(1+tanh(2*x)^2)");
    // A constant factor of 1/(√x·√(1 − x)) was dropped.
    const Expr f = P("3/(sqrt(x)*sqrt(1-x))");
    std::optional<IntegrationResult> r = rule_recip_sqrtx_sqrt_ax(ctx, f, "x");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(test_support::finite_difference_mismatch(r->value, f, "x", {Rational(1, 5), Rational(1, 2), Rational(4, 5)}), "")
        << S(r->value);
}

// Exponents that once passed through 32- or 64-bit conversions, or built a
// sum as long as the exponent, now decline at once.
TEST_F(FirstHalfRules, HugeExponentsDecline) {
    const IntegrationRule rules[] = {&rule_odd_hyperbolic_powers, &rule_hyperbolic_powers, &rule_oddpow_over_sincos,
                                     &rule_oddpow_over_square_u_sub, &rule_reciprocal_binomial_power_reduction,
                                     &rule_trig_power_reduction};
    for (const char* e : {"cosh(x)^1000000001", "sinh(x)^18446744073709551617", "sech(x)*tanh(x)^1000000001",
                          "cos(x)^1000000001/sin(x)", "cos(x)^18446744073709551617/sin(x)",
                          "(cos(x)^4294967297)^4294967297/sin(x)", "sin(x)^1000000001/cos(x)^2",
                          "(1+x^2)^(-1000000000)", "sin(x)^18446744073709551618"}) {
        SCOPED_TRACE(e);
        const Expr f = P(e);
        for (IntegrationRule rule : rules) EXPECT_FALSE(rule(ctx, f, "x").has_value());
    }
}

// The working symbol of the linear substitution never stands for a symbol of
// the user's: integrated in a variable named like it, the answer is right.
TEST_F(FirstHalfRules, LinearSubstitutionKeepsTheUsersSymbols) {
    for (const char* var : {"_ivt", "x"}) {
        SCOPED_TRACE(var);
        const Expr f = P(std::string("atan(2*") + var + " + 1)");
        std::optional<IntegrationResult> r = rule_linear_substitution(ctx, f, var);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(test_support::finite_difference_mismatch(r->value, f, var, points), "") << S(r->value);
    }
}

}  // namespace
}  // namespace tovalix
