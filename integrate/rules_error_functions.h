// Rules of the table for the error function of the bare variable.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Slot 31. Erf(x) -> x·Erf(x) + e^(-x²)/√π; Erfc(x) -> x·Erfc(x) - e^(-x²)/√π.
std::optional<IntegrationResult> rule_erf(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 32. x·Erf(x) (two factors, either order) and Erf(x)².
std::optional<IntegrationResult> rule_var_times_erf(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
