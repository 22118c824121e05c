// Rules of the table for sines, cosines and their kin of the bare variable: the textbook table,
// sine-cosine products and odd powers, quotients by short sums, the Weierstrass substitution, and
// the exponential times a squared sine or cosine.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Slot 16. Fixed antiderivatives of sin, cos, tan, cot, sec, csc of x; of
// sec², csc², sech², csch², cot², sinh², cosh² and the reciprocal powers
// cos^-1, cos^-2, sin^-1, sin^-2, tan^-1, cot^-1, cosh^-1, cosh^-2, sinh^-1,
// sinh^-2; and of sec·tan, csc·cot, sec²·tan, csc²·cot. The logarithms are of
// absolute values (log|cos(x)|, log|tan(x/2)|), so that each value is an
// antiderivative on every interval where the integrand is defined, not only
// where the argument is positive.
std::optional<IntegrationResult> rule_elementary_trig_table(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 20. sin(x)^m·cos(x)^n, two factors, m, n >= 1, m + n <= 20: sin·cos,
// sin^m·cos, sin·cos^n and sin²·cos² in closed form; two other even
// exponents by one reduction step in n and a walk of the table for
// sin^m·cos^(n−2) ("∫sin^m·cos^n reduction"); other exponents decline. An
// exponent that does not fit a machine integer declines.
std::optional<IntegrationResult> rule_sin_cos_products(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 52. c·K·sin(x)^m·cos(x)^n with m, n >= 1, m + n <= 12 and an odd
// exponent, by u = sin (n odd) or u = cos (m odd): a polynomial in u.
std::optional<IntegrationResult> rule_sin_cos_powers_odd(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 51. sin(x)/(1 + cos(x)²) -> -atan(cos(x)).
std::optional<IntegrationResult> rule_sin_over_one_plus_cos_squared(Context& ctx, const Expr& integrand,
                                                                   const std::string& var);

// Slot 53. sin/(1 + sin), cos/(1 + cos), cos/(sin + cos) (with log|sin + cos|),
// sin·cos/(1 + sin²).
std::optional<IntegrationResult> rule_trig_over_one_plus_trig(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 43. 1/(1 ± cos x), 1/(1 ± sin x).
std::optional<IntegrationResult> rule_reciprocal_one_plus_trig(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 54. 1/(1 + tan² x) and 1/(a + b·tan x), a, b rational, the latter with
// log|a·cos x + b·sin x|.
std::optional<IntegrationResult> rule_reciprocal_tan_forms(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 44. 1/(a + b·sin x + c·cos x), a, b, c rational, by t = tan(x/2):
// R = a² - b² - c² > 0 gives the arctangent form, R < 0 the logarithmic one.
// With a = c and b != 0 the logarithmic quotient has no value (L is the
// constant 2b and one of L ± √(4b²) is 0); the integrand is then
// dt/(a + b·t) and the answer (1/b)·log|a + b·tan(x/2)|, with the text of
// the logarithmic form. R = 0 declines.
std::optional<IntegrationResult> rule_weierstrass_substitution(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 67. e^(a·x)·sin(b·x)² and e^(a·x)·cos(b·x)², a, b nonzero rationals,
// through the half-angle identity.
std::optional<IntegrationResult> rule_exp_times_trig_squared(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
