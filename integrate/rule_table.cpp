// The table of 80 integration rules and the walker that tries them in slot order.
#include "integrate/rule_table.h"

#include "integrate/antiderivative_check.h"
#include "integrate/linear_argument.h"
#include "integrate/rule_constant_and_power.h"
#include "integrate/rules_atan_forms.h"
#include "integrate/rules_error_functions.h"
#include "integrate/rules_exponential.h"
#include "integrate/rules_gaussian.h"
#include "integrate/rules_inverse_trig.h"
#include "integrate/rules_products.h"
#include "integrate/rules_rational_powers.h"
#include "integrate/rules_sqrt.h"
#include "integrate/rules_substitution.h"
#include "integrate/rules_hyperbolic.h"
#include "integrate/rules_inverse_trig_powers.h"
#include "integrate/rules_log_powers.h"
#include "integrate/rules_logarithmic.h"
#include "integrate/rules_polylog.h"
#include "integrate/rules_quadratic.h"
#include "integrate/rules_trig.h"
#include "integrate/rules_trig_tables.h"
#include "integrate/rules_verdicts.h"

namespace tovalix {

namespace {

// The slot of a rule that is not built yet: it never applies.
std::optional<IntegrationResult> rule_not_built(Context&, const Expr&, const std::string&) { return std::nullopt; }

}  // namespace

// Slots and the integrands they take:
//  0 odd powers of sin or cos over a power of the other      40 x*atan(x), x*asin(x), x*acos(x)
//  1 quotients of trigonometric powers (sin^2/cos^3 ...)      41 x*atan(x)^2 and the like
//  2 odd powers of sin or cos over a square (substitution)   42 verdict on atan(x)^2/x
//  3 zero, constants, sqrt(x), x, 1/x, x^n                    43 1/(1 ± cos x), 1/(1 ± sin x)
//  4 e^x*Erf(x), e^x*Erfc(x)                                  44 1/(a + b sin x + c cos x)
//  5 e^(-x^2)*Erf(x), e^(-x^2)*Erfc(x)                        45 atan(x)/(1 + x^2)
//  6 exp(x), exp(c*x + d)                                     46 powers of an inverse function times its derivative
//  7 1/(x + a)                                                47 1/(x^n*sqrt(a + b x^2))
//  8 (c*x + d)^n                                              48 x^3/sqrt(1 + x^2)
//  9 x^n*e^(c*x^2), e^(±c*x^2)                                49 x/sqrt(x^2 + b x + c)
// 10 verdict on x^n/(1 ± e^x)                                 50 1/(sqrt(a + x^2) + x)
// 11 1/(1 + e^x)                                              51 sin(x)/(1 + cos(x)^2)
// 12 R(e^x)*e^x by u = e^x                                    52 sin^m*cos^n with an odd exponent
// 13 products of sin, cos, sinh, cosh of k*x over x           53 sin/(1 + sin), cos/(1 + cos) and the like
// 14 sin(x)/x, cos(x)/x, 1/log(x), sin(x^2), cos(x^2)         54 1/(1 + tan^2), 1/(a + b tan)
// 15 exp(x)/x; verdicts on log(log x), exp(exp x), ...        55 1/(sqrt(x)*sqrt(a - x))
// 16 basic trigonometric and hyperbolic functions of x        56 1/sqrt(x*(a - x))
// 17 sin(a*x), cos(a*x)                                       57 x*sin(x), x*cos(x)
// 18 x*sec*tan, x*csc*cot                                     58 e^(a*x), x^n*e^(a*x) by parts
// 19 powers of sin, cos, tan, sec, csc by reduction           59 c*f'(x)*g(f(x))
// 20 sin*cos, sin^m*cos, sin*cos^n, sin^2*cos^2               60 c*f'(x)*f(x)^n
// 21 log(x)/(1 - x)^2                                         61 1/(a x^2 + b x + c), symbolic coefficients
// 22 cosh^(2k+1), sinh^(2k+1)                                 62 1/(a x^2 + b x + c), numeric coefficients
// 23 log(x)^n, 1/(x*log(x)^k)                                 63 1/(a x^2 + c), symbolic
// 24 log(x)^n/x                                               64 1/(a x^2 + c)^2, symbolic
// 25 f'(x)/f(x)                                               65 (a + b x^2)^(-3/2)
// 26 atan, asin, acos, asinh, acosh, atanh of x               66 x^2*e^(-x^2)
// 27 f(a*x + b)                                               67 e^(a*x)*sin(b*x)^2, the cosine form
// 28 atan(sqrt(x)), asin(sqrt(x))                             68 x^n*e^(a*x)*sin(b*x), the cosine form
// 29 atanh(x)/sqrt(x), atan(x)/sqrt(x)                        69 x*e^(a*x)*sin(b*x), the cosine form
// 30 asin(x)^2, acos(x)^2                                     70 1/(a + b x^2)^k by reduction
// 31 Erf(x), Erfc(x)                                          71 1/(a + b x^2)^2
// 32 x*Erf(x), Erf(x)^2                                       72 verdict on x^n*tanh(x), x^n*coth(x)
// 33 x^n*log(x)^m                                             73 x*sin*cos, x*sinh*cosh
// 34 e^(a*x)*log(x)                                           74 x^n times sin*cos products
// 35 sin(b*x)*log(x), cos(b*x)*log(x)                         75 sinh, cosh, tanh, coth, sech, csch of x
// 36 x^n*log(x)                                               76 powers and reciprocals of hyperbolic functions
// 37 c*log(x)/(1 ± a*x)                                       77 1/(1 + tanh^2), 1/(1 + sinh^2), ...
// 38 log(1 ± a*x)/x                                           78 sinh(a*x), cosh(a*x)
// 39 log(x)^2/(1 ± a*x)                                       79 sinh*cosh, cosh*cosh, sinh*sinh of multiples of x
const std::array<IntegrationRule, kIntegrationRuleCount> integration_rule_table = [] {
    std::array<IntegrationRule, kIntegrationRuleCount> table{};
    table.fill(&rule_not_built);
    table[0] = &rule_oddpow_over_sincos;
    table[1] = &rule_trig_power_quotient;
    table[2] = &rule_oddpow_over_square_u_sub;
    table[3] = &rule_constant_and_power;
    table[4] = &rule_exp_times_erf;
    table[5] = &rule_gaussian_times_erf;
    table[6] = &rule_exp_linear;
    table[7] = &rule_reciprocal_shifted_var;
    table[8] = &rule_power_of_linear;
    table[9] = &rule_power_times_gaussian;
    table[10] = &rule_power_over_one_plus_exp_nonelementary;
    table[11] = &rule_reciprocal_one_plus_exp;
    table[12] = &rule_exp_rational;
    table[13] = &rule_trig_products_over_var;
    table[14] = &rule_special_integral_functions;
    table[15] = &rule_nonelementary_verdicts;
    table[16] = &rule_elementary_trig_table;
    table[17] = &rule_trig_linear_argument;
    table[18] = &rule_var_times_sec_tan;
    table[19] = &rule_trig_power_reduction;
    table[20] = &rule_sin_cos_products;
    table[21] = &rule_log_over_square_linear;
    table[22] = &rule_odd_hyperbolic_powers;
    table[23] = &rule_log_powers;
    table[24] = &rule_log_power_over_var;
    table[25] = &rule_logarithmic_derivative;
    table[26] = &rule_inverse_trig;
    table[27] = &rule_linear_substitution;
    table[28] = &rule_inverse_trig_of_sqrt;
    table[29] = &rule_inverse_trig_over_sqrt;
    table[30] = &rule_inverse_trig_squared;
    table[31] = &rule_erf;
    table[32] = &rule_var_times_erf;
    table[33] = &rule_power_times_log_power;
    table[34] = &rule_exp_times_log;
    table[35] = &rule_trig_times_log;
    table[36] = &rule_power_times_log;
    table[37] = &rule_log_over_linear_dilog;
    table[38] = &rule_log_linear_over_var_dilog;
    table[39] = &rule_log_squared_over_linear_trilog;
    table[40] = &rule_var_times_inverse_trig;
    table[41] = &rule_var_times_inverse_trig_squared;
    table[42] = &rule_atan_squared_over_var_nonelementary;
    table[43] = &rule_reciprocal_one_plus_trig;
    table[44] = &rule_weierstrass_substitution;
    table[45] = &rule_atan_over_one_plus_square;
    table[46] = &rule_inverse_trig_power_times_derivative;
    table[47] = &rule_sqrt_recip_xn;
    table[48] = &rule_cube_over_sqrt_quadratic;
    table[49] = &rule_var_over_sqrt_quadratic;
    table[50] = &rule_rationalize_sqrt_sum;
    table[51] = &rule_sin_over_one_plus_cos_squared;
    table[52] = &rule_sin_cos_powers_odd;
    table[53] = &rule_trig_over_one_plus_trig;
    table[54] = &rule_reciprocal_tan_forms;
    table[55] = &rule_recip_sqrtx_sqrt_ax;
    table[56] = &rule_reciprocal_sqrt_var_times_linear;
    table[57] = &rule_var_times_trig;
    table[58] = &rule_exp_times_power;
    table[59] = &rule_u_substitution_composite;
    table[60] = &rule_u_substitution_power;
    table[61] = &rule_symbolic_atan_quadratic;
    table[62] = &rule_atan_quadratic;
    table[63] = &rule_symbolic_atan_binomial;
    table[64] = &rule_symbolic_atan_binomial_squared;
    table[65] = &rule_binomial_power_minus_three_halves;
    table[66] = &rule_square_times_gaussian;
    table[67] = &rule_exp_times_trig_squared;
    table[68] = &rule_power_exp_trig;
    table[69] = &rule_var_exp_trig;
    table[70] = &rule_reciprocal_binomial_power_reduction;
    table[71] = &rule_reciprocal_binomial_squared;
    table[72] = &rule_power_times_tanh_nonelementary;
    table[73] = &rule_var_times_sin_cos;
    table[74] = &rule_power_times_sin_cos;
    table[75] = &rule_elementary_hyperbolic_table;
    table[76] = &rule_hyperbolic_powers;
    table[77] = &rule_reciprocal_one_plus_hyperbolic;
    table[78] = &rule_hyperbolic_linear_argument;
    table[79] = &rule_hyperbolic_products;
    return table;
}();

IntegrationResult apply_integration_rule_slots(Context& ctx, const Expr& integrand, const std::string& var) {
    for (const IntegrationRule rule : integration_rule_table) {
        std::optional<IntegrationResult> r = rule(ctx, integrand, var);
        if (!r) continue;
        // A closed form that its own derivative does not confirm is a fault of
        // the rule's case analysis, never an answer: the rule counts as
        // declined and the walk goes on.
        if (r->ok && !is_antiderivative(ctx, r->value, integrand, var)) continue;
        return std::move(*r);
    }
    return IntegrationResult{false, Expr(), "no basic rule matched", false};
}

IntegrationResult apply_integration_rule_table(Context& ctx, const Expr& integrand, const std::string& var) {
    IntegrationResult r = apply_integration_rule_slots(ctx, integrand, var);
    if (r.ok || r.non_elementary || r.value) return r;
    // The rules read a bare variable; a shifted or scaled argument gets them
    // through u = c·x + d.
    if (std::optional<IntegrationResult> s = integrate_by_linear_argument(ctx, integrand, var))
        if (is_antiderivative(ctx, s->value, integrand, var)) return std::move(*s);
    return r;
}

}  // namespace tovalix
