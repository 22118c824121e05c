// Integration rules for negative powers of a binomial a + b·x² with rational a and b.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Largest k of 1/(a + b·x²)^k reduced by slot 70: the answer nests k − 1
// sums, and its check differentiates all of them.
inline constexpr long kMaxBinomialReductionPower = 30;

// Rules (x the variable; "declines" means no result):
//  slot 65 (a + b·x²)^(−3/2) -> x/(a·√(a + b·x²)), any signs of a, b.
//  slot 70 (a + b·x²)^(−k), 2 <= k <= 30, a·b > 0: I(m+1) = x/(2ma(a + bx²)^m)
//          + (2m − 1)/(2ma)·I(m) from I(1) = sign(a)·atan(√(b/a)·x)/√(ab)
//          (the sign makes it right for a, b < 0 as well).
std::optional<IntegrationResult> rule_binomial_power_minus_three_halves(Context& ctx, const Expr& integrand,
                                                                       const std::string& var);
std::optional<IntegrationResult> rule_reciprocal_binomial_power_reduction(Context& ctx, const Expr& integrand,
                                                                          const std::string& var);

}  // namespace tovalix
