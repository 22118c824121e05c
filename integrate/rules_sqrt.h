// Integration rules for square roots of quadratics and of x in the denominator.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Rules (x the variable; "declines" means no result):
//  slot 47 1/(x^n·√(a + b·x²)), 1 <= n <= 6, as x^(−n)·√(…)^(−1) or
//          (x^n·√(…))^(−1), by t = 1/x and a reduction in t. The root is
//          carried as S = √(a + b·x²)/x, which is √(a·t² + b) for x > 0 and
//          its negative for x < 0, so one formula serves both signs. For
//          a < 0 < b the first reduction term is −atan(√(a + b·x²)/√(−a))/√(−a);
//          a, b < 0 (no real root) declines.
//  slot 48 x³/√(1 + x²) -> (1/3)·√(1 + x²)³ − √(1 + x²).
//  slot 49 k·x/√(x² + b·x + c) -> k·(√Q − (b/2)·log|2x + b + 2√Q|); a number
//          A ≠ 1 before x² by completing the square: k·(√Q/A − (b/(2A))·J),
//          J = log|2Ax + b + 2√A·√Q|/√A (A > 0), −asin((2Ax + b)/√D)/√(−A)
//          (A < 0, D = b² − 4Ac > 0 with the constant c a number).
//  slot 50 1/(√(a + x²) + x), a > 0, by rationalising the denominator.
//  slot 55 c/(√x·√(a − x)), a > 0 -> 2c·asin(√(x/a)) (2c·asin(√x) for a = 1);
//          factors free of x multiply the answer.
std::optional<IntegrationResult> rule_sqrt_recip_xn(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_cube_over_sqrt_quadratic(Context& ctx, const Expr& integrand,
                                                               const std::string& var);
std::optional<IntegrationResult> rule_var_over_sqrt_quadratic(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_rationalize_sqrt_sum(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_recip_sqrtx_sqrt_ax(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
