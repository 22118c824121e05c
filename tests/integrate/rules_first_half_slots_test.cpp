// The rules of the table's first half reached through the walker: each representative integrand reaches
// its slot, each antiderivative has the integrand as its finite-difference derivative, and the cases the
// rules must leave alone are left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integrate/antiderivative_check.h"
#include "integrate/rule_table.h"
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
    bool numeric = true;  // false: a special function of the answer has no MPFR value to difference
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
        {"exp(x)*erf(x)", "∫e^x·erf(x) dx = e^x·erf(x) − e^{1/4}erf(x−1/2)"},
        {"exp(x)*erfc(x)", "∫e^x·erfc(x) dx = e^x·erfc(x) + e^{1/4}erf(x−1/2)"},
        {"exp(-x^2)*erf(x)", "∫e^{−x²}erf dx = (√π/4)erf²"},
        {"exp(-x^2)*erfc(x)", "∫e^{−x²}erfc dx = −(√π/4)erfc²"},
        {"cos(3*x)/x", "∫cos(bx)/x dx = Ci(bx)"},
        {"2*sinh(x)/x", "∫sinh(bx)/x dx = Shi(bx)", false},
        {"sin(2*x)*cos(2*x)/x", "∫sin(bx)·cos(bx)/x dx = Si(2bx)/(2b)"},
        {"sinh(3*x)*cosh(3*x)/x", "∫sin(bx)·cos(bx)/x dx = Si(2bx)/(2b)", false},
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
        {"cosh(x)^3", "∫cosh^(2k+1) dx"},
        {"log(x)^3/x", "∫log(x)^n/x dx = log(x)^(n+1)/(n+1)"},
        {"cos(2*x)*log(x)", "∫cos(bx)·log(x) dx = sin(bx)·log(x)/b − Si(bx)/b"},
        {"log(x)*sin(x/2)", "∫sin(bx)·log(x) dx = −cos(bx)·log(x)/b + Ci(bx)/b"},
        {"log(x)/(1+2*x)", "∫c·log(x)/(1+ax) dx via Li₂"},
        {"3*log(x)/(2-x)", "∫c·log(x)/(1−ax) dx via Li₂"},
        {"x*sin(x)", "∫x·sin(x) dx = sin(x) - x·cos(x)"},
        {"cos(x)*x", "∫x·cos(x) dx = x·sin(x) + cos(x)"},
        {"x*exp(2*x)*sin(3*x)", "∫x·e^{ax}·sin/cos(bx) dx (integration by parts)"},
        {"x*exp(-x)*cos(x/2)", "∫x·e^{ax}·sin/cos(bx) dx (integration by parts)"},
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
        if (!r.ok || !c.numeric) continue;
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

}  // namespace
}  // namespace tovalix
