// Rules of the table for quotients of atan of the bare variable.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Slot 42. atan(x)²/x (two factors, either order): the non-elementary verdict
// carrying the integrand (the antiderivative needs the dilogarithm).
std::optional<IntegrationResult> rule_atan_squared_over_var_nonelementary(Context& ctx, const Expr& integrand,
                                                                         const std::string& var);

// Slot 45. atan(x)/(1 + x²) -> atan(x)²/2.
std::optional<IntegrationResult> rule_atan_over_one_plus_square(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
