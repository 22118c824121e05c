// Integration rules for quotients of log(x): over (1 − x)², over x, and over a linear form (dilogarithm).
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Rules (x the variable; "declines" means no result):
//  slot 21 log(x)·(1 − x)^(−2) -> log(x)/(1 − x) + log(1 − x) − log(x).
//  slot 24 c·log(x)^n/x, n a positive integer -> c·log(x)^(n+1)/(n+1).
//  slot 37 c·log(x)/(p + q·x) -> (c/q)·(log(x)·log(1 + a·x) + Polylog(2, −a·x))
//          with a = q/p (written with 1 − b·x, b = −a, when a < 0).
std::optional<IntegrationResult> rule_log_over_square_linear(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_log_power_over_var(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_log_over_linear_dilog(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
