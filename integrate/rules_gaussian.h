// Rules of the table for exponentials: a power times a Gaussian, a power times e^(a·x) by parts,
// 1/(1 + e^x), and R(e^x)·e^x by the substitution u = e^x.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Largest power of x that slot 9 expands: its sums have up to n/2 + 1 terms
// with factorial coefficients; a larger power is left to the stages.
inline constexpr long kMaxGaussianPower = 100;

// Slot 9. x^n·e^(c·x²), c a nonzero rational, n a whole number up to
// kMaxGaussianPower: odd n in closed form (u = |c|·x²), even n >= 2 by parts
// down to Erf (c < 0) or Erfi (c > 0); n = 0 (e^(c·x²) alone) is the
// non-elementary verdict carrying (1/2)·√(π/|c|)·Erf(√|c|·x) (or Erfi).
std::optional<IntegrationResult> rule_power_times_gaussian(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 11. 1/(1 + e^x) -> x - log(1 + e^x).
std::optional<IntegrationResult> rule_reciprocal_one_plus_exp(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 12. R(e^x)·e^x: the rest of the product with e^(k·x) written as u^k
// for a fresh symbol u (named "_eu2" unless the integrand holds that name),
// integrated by integrate_risch in u, checked, and e^x put back for u.
std::optional<IntegrationResult> rule_exp_rational(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 58. x^n·e^(a·x), 0 <= n <= 20, a a nonzero rational: one step by
// parts, the lower power integrated by the walker.
std::optional<IntegrationResult> rule_exp_times_power(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
