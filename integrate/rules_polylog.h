// Rules of the table whose antiderivatives are polylogarithms of a linear argument.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Slot 38. log(1 + c·x)/x, c a nonzero rational: -Polylog(2, -c·x).
std::optional<IntegrationResult> rule_log_linear_over_var_dilog(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 39. log(x)²/(1 + c·x): (1/c)·(log(x)²·log(1 + c·x) +
// 2·log(x)·Li₂(-c·x) - 2·Li₃(-c·x)).
std::optional<IntegrationResult> rule_log_squared_over_linear_trilog(Context& ctx, const Expr& integrand,
                                                                     const std::string& var);

}  // namespace tovalix
