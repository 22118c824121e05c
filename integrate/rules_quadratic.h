// Rules of the table for reciprocals of quadratics in the variable: arctangent forms with numeric
// and with symbolic coefficients, the squared binomial, and 1/√(x·(a − x)).
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Slot 56. (x·(a - x))^(-1/2), a free of x and not the number 0:
// asin(2x/a - 1), which is an antiderivative for a > 0 only; for a number
// a < 0 the value is -asin(2x/a - 1). A symbolic a is taken as positive.
std::optional<IntegrationResult> rule_reciprocal_sqrt_var_times_linear(Context& ctx, const Expr& integrand,
                                                                       const std::string& var);

// Slot 61. 1/(A·x² + B·x + C), coefficients free of x, A not the number 0:
// 2/√D·atan((2A·x + B)/√D), D = 4AC - B², declined when D is a number <= 0.
// The derivative is the integrand for every D != 0 under principal roots.
std::optional<IntegrationResult> rule_symbolic_atan_quadratic(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 62. 1/(a·x² + b·x + c), a > 0, b, c rational, 4ac - b² > 0: the
// arctangent with exact numbers when √(4ac - b²) is rational. Every other
// quadratic declines (a < 0 < c with b = 0 has no real arctangent form).
std::optional<IntegrationResult> rule_atan_quadratic(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 63. 1/(A·x² + C), A and C free of x and not the number 0:
// atan(x/k)/(A·k) with k = √(C/A). Since k² = C/A under principal roots, the
// derivative is 1/(A·x² + C) whatever the signs; numeric A, C with A·C < 0
// (a logarithmic integral, where that arctangent is not real) decline.
std::optional<IntegrationResult> rule_symbolic_atan_binomial(Context& ctx, const Expr& integrand, const std::string& var);

// Slot 64. 1/(A·x² + C)²: x/(2C·(A·x² + C)) + atan(x/k)/(2C·A·k), k as in
// slot 63, with the same refusal of numeric A·C < 0.
std::optional<IntegrationResult> rule_symbolic_atan_binomial_squared(Context& ctx, const Expr& integrand,
                                                                     const std::string& var);

// Slot 71. 1/(a + b·x²)², a, b nonzero rationals: x/(2a·(a + b·x²)) +
// (1/(2a))·∫dx/(a + b·x²), the integral by integrate_risch and used only when
// it is ok and passes the antiderivative check.
std::optional<IntegrationResult> rule_reciprocal_binomial_squared(Context& ctx, const Expr& integrand,
                                                                  const std::string& var);

}  // namespace tovalix
