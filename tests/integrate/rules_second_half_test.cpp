// Closed-form rules of the integration table: trigonometric tables, error functions, atan forms,
// inverse trigonometric, logarithmic, polylogarithmic and exponential rules, and the verdicts.
// Every value is checked by a finite difference in MPFR, independently of the library's check.
#include <gtest/gtest.h>

#include <vector>

#include "base/rational.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrate_basic.h"
#include "integrate/integration_service.h"
#include "integrate/rule_table.h"
#include "integrate/rules_atan_forms.h"
#include "integrate/rules_error_functions.h"
#include "integrate/rules_gaussian.h"
#include "integrate/rules_inverse_trig_powers.h"
#include "integrate/rules_log_powers.h"
#include "integrate/rules_polylog.h"
#include "integrate/rules_quadratic.h"
#include "integrate/rules_trig_tables.h"
#include "integrate/rules_verdicts.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

using test_support::RationalPoint;

// The derivative of F at x by the five-point central difference with step
// 2^-30 at 200 bits (truncation near 2^-120 for smooth F), compared with f.
// Points where either side has no real value are skipped; at least three
// must agree to 1e-20 and none may disagree.
struct DifferenceVerdict {
    // agreed counts the points within tolerance. disagreement holds only the text of the first
    // point that failed and stays empty when none did.
    int agreed = 0;
    std::string disagreement;
};

// parameters fixes every symbol other than var. With everywhere set, a point where f is real but F
// is not counts as a disagreement instead of being skipped.
DifferenceVerdict finite_difference_check(const Expr& F, const Expr& f, const std::string& var,
                                          const RationalPoint& parameters = {}, bool everywhere = false) {
    // Eleven points on both sides of 0, none an integer. The static array is built once for all
    // calls.
    static const Rational points[] = {Rational(-37, 10), Rational(-13, 10), Rational(-9, 20), Rational(-1, 7),
                                      Rational(27, 100), Rational(61, 100), Rational(93, 100), Rational(17, 10),
                                      Rational(23, 10),  Rational(29, 10),  Rational(7, 2)};
    // h is an exact power of two, so each shifted point x0 + k·h is an exact rational.
    const Rational h(mpz_class(1), mpz_class(1) << 30);
    DifferenceVerdict out;
    for (const Rational& x0 : points) {
        // The map is copied from parameters for each point. The lambda below overwrites var on
        // every call, leaving it at x0 + 2h until it is reset before f is evaluated.
        RationalPoint at = parameters;
        const auto F_at = [&](long k) {
            at[var] = x0 + Rational(k) * h;
            return test_support::evaluate(F, at);
        };
        const auto fm2 = F_at(-2), fm1 = F_at(-1), fp1 = F_at(1), fp2 = F_at(2);
        at[var] = x0;
        const auto fx = test_support::evaluate(f, at);
        // Where the integrand has no real value, the point is skipped without being counted, even
        // in everywhere mode.
        if (!fx) continue;
        // Any one of the four neighbouring values being missing is enough to skip the point, or to
        // flag it when everywhere is set.
        if (!fm2 || !fm1 || !fp1 || !fp2) {
            // everywhere: F must be real wherever f is.
            if (everywhere && out.disagreement.empty()) out.disagreement = "x = " + x0.to_string() + ": F has no real value";
            continue;
        }
        // Five-point stencil (F(−2h) − F(2h) + 8(F(h) − F(−h)))/(12h). For F = x² it gives (−8x0h
        // + 32x0h)/(12h) = 2x0 exactly.
        BigFloat d = (*fm2 - *fp2 + BigFloat(8L, test_support::kBits) * (*fp1 - *fm1)) /
                     (BigFloat(12L, test_support::kBits) * BigFloat(h, test_support::kBits));
        // The subtraction happens at 200 bits, so the cancellation of nearly equal values is
        // already done before the conversion to double. The double only needs to carry the
        // magnitude of the remaining difference.
        const double diff = std::abs((d - *fx).to_double());
        // The tolerance is absolute near zero and relative for large values. For f = 0.5 the
        // difference may be up to 1.5e-20.
        if (diff > 1e-20 * (1 + std::abs(fx->to_double()))) {
            // Only the first failure is recorded. Later failing points are neither recorded nor
            // counted as agreed.
            if (out.disagreement.empty()) out.disagreement = "x = " + x0.to_string() + ": " + d.to_string(20) + " vs " + fx->to_string(20);
        } else {
            ++out.agreed;
        }
    }
    return out;
}

class RulesSecondHalf : public test_support::ParseFixture {
protected:
    // The check passes with no disagreement and at least three agreeing points. Points where F is
    // not real are skipped, since everywhere is left false.
    void expect_antiderivative(const Expr& F, const Expr& f, const RationalPoint& parameters = {}) {
        const DifferenceVerdict v = finite_difference_check(F, f, "x", parameters);
        EXPECT_TRUE(v.disagreement.empty()) << S(F) << ": " << v.disagreement;
        EXPECT_GE(v.agreed, 3) << S(F);
    }
};

struct DirectRuleCase {
    IntegrationRule rule;
    const char* integrand;
    const char* method;  // nullptr: the rule declines
};

// Each rule called directly: the method text byte for byte, and every value an
// antiderivative (x's parameters a, c, y at positive values).
TEST_F(RulesSecondHalf, ClosedFormsOfEachRule) {
    // Each declining row differs from an accepted neighbour in one feature: a scaled argument, a
    // constant other than 1, or an exponent past a bound. For example, sin^19·cos is taken but
    // sin^20·cos is not, x^20·e^x is taken but x^21·e^x is not, and log^-12 is taken but log^-13
    // is not.
    const DirectRuleCase cases[] = {
        // Elementary trigonometric table.
        {rule_elementary_trig_table, "sin(x)", "∫sin(x) dx = -cos(x)"},
        {rule_elementary_trig_table, "tan(x)", "∫tan(x) dx = -log|cos(x)|"},
        {rule_elementary_trig_table, "sec(x)", "∫sec(x) dx = log|sec(x)+tan(x)|"},
        {rule_elementary_trig_table, "csc(x)", "∫csc(x) dx = -log|csc(x)+cot(x)|"},
        {rule_elementary_trig_table, "cot(x)", "∫cot(x) dx = log|sin(x)|"},
        {rule_elementary_trig_table, "1/cos(x)", "∫sec(x) dx = log|sec(x)+tan(x)|"},
        {rule_elementary_trig_table, "1/sin(x)", "∫csc(x) dx = log(tan(x/2))"},
        {rule_elementary_trig_table, "cot(x)^2", "∫cot²(x) dx = -cot(x) - x"},
        {rule_elementary_trig_table, "sinh(x)^2", "∫sinh²(x) dx = sinh(x)cosh(x)/2 − x/2"},
        {rule_elementary_trig_table, "cosh(x)^2", "∫cosh²(x) dx = x/2 + sinh(x)cosh(x)/2"},
        {rule_elementary_trig_table, "1/cosh(x)", "∫sech(x) dx = 2·atan(tanh(x/2))"},
        {rule_elementary_trig_table, "1/sinh(x)", "∫csch(x) dx = log(tanh(x/2))"},
        {rule_elementary_trig_table, "sech(x)^2", "∫sech²(x) dx = tanh(x)"},
        {rule_elementary_trig_table, "tan(x)*sec(x)", "∫sec(x)·tan(x) dx = sec(x)"},
        {rule_elementary_trig_table, "csc(x)*cot(x)", "∫csc(x)·cot(x) dx = -csc(x)"},
        {rule_elementary_trig_table, "tan(x)*sec(x)^2", "∫sec²(x)·tan(x) dx = tan²(x)/2"},
        {rule_elementary_trig_table, "cot(x)*csc(x)^2", "∫csc²(x)·cot(x) dx = -cot²(x)/2"},
        {rule_elementary_trig_table, "sin(2*x)", nullptr},
        {rule_elementary_trig_table, "sin(x)^2", nullptr},
        {rule_elementary_trig_table, "sec(x)^(1/2)", nullptr},
        {rule_elementary_trig_table, "sinh(x)", nullptr},
        // Sine-cosine products and odd powers.
        {rule_sin_cos_products, "sin(x)*cos(x)", "∫sin(x)·cos(x) = -1/4·cos(2x)"},
        {rule_sin_cos_products, "sin(x)^3*cos(x)", "∫sin^m·cos = sin^{m+1}/(m+1)"},
        {rule_sin_cos_products, "sin(x)^19*cos(x)", "∫sin^m·cos = sin^{m+1}/(m+1)"},
        {rule_sin_cos_products, "sin(x)*cos(x)^5", "∫sin·cos^n = -cos^{n+1}/(n+1)"},
        {rule_sin_cos_products, "sin(x)^2*cos(x)^2", "∫sin²·cos² = x/8 - sin(4x)/32"},
        {rule_sin_cos_products, "sin(x)^20*cos(x)", nullptr},
        {rule_sin_cos_products, "sin(x)^2*cos(x)^3", nullptr},
        {rule_sin_cos_products, "cos(x)/sin(x)", nullptr},
        {rule_sin_cos_powers_odd, "sin(x)^2*cos(x)^3", "∫sin^m·cos^n (u=sin, n odd)"},
        {rule_sin_cos_powers_odd, "3*sin(x)^3*cos(x)^2", "∫sin^m·cos^n (u=cos, m odd)"},
        {rule_sin_cos_powers_odd, "a*sin(x)^7*cos(x)^5", "∫sin^m·cos^n (u=sin, n odd)"},
        {rule_sin_cos_powers_odd, "sin(x)^4*cos(x)^2", nullptr},
        {rule_sin_cos_powers_odd, "sin(x)^7*cos(x)^6", nullptr},
        {rule_sin_cos_powers_odd, "x*sin(x)^3*cos(x)", nullptr},
        // Quotients by short sums.
        {rule_sin_over_one_plus_cos_squared, "sin(x)/(1 + cos(x)^2)", "∫sin(x)/(1+cos²(x)) dx = -atan(cos(x))"},
        {rule_sin_over_one_plus_cos_squared, "sin(x)/(2 + cos(x)^2)", nullptr},
        {rule_trig_over_one_plus_trig, "sin(x)/(1 + sin(x))", "∫sin/(1+sin) dx = x - tan + sec"},
        {rule_trig_over_one_plus_trig, "cos(x)/(1 + cos(x))", "∫cos/(1+cos) dx = x - tan(x/2)"},
        {rule_trig_over_one_plus_trig, "cos(x)/(sin(x) + cos(x))", "∫cos/(sin+cos) dx = (x+log(sin+cos))/2"},
        {rule_trig_over_one_plus_trig, "sin(x)*cos(x)/(1 + sin(x)^2)", "∫sin·cos/(1+sin²) dx = log(1+sin²)/2"},
        {rule_trig_over_one_plus_trig, "sin(x)/(sin(x) + cos(x))", nullptr},
        {rule_reciprocal_one_plus_trig, "1/(1 + cos(x))", "∫1/(1+cos(x)) dx = tan(x/2)"},
        {rule_reciprocal_one_plus_trig, "1/(1 - cos(x))", "∫1/(1-cos(x)) dx = -cot(x/2)"},
        {rule_reciprocal_one_plus_trig, "1/(1 + sin(x))", "∫1/(1+sin(x)) dx = tan(x) - sec(x)"},
        {rule_reciprocal_one_plus_trig, "1/(1 - sin(x))", "∫1/(1-sin(x)) dx = tan(x) + sec(x)"},
        {rule_reciprocal_one_plus_trig, "1/(2 + cos(x))", nullptr},
        {rule_reciprocal_tan_forms, "1/(1 + tan(x)^2)", "∫1/(1+tan²) dx = x/2 + sin(2x)/4"},
        {rule_reciprocal_tan_forms, "1/(2 + 3*tan(x))", "∫1/(a+b·tan) dx"},
        {rule_reciprocal_tan_forms, "1/(1 - tan(x))", "∫1/(a+b·tan) dx"},
        {rule_reciprocal_tan_forms, "1/(k + tan(x))", nullptr},
        // Weierstrass substitution.
        {rule_weierstrass_substitution, "1/(2 + cos(x))", "Weierstrass (atan): ∫1/(a+b·sin+c·cos) dx"},
        {rule_weierstrass_substitution, "1/(2 - cos(x))", "Weierstrass (atan): ∫1/(a+b·sin+c·cos) dx"},
        {rule_weierstrass_substitution, "1/(3 + 2*sin(x) + cos(x))", "Weierstrass (atan): ∫1/(a+b·sin+c·cos) dx"},
        {rule_weierstrass_substitution, "1/(1/2 + cos(x)/3)", "Weierstrass (atan): ∫1/(a+b·sin+c·cos) dx"},
        {rule_weierstrass_substitution, "1/(sin(x) + cos(x))", "Weierstrass (log): ∫1/(a+b·sin+c·cos) dx"},
        {rule_weierstrass_substitution, "1/(1 + 2*cos(x))", "Weierstrass (log): ∫1/(a+b·sin+c·cos) dx"},
        {rule_weierstrass_substitution, "1/(5 + 3*sin(x) + 4*cos(x))", nullptr},
        {rule_weierstrass_substitution, "1/(2 + cos(x)^2)", nullptr},
        // Exponential times a squared sine or cosine.
        {rule_exp_times_trig_squared, "exp(x)*sin(x)^2", "∫e^(ax)·sin²(bx) dx"},
        {rule_exp_times_trig_squared, "exp(3*x)*cos(2*x)^2", "∫e^(ax)·cos²(bx) dx"},
        {rule_exp_times_trig_squared, "exp(x/2)*sin(x)^2", "∫e^(ax)·sin²(bx) dx"},
        {rule_exp_times_trig_squared, "exp(x + 1)*sin(x)^2", nullptr},
        // Error functions.
        {rule_erf, "erf(x)", "∫erf(x) dx = x·erf(x) + e^{-x²}/√π"},
        {rule_erf, "erfc(x)", "∫erfc(x) dx = x·erfc(x) − e^{-x²}/√π"},
        {rule_erf, "erfi(x)", nullptr},
        {rule_var_times_erf, "erf(x)*x", "∫x·erf(x) dx = x²erf/2 + xe^{−x²}/(2√π) − erf/4"},
        {rule_var_times_erf, "erf(x)^2", "∫erf²(x) dx = x·erf² + (2/√π)e^{−x²}erf − (√2/√π)erf(√2x)"},
        {rule_var_times_erf, "x^2*erf(x)", nullptr},
        {rule_var_times_erf, "erfc(x)^2", nullptr},
        // Inverse trigonometric functions.
        {rule_inverse_trig, "atan(x)", "∫atan(x) dx = x·atan(x) - ½·log(1+x²)"},
        {rule_inverse_trig, "asin(x)", "∫asin(x) dx = x·asin(x) + √(1-x²)"},
        {rule_inverse_trig, "acos(x)", "∫acos(x) dx = x·acos(x) - √(1-x²)"},
        {rule_inverse_trig, "asinh(x)", "∫asinh(x) dx = x·asinh(x) - √(1+x²)"},
        {rule_inverse_trig, "acosh(x)", "∫acosh(x) dx = x·acosh(x) - √(x²-1)"},
        {rule_inverse_trig, "atanh(x)", "∫atanh(x) dx = x·atanh(x) + ½·log(1-x²)"},
        {rule_inverse_trig, "atan(2*x)", nullptr},
        {rule_inverse_trig_squared, "asin(x)^2", "∫asin²(x) dx = x·asin² + 2√(1−x²)asin − 2x"},
        {rule_inverse_trig_squared, "acos(x)^2", "∫acos²(x) dx = x·acos² − 2√(1−x²)acos − 2x"},
        {rule_inverse_trig_squared, "atan(x)^2", nullptr},
        {rule_inverse_trig_over_sqrt, "atan(x)*x^(-1/2)", "∫atan(x)/√x dx (t=√x 闭式)"},
        {rule_inverse_trig_over_sqrt, "3*atanh(x)*x^(-1/2)", "∫atanh(x)/√x dx (t=√x 闭式)"},
        {rule_inverse_trig_over_sqrt, "a*atan(x)/sqrt(x)", "∫atan(x)/√x dx (t=√x 闭式)"},
        {rule_inverse_trig_over_sqrt, "asin(x)*x^(-1/2)", nullptr},
        {rule_var_times_inverse_trig, "atan(x)*x", "∫x·atan(x) dx = (x²+1)/2·atan(x) - x/2"},
        {rule_var_times_inverse_trig, "x*asin(x)", "∫x·asin(x) dx"},
        {rule_var_times_inverse_trig, "x*acos(x)", "∫x·acos(x) dx"},
        {rule_var_times_inverse_trig, "x*atan(2*x)", nullptr},
        {rule_var_times_inverse_trig_squared, "x*atan(x)^2", "∫x·atan(x)² dx = (x²+1)/2·atan²(x) − x·atan(x) + ½·log(1+x²)"},
        {rule_var_times_inverse_trig_squared, "asin(x)^2*x", "∫x·asin(x)² dx"},
        {rule_var_times_inverse_trig_squared, "x*acos(x)^2", "∫x·acos(x)² dx"},
        {rule_var_times_inverse_trig_squared, "x*asinh(x)^2", nullptr},
        {rule_atan_over_one_plus_square, "atan(x)/(1 + x^2)", "∫atan(x)/(1+x²) dx = atan²(x)/2"},
        {rule_atan_over_one_plus_square, "atan(x)/(2 + x^2)", nullptr},
        // Logarithms.
        {rule_log_powers, "log(x)", "∫log(x) dx = x·log(x) - x"},
        {rule_log_powers, "log(x)^2", "∫log²(x) dx = x·log²(x) - 2x·log(x) + 2x"},
        {rule_log_powers, "1/(x*log(x)^3)", "∫dx/(x·log(x)^k) = -1/((k−1)·log(x)^{k−1})"},
        {rule_log_powers, "x^(-1)*log(x)^(-12)", "∫dx/(x·log(x)^k) = -1/((k−1)·log(x)^{k−1})"},
        {rule_log_powers, "x^(-1)*log(x)^(-13)", nullptr},
        {rule_log_powers, "log(x)^11", nullptr},
        {rule_log_powers, "log(2*x)", nullptr},
        {rule_power_times_log_power, "x^2*log(x)^3", "∫x^n·log(x)^m dx (closed form)"},
        {rule_power_times_log_power, "x^(-3)*log(x)^2", "∫x^n·log(x)^m dx (closed form)"},
        {rule_power_times_log_power, "x*log(x)^25", "∫x^n·log(x)^m dx (closed form)"},
        {rule_power_times_log_power, "x*log(x)", nullptr},
        {rule_power_times_log_power, "log(x)^2/x", nullptr},
        {rule_power_times_log, "x*log(x)", "∫x^n·log(x) dx"},
        {rule_power_times_log, "x^(1/2)*log(x)", "∫x^n·log(x) dx"},
        {rule_power_times_log, "log(x)/x", nullptr},
        {rule_exp_times_log, "exp(x)*log(x)", "∫e^(ax)·log(x) dx = e^(ax)·log(x)/a − Ei(ax)/a"},
        {rule_exp_times_log, "log(x)*exp(-3*x)", "∫e^(ax)·log(x) dx = e^(ax)·log(x)/a − Ei(ax)/a"},
        {rule_exp_times_log, "exp(x + 1)*log(x)", nullptr},
        {rule_exp_times_log, "exp(x)*log(x)^2", nullptr},
        // Polylogarithms.
        {rule_log_linear_over_var_dilog, "log(1 + x)/x", "∫log(1+ax)/x dx = −Li₂(−ax)"},
        {rule_log_linear_over_var_dilog, "log(1 - 3*x)/x", "∫log(1−ax)/x dx = −Li₂(ax)"},
        {rule_log_linear_over_var_dilog, "log(1 + x/2)/x", "∫log(1+ax)/x dx = −Li₂(−ax)"},
        {rule_log_linear_over_var_dilog, "log(2 + x)/x", nullptr},
        {rule_log_squared_over_linear_trilog, "log(x)^2/(1 - x)", "∫log²(x)/(1−ax) dx via Li₃/Li₂"},
        {rule_log_squared_over_linear_trilog, "log(x)^2/(1 + x/4)", "∫log²(x)/(1+ax) dx via Li₃/Li₂"},
        {rule_log_squared_over_linear_trilog, "log(x)^2/(2 - x)", nullptr},
        // Quadratics.
        {rule_symbolic_atan_quadratic, "1/(x^2 + x + 1)", "symbolic atan: ∫1/(A·x²+B·x+C) dx"},
        {rule_symbolic_atan_quadratic, "1/(y*x^2 + y*x + a)", "symbolic atan: ∫1/(A·x²+B·x+C) dx"},
        {rule_symbolic_atan_quadratic, "1/(x^2 - 1)", nullptr},
        {rule_symbolic_atan_quadratic, "1/(x^3 + 1)", nullptr},
        {rule_atan_quadratic, "1/(x^2 + 2*x + 5)", "atan form: ∫1/(ax²+bx+c) dx"},
        {rule_atan_quadratic, "1/(x^2 + 1/16)", "atan form: ∫1/(ax²+bx+c) dx"},
        {rule_atan_quadratic, "1/(x^2 + x + 1/3)", "atan form: ∫1/(ax²+bx+c) dx"},
        {rule_atan_quadratic, "1/(4*x^2 + 1)", "atan form: ∫1/(ax²+bx+c) dx"},
        {rule_atan_quadratic, "1/(x^2 + x)", nullptr},
        {rule_symbolic_atan_binomial, "1/(2*y*x^2 + 3)", "symbolic atan form: ∫1/(A·x²+C) dx"},
        {rule_symbolic_atan_binomial, "1/(x^2 + x)", nullptr},
        {rule_symbolic_atan_binomial_squared, "1/(x^2 + 1)^2", "symbolic atan form: ∫1/(A·x²+C)² dx"},
        {rule_symbolic_atan_binomial_squared, "1/(2*y*x^2 + 3)^2", "symbolic atan form: ∫1/(A·x²+C)² dx"},
        {rule_symbolic_atan_binomial_squared, "1/(x^2 + 1)^3", nullptr},
        {rule_reciprocal_binomial_squared, "1/(2 + 3*x^2)^2", "∫1/(a+bx²)² dx"},
        {rule_reciprocal_binomial_squared, "1/(x^2 - 4)^2", "∫1/(a+bx²)² dx"},
        {rule_reciprocal_binomial_squared, "1/(x^2 + x + 1)^2", nullptr},
        {rule_reciprocal_sqrt_var_times_linear, "(x*(1 - x))^(-1/2)", "∫1/√(x·(a-x)) dx = asin(2x/a - 1)"},
        {rule_reciprocal_sqrt_var_times_linear, "(x*(4 - x))^(-1/2)", "∫1/√(x·(a-x)) dx = asin(2x/a - 1)"},
        {rule_reciprocal_sqrt_var_times_linear, "(x*(c - x))^(-1/2)", "∫1/√(x·(a-x)) dx = asin(2x/a - 1)"},
        {rule_reciprocal_sqrt_var_times_linear, "(x*(x - 1))^(-1/2)", nullptr},
        // Exponentials.
        {rule_power_times_gaussian, "x*exp(-x^2)", "∫x^n·e^{c·x²} dx (u = |c|x² substitution)"},
        {rule_power_times_gaussian, "x^3*exp(x^2)", "∫x^n·e^{c·x²} dx (u = |c|x² substitution)"},
        {rule_power_times_gaussian, "x^5*exp(-2*x^2)", "∫x^n·e^{c·x²} dx (u = |c|x² substitution)"},
        {rule_power_times_gaussian, "x^2*exp(-x^2)", "∫x^{2k}·e^{c·x²} dx (IBP + erf/erfi)"},
        {rule_power_times_gaussian, "x^4*exp(-x^2)", "∫x^{2k}·e^{c·x²} dx (IBP + erf/erfi)"},
        {rule_power_times_gaussian, "x^4*exp(3*x^2)", "∫x^{2k}·e^{c·x²} dx (IBP + erf/erfi)"},
        {rule_power_times_gaussian, "x^(-1)*exp(-x^2)", nullptr},
        {rule_power_times_gaussian, "2*x*exp(-x^2)", nullptr},
        {rule_power_times_gaussian, "exp(-x^2 + 1)", nullptr},
        {rule_reciprocal_one_plus_exp, "1/(1 + exp(x))", "∫dx/(1+e^x) = x − log(1+e^x)"},
        {rule_reciprocal_one_plus_exp, "1/(2 + exp(x))", nullptr},
        {rule_exp_rational, "exp(x)/(1 + exp(x))", "∫R(e^x)·e^x dx via u=e^x substitution"},
        {rule_exp_rational, "sin(exp(x))*exp(x)", "∫R(e^x)·e^x dx via u=e^x substitution"},
        {rule_exp_rational, "x*exp(x)", nullptr},
        {rule_exp_rational, "exp(x)", nullptr},
        {rule_exp_times_power, "x*exp(x)", "∫x^n·e^(ax) dx via parts"},
        {rule_exp_times_power, "x^3*exp(2*x)", "∫x^n·e^(ax) dx via parts"},
        {rule_exp_times_power, "x^20*exp(x)", "∫x^n·e^(ax) dx via parts"},
        {rule_exp_times_power, "x^21*exp(x)", nullptr},
        {rule_exp_times_power, "x^(1/2)*exp(x)", nullptr},
    };
    // These are positive values for the symbolic coefficients a, c and y used in the rows. Symbols
    // left without a value make the evaluation fail, and such points are then skipped.
    const RationalPoint parameters{{"a", Rational(7, 5)}, {"c", Rational(5, 2)}, {"y", Rational(2, 3)}};
    for (const DirectRuleCase& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = P(c.integrand);
        const std::optional<IntegrationResult> r = c.rule(ctx, f, "x");
        if (!c.method) {
            // The streamed message is built only when the expectation fails, that is when r holds
            // a value, so r->value is reached only in that case.
            EXPECT_FALSE(r.has_value()) << S(r->value);
            continue;
        }
        // ASSERT returns from the whole test on a missing result, ending the loop before r would
        // be dereferenced empty.
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->ok);
        EXPECT_FALSE(r->non_elementary);
        EXPECT_EQ(r->method, c.method);
        // The method text is compared byte for byte before the value is checked numerically.
        expect_antiderivative(r->value, f, parameters);
    }
}

// The rules that hand a smaller integral back to the table or to the
// dispatcher: the nested results build a right value.
TEST_F(RulesSecondHalf, ReenteringRulesBuildOnTheirSubIntegrals) {
    // These go through the whole table rather than one rule. Only ok and the value are checked,
    // since the method text belongs to the outermost rule while the lower powers come from nested
    // calls.
    for (const char* text : {"log(x)^3", "log(x)^10", "x^2*exp(x)", "x^6*exp(-x/3)"}) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        const IntegrationResult r = apply_integration_rule_table(ctx, f, "x");
        ASSERT_TRUE(r.ok) << r.method;
        expect_antiderivative(r.value, f);
    }
}

// Verdicts: slot 14 and 15 end the walk; a closed form travels as the value,
// or the integrand itself where no function of the library names the answer.
TEST_F(RulesSecondHalf, VerdictsCarryASpecialFunctionOrTheIntegrand) {
    // carries_integrand tells whether the value should be the integrand itself or a different
    // expression built from a special function.
    struct Case {
        IntegrationRule rule;
        const char* integrand;
        const char* method;
        bool carries_integrand;
    };
    // sqrt(x^4 + 2) is reported with the same method text as the cubic. The atan(x)/x row names
    // Ti₂ in its text yet carries the integrand as its value.
    const Case cases[] = {
        {rule_special_integral_functions, "sin(x)/x", "∫sin(x)/x dx = Si(x) (sine integral)", false},
        {rule_special_integral_functions, "cos(x)/x", "∫cos(x)/x dx = Ci(x) (cosine integral)", false},
        {rule_special_integral_functions, "1/log(x)", "∫1/log(x) dx = li(x) (logarithmic integral)", false},
        {rule_special_integral_functions, "sin(x^2)", "∫sin(x²) dx = FresnelS(x) (Fresnel sine integral)", false},
        {rule_special_integral_functions, "cos(x^2)", "∫cos(x²) dx = FresnelC(x) (Fresnel cosine integral)", false},
        {rule_special_integral_functions, "asin(x)/x", "∫asin(x)/x dx is non-elementary (inverse sine integral)", true},
        {rule_special_integral_functions, "acos(x)/x", "∫acos(x)/x dx is non-elementary (inverse cosine integral)", true},
        {rule_special_integral_functions, "atan(x)/x", "∫atan(x)/x dx = Ti₂(x) (inverse tangent integral)", true},
        {rule_nonelementary_verdicts, "exp(x)/x", "∫exp(x)/x dx = Ei(x) (exponential integral)", false},
        {rule_nonelementary_verdicts, "log(log(x))", "∫log(log(x)) dx is non-elementary (involves logarithmic integral)", true},
        {rule_nonelementary_verdicts, "exp(exp(x))", "∫exp(exp(x)) dx is non-elementary (double exponential)", true},
        {rule_nonelementary_verdicts, "sqrt(x^3 + 1)", "∫√(x³+a) dx is non-elementary (elliptic integral)", true},
        {rule_nonelementary_verdicts, "sqrt(x^4 + 2)", "∫√(x³+a) dx is non-elementary (elliptic integral)", true},
        {rule_nonelementary_verdicts, "x^x", "∫x^x dx is non-elementary (no elementary closed form)", true},
        {rule_power_times_gaussian, "exp(-x^2)", "∫exp(-c·x²)dx = (1/2)√(π/c)·erf(√c·x)", false},
        {rule_power_times_gaussian, "exp(3*x^2)", "∫exp(c·x²)dx = (1/2)√(π/c)·erfi(√c·x)", false},
        {rule_atan_squared_over_var_nonelementary, "atan(x)^2/x", "∫atan(x)²/x dx involves Li₂ (dilogarithm, non-elementary)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = P(c.integrand);
        const std::optional<IntegrationResult> r = c.rule(ctx, f, "x");
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->ok);
        EXPECT_TRUE(r->non_elementary);
        EXPECT_EQ(r->method, c.method);
        // For a verdict that carries a special function, only the inequality with the integrand is
        // tested here. Its derivative is checked only for the Fresnel rows, further down.
        if (c.carries_integrand) {
            EXPECT_EQ(r->value, f) << S(r->value);
        } else {
            EXPECT_NE(r->value, f);
        }
    }
    // Each is a near miss of an accepted shape: a scaled argument, another power of x, a constant
    // factor, or a different exponent. All must decline.
    for (const char* text : {"sin(2*x)/x", "sin(x)/x^2", "3*sin(x)/x", "log(x)^(-2)", "sin(x^3)", "sin(2*x^2)"})
        EXPECT_FALSE(rule_special_integral_functions(ctx, P(text), "x").has_value()) << text;
    // The second list likewise sits just beside the shapes the verdict rule takes, and every entry
    // must decline.
    for (const char* text : {"exp(2*x)/x", "sqrt(x^2 + 1)", "sqrt(x^3)", "log(log(2*x))", "x^(2*x)", "x^y"})
        EXPECT_FALSE(rule_nonelementary_verdicts(ctx, P(text), "x").has_value()) << text;
}

// Faults of the closed forms as first written, each mended and pinned.
TEST_F(RulesSecondHalf, SignsAndDegenerateCasesAreRight) {
    // 1/(3x² − 3): an arctangent of √−9 would be minus an antiderivative; the
    // numeric A·C < 0 now declines in slots 63 and 64, so the rational stage
    // answers with logarithms.
    for (const char* text : {"1/(3*x^2 - 3)", "1/(x^2 - 1)^2", "1/(-x^2 + 4)^2"}) {
        // Both symbolic atan rules must decline on these numeric coefficients with A·C < 0.
        SCOPED_TRACE(text);
        EXPECT_FALSE(rule_symbolic_atan_binomial(ctx, P(text), "x").has_value());
        EXPECT_FALSE(rule_symbolic_atan_binomial_squared(ctx, P(text), "x").has_value());
        // The full checked integration must still find an answer, which is then differenced like
        // any rule's value.
        const std::optional<Expr> F = integrate_checked(ctx, P(text), "x");
        ASSERT_TRUE(F.has_value());
        expect_antiderivative(*F, P(text));
    }
    // Symbolic coefficients of either sign: atan(x/k)/(A·k), k = √(C/A).
    for (const char* text : {"1/(-a*x^2 - c)", "1/(a*x^2 + c)^2", "1/(-a*x^2 - c)^2"}) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        std::optional<IntegrationResult> r = rule_symbolic_atan_binomial(ctx, f, "x");
        if (!r) r = rule_symbolic_atan_binomial_squared(ctx, f, "x");
        ASSERT_TRUE(r.has_value());
        // a = 3/2 and c = 5/7 make A and C of the same sign inside each text.
        expect_antiderivative(r->value, f, {{"a", Rational(3, 2)}, {"c", Rational(5, 7)}});
    }
    // 1/√(x·(a − x)) with a number a < 0: the sign of a enters.
    {
        // With a = −3 the integrand is real only for −3 < x < 0. Of the eleven points, only
        // −13/10, −9/20 and −1/7 lie there: exactly the three agreements required.
        const Expr f = P("(x*(-3 - x))^(-1/2)");
        const std::optional<IntegrationResult> r = rule_reciprocal_sqrt_var_times_linear(ctx, f, "x");
        ASSERT_TRUE(r.has_value());
        expect_antiderivative(r->value, f);
    }
    // a = c in the Weierstrass form: (1/b)·log|a + b·tan(x/2)|.
    for (const char* text : {"1/(1 + sin(x) + cos(x))", "1/(2 - 3*sin(x) + 2*cos(x))"}) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        const std::optional<IntegrationResult> r = rule_weierstrass_substitution(ctx, f, "x");
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->method, "Weierstrass (log): ∫1/(a+b·sin+c·cos) dx");
        expect_antiderivative(r->value, f);
    }
    // √(x⁴ + x²) = |x|·√(x² + 1) and √(x³ + x²) are elementary: no verdict.
    EXPECT_FALSE(rule_nonelementary_verdicts(ctx, P("sqrt(x^4 + x^2)"), "x").has_value());
    EXPECT_FALSE(rule_nonelementary_verdicts(ctx, P("sqrt(x^3 + x^2)"), "x").has_value());
    // Huge exponents are read exactly or not at all: sin(x)^(2^64 + 3)·cos(x)
    // is not sin(x)^3·cos(x), and x·log(x)^(10^6) does not build 10^6 terms.
    EXPECT_FALSE(rule_sin_cos_products(ctx, P("sin(x)^18446744073709551619*cos(x)"), "x").has_value());
    // 4294967297 is 2^32 + 1, which wraps to 1 in 32 bits.
    EXPECT_FALSE(rule_sin_cos_powers_odd(ctx, P("sin(x)^4294967297*cos(x)^4294967297"), "x").has_value());
    // The last two bound the work: the rule must decline at once instead of building an expansion
    // as long as the exponent.
    EXPECT_FALSE(rule_power_times_log_power(ctx, P("x*log(x)^1000000"), "x").has_value());
    EXPECT_FALSE(rule_power_times_gaussian(ctx, P("x^1000001*exp(-x^2)"), "x").has_value());
}

// Logarithms of arguments that change sign on the real line are of absolute
// values: each value is an antiderivative wherever the integrand is defined
// (−log(cos(x)) is not real where cos(x) < 0).
TEST_F(RulesSecondHalf, LogarithmicValuesHoldOnEveryInterval) {
    // The rows whose values contain logarithms of arguments that change sign, or whose integrands
    // have poles between the test points.
    const DirectRuleCase cases[] = {
        {rule_elementary_trig_table, "tan(x)", "∫tan(x) dx = -log|cos(x)|"},
        {rule_elementary_trig_table, "cot(x)", "∫cot(x) dx = log|sin(x)|"},
        {rule_elementary_trig_table, "sec(x)", "∫sec(x) dx = log|sec(x)+tan(x)|"},
        {rule_elementary_trig_table, "csc(x)", "∫csc(x) dx = -log|csc(x)+cot(x)|"},
        {rule_elementary_trig_table, "1/sin(x)", "∫csc(x) dx = log(tan(x/2))"},
        {rule_elementary_trig_table, "1/sinh(x)", "∫csch(x) dx = log(tanh(x/2))"},
        {rule_trig_over_one_plus_trig, "cos(x)/(sin(x) + cos(x))", "∫cos/(sin+cos) dx = (x+log(sin+cos))/2"},
        {rule_reciprocal_tan_forms, "1/(2 + 3*tan(x))", "∫1/(a+b·tan) dx"},
        {rule_weierstrass_substitution, "1/(1 + 2*cos(x))", "Weierstrass (log): ∫1/(a+b·sin+c·cos) dx"},
    };
    for (const DirectRuleCase& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = P(c.integrand);
        const std::optional<IntegrationResult> r = c.rule(ctx, f, "x");
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->method, c.method);
        // everywhere mode: any point where the integrand is real must also have a real value for
        // F.
        const DifferenceVerdict v = finite_difference_check(r->value, f, "x", {}, true);
        EXPECT_TRUE(v.disagreement.empty()) << S(r->value) << ": " << v.disagreement;
        // At least six of the eleven points must agree, so an answer valid on only one interval
        // cannot pass.
        EXPECT_GE(v.agreed, 6) << S(r->value);
    }
}

// The substitution symbol of u = e^x never captures a symbol of the integrand:
// with u named _eu2, e^x·(e^x)^_eu2 would become u^u.
TEST_F(RulesSecondHalf, SubstitutionSymbolIsFresh) {
    // _eu2 is placed into the integrand, as e^x·(e^x)^_eu2, so a substitution symbol with that
    // name would collide with it.
    const Expr e = P("exp(x)");
    const Expr f = make_mul_node(ctx, {e, make_pow_node(ctx, e, make_symbol(ctx, "_eu2"))});
    const std::optional<IntegrationResult> r = rule_exp_rational(ctx, f, "x");
    ASSERT_TRUE(r.has_value());
    // _eu2 is given the value 3 so the integrand is numeric at each point.
    expect_antiderivative(r->value, f, {{"_eu2", Rational(3)}});
}

// 1/(x·log(x)) as the product x^-1·log(x)^-1 (the parser keeps the
// reciprocal of the product, whose bare logarithm the rule does not take).
TEST_F(RulesSecondHalf, ReciprocalOfVarTimesLog) {
    const Expr f = make_mul_node(ctx, {P("x^(-1)"), make_pow_node(ctx, P("log(x)"), P("-1"))});
    const std::optional<IntegrationResult> r = rule_log_powers(ctx, f, "x");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->method, "∫dx/(x·log x) = log(log x)");
    expect_antiderivative(r->value, f);
    EXPECT_FALSE(rule_log_powers(ctx, P("1/(x*log(x))"), "x").has_value());
}

// The Fresnel verdicts follow the normalised S(x) = ∫₀ˣ sin(πt²/2) dt.
TEST_F(RulesSecondHalf, FresnelValuesMatchTheNormalisedDefinition) {
    for (const char* text : {"sin(x^2)", "cos(x^2)"}) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        const std::optional<IntegrationResult> r = rule_special_integral_functions(ctx, f, "x");
        ASSERT_TRUE(r.has_value());
        // The value must evaluate to a real number at x = 1/2. The difference check that follows
        // compares against sin(x²) or cos(x²) directly, so any scale between x and the normalised
        // argument has to be right.
        ASSERT_TRUE(test_support::evaluate(r->value, {{"x", Rational(1, 2)}})) << "no numeric value of " << S(r->value);
        expect_antiderivative(r->value, f);
    }
}

}  // namespace
}  // namespace tovalix
