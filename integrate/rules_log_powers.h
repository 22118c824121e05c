// Rules of the table for powers of log(x): alone, over x, times a power of x, and e^(a·x)·log(x).
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Slot 23. log(x), log(x)², log(x)^n for 3 <= n <= 10 (by reduction: the
// walker integrates log(x)^(n-1)), 1/(x·log x) and 1/(x·log(x)^k) for
// 2 <= k <= 12.
std::optional<IntegrationResult> rule_log_powers(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 33. x^n·log(x)^m, n rational and not -1, 2 <= m <= kMaxLogPowerTerms:
// the closed sum of m + 1 terms; a larger m declines.
inline constexpr long kMaxLogPowerTerms = 100;
std::optional<IntegrationResult> rule_power_times_log_power(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 34. e^(a·x)·log(x), a nonzero rational: e^(a·x)·log(x)/a - Ei(a·x)/a.
std::optional<IntegrationResult> rule_exp_times_log(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 36. x^n·log(x), n rational and not -1.
std::optional<IntegrationResult> rule_power_times_log(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
