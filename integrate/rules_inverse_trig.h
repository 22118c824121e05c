// Integration rules for inverse trigonometric and inverse hyperbolic functions: of √x, and powers of one
// times its derivative.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Rules (x the variable; "declines" means no result):
//  slot 28 atan(√x) -> x·atan(√x) − √x + atan(√x); asin(√x) -> x·asin(√x) +
//          ½√x·√(1 − x) − ½asin(√x).
//  slot 46 c·F(x)^k·F′(x) for F = asin, acos, atanh, asinh, acosh, the
//          derivative written as (1 − x²)^(−1/2), (1 − x²)^(−1) (atanh),
//          (1 + x²)^(−1/2), (x² − 1)^(−1/2) or √(q)^(−1) -> c·F^(k+1)/(k+1)
//          (negated for acos); factors free of x stay factors.
std::optional<IntegrationResult> rule_inverse_trig_of_sqrt(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_inverse_trig_power_times_derivative(Context& ctx, const Expr& integrand,
                                                                          const std::string& var);

// The kind of a quadratic: 'm' for 1 − x², 'p' for 1 + x², 's' for x² − 1,
// 0 for anything else.
char classify_unit_quadratic(const std::string& var, const Expr& q);

}  // namespace tovalix
