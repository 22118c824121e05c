// Trigonometric quotients: c·sin(x)^n·cos(x)^m over powers of sin(x) and cos(x), in closed form.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Largest power of cos(x) in a denominator taken by the tangent sum; the sum
// has that many coefficients, so a larger power declines.
inline constexpr long kMaxTrigQuotientPower = 1000;

// After tan, cot, sec and csc are written with sin and cos: a sum term by
// term (a term this declines goes to integrate_basic; one failure declines
// the sum); a product c·K·sin^n·cos^m/(sin^a·cos^b), K free of x, integer
// exponents, with a = 1, b = 0, n = 0, m <= 3, or b >= 1, a = m = 0 and n <= 3
// (b <= 3), or b >= 4 with n = 1, or n < b, b − n even and b at most
// kMaxTrigQuotientPower (the tangent sum Σ C(k−1, j)·tan^(n+2j+1)/(n+2j+1),
// k = (b − n)/2); a lone cos(x)^-b likewise. A factor sin(2·x) is read as
// 2·sin(x)·cos(x) and cancelled against the denominator; when none remains,
// the product left is handed to integrate_basic. Nothing for any other shape.
// The value is not checked here.
std::optional<Expr> integrate_trig_quotient(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
