// Integration rules for products of powers of x with exponentials, sines and cosines.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Rules (x the variable; "declines" means no result):
//  slot 68 K·x^n·e^(a·x)·sin(b·x), the cosine form, 1 <= n <= 6: the imaginary
//          (real) part of e^(zx)·Σ (−1)^k n!/(n−k)! x^(n−k)/z^(k+1), z = a + ib;
//          "∫x^n·e^(ax)·sin/cos(bx) via complex Q_n".
//  slot 73 x·sin(x)·cos(x), x·sinh(x)·cosh(x) in closed form.
//  slot 74 x^n·sin(x)·cos(x), x^n·sinh(x)·cosh(x), 2 <= n <= 6, by
//          sin·cos = sin(2x)/2 and parts; "∫x^n·sin·cos via product-to-sum +
//          recursion".
std::optional<IntegrationResult> rule_power_exp_trig(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_var_times_sin_cos(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_power_times_sin_cos(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
