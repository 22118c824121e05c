// Rules of the table for the inverse trigonometric and inverse hyperbolic functions of the bare
// variable: alone, squared, over √x, and times the variable.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Slot 26. atan, asin, acos, asinh, acosh, atanh of x.
std::optional<IntegrationResult> rule_inverse_trig(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 29. c·K·atan(x)/√x and c·K·atanh(x)/√x (√x as x^(-1/2) or sqrt(x)^-1),
// closed forms from t = √x.
std::optional<IntegrationResult> rule_inverse_trig_over_sqrt(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 30. asin(x)² and acos(x)².
std::optional<IntegrationResult> rule_inverse_trig_squared(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 40. x·atan(x), x·asin(x), x·acos(x), exactly two factors.
std::optional<IntegrationResult> rule_var_times_inverse_trig(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 41. x·atan(x)², x·asin(x)², x·acos(x)², exactly two factors.
std::optional<IntegrationResult> rule_var_times_inverse_trig_squared(Context& ctx, const Expr& integrand,
                                                                    const std::string& var);

}  // namespace tovalix
