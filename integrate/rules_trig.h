// Integration rules for sine, cosine and their relatives: odd powers over the other function, quotients of
// powers, linear arguments, power reduction, products with the variable, quotients by the variable and
// products with log(x).
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Exponents of the expanded sums of the substitution rules stop here: the
// sum of c·cos(x)^n/sin(x) has (n + 1)/2 terms, and beyond this the rule
// declines instead of building a sum the size of the exponent.
inline constexpr long kMaxTrigSubstitutionPower = 101;

// Rules (x the variable; "declines" means no result):
//  slot 0  c·cos^(2k+1)(x)/sin(x), c·sin^(2k+1)(x)/cos(x) (sec, csc count as
//          reciprocals) -> ±(log u + Σ (−1)^i C(k,i) u^(2i)/(2i)), u the
//          denominator; "∫cos^(2k+1)/sin dx (u=sin)" and the sin form.
//  slot 1  sin²/cos³ in any of sin, cos, tan, cot, sec, csc, times constant
//          factors -> ½ sin/cos² − ½(log(1 + sin) − log cos);
//          "∫sin²/cos³ dx = ½sec·tan − ½ln(sec+tan)".
//  slot 2  cos^(2k+1)/sin², sin^(2k+1)/cos² (powers only), times constant
//          factors -> Σ σ(−1)^i C(k,i) u^(2i−1)/(2i−1);
//          "∫cos^(2k+1)/sin² dx (u 代换 u^{-2} 族)" and the sin form.
//  slot 17 sin(a·x), cos(a·x), a a nonzero number -> −cos(a·x)/a, sin(a·x)/a.
//  slot 18 x·sec·tan, x·csc·cot (exactly three factors).
//  slot 19 sin^n, cos^n (2..20), tan^n, cot^n (2..12), sec^n, csc^n (3..15)
//          of a linear argument a·x + b with rational a, b: one reduction
//          step, the power n − 2 by a walk of the table; the first term
//          carries 1/a (the reduction formulas are in the argument, not in
//          x). A negative power is read as the power of the reciprocal
//          function (sin^-4 as csc^4, tan^-3 as cot^3).
//  slot 57 x·sin(x) -> sin(x) − x·cos(x); x·cos(x) -> x·sin(x) + cos(x).
//  slot 13 c·f(b·x)/x for f = sin, cos, sinh, cosh -> c·Si, Ci, Shi, Chi of
//          b·x; c·sin(b·x)·cos(b·x)/x -> c·Si(2b·x)/2 (and Shi); c·sin(x)²/x,
//          c·cos(x)²/x -> c·(log x ∓ Ci(2x))/2.
//  slot 35 sin(b·x)·log(x) -> −cos(b·x)·log(x)/b + Ci(b·x)/b; cos(b·x)·log(x)
//          -> sin(b·x)·log(x)/b − Si(b·x)/b.
std::optional<IntegrationResult> rule_oddpow_over_sincos(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_trig_power_quotient(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_oddpow_over_square_u_sub(Context& ctx, const Expr& integrand,
                                                               const std::string& var);
std::optional<IntegrationResult> rule_trig_linear_argument(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_var_times_sec_tan(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_trig_power_reduction(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_var_times_trig(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_trig_products_over_var(Context& ctx, const Expr& integrand,
                                                             const std::string& var);
std::optional<IntegrationResult> rule_trig_times_log(Context& ctx, const Expr& integrand, const std::string& var);

// "sin" or "cos" when p is x and q is sin(x) or cos(x).
std::optional<std::string> match_var_times_sin_cos(const std::string& var, const Expr& p, const Expr& q);

}  // namespace tovalix
