// Integration rules by substitution: functions of a linear argument, the logarithmic derivative and
// u-substitution for an inner function whose derivative is a rational multiple of the cofactor.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/rational.h"
#include "integrate/integration_result.h"

namespace tovalix {

// Rules (x the variable; "declines" means no result):
//  slot 6  exp(x) -> exp(x); exp(c·x + d), c, d free of x -> exp(c·x + d)/c.
//  slot 7  (x + a)^(−1), a free of x -> log(x + a).
//  slot 8  (c·x + d)^n, n free of x and not a number (((c·x + d)^m)^n read as
//          the power m·n) -> (c·x + d)^(n+1)/(c·(n + 1)).
//  slot 27 f(a·x + b) for f = asin, acos, atan, asinh, acosh, atanh and
//          rational a != 0, b -> F(a·x + b)/a with F the antiderivative of f;
//          "∫f(a·x+b) dx = (1/a)·F(a·x+b)".
//  slot 25 k·f′·f^(−1) -> k·log(f); slot 59 k·f′·g(f) for g = exp, sin, cos;
//          slot 60 k·f′·f^n, n an integer other than −1 -> k·f^(n+1)/(n+1).
//          k a rational number found by match_rational_multiple.
std::optional<IntegrationResult> rule_exp_linear(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_reciprocal_shifted_var(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_power_of_linear(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_linear_substitution(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_logarithmic_derivative(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_u_substitution_composite(Context& ctx, const Expr& integrand,
                                                               const std::string& var);
std::optional<IntegrationResult> rule_u_substitution_power(Context& ctx, const Expr& integrand, const std::string& var);

// e = c·x + d with c, d free of x and c not the number 0: (c, d). Reads x,
// products of x with factors free of x, and sums of such terms and terms
// free of x.
std::optional<std::pair<Expr, Expr>> match_linear_form(Context& ctx, const Expr& e, const std::string& var);

// k with q = k·r: equal after canonical simplification (1), opposite (−1),
// or both polynomials in x over the rationals of one degree >= 1 with
// proportional coefficients.
std::optional<Rational> match_rational_multiple(Context& ctx, const Expr& q, const Expr& r, const std::string& var);

}  // namespace tovalix
