// Integration rules for the exponential function with the error functions, the variable and sine or cosine.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Rules (x the variable; "declines" means no result):
//  slot 4  e^x·Erf(x) -> e^x·Erf(x) − e^(1/4)·Erf(x − 1/2); e^x·Erfc(x) ->
//          e^x·Erfc(x) + e^(1/4)·Erf(x − 1/2).
//  slot 5  e^(−x²)·Erf(x) -> (√π/4)·Erf(x)²; e^(−x²)·Erfc(x) -> −(√π/4)·Erfc(x)².
//  slot 10 c·x^n·(1 ± e^x)^(−1), n a positive integer, nothing else that
//          depends on x: verdict "∫x^n/(1±e^x) dx is non-elementary
//          (dilogarithmic)" with the integrand as value.
//  slot 66 x²·e^(−x²) -> −x·e^(−x²)/2 + (1/2)·∫e^(−x²) (the table's answer),
//          flagged non-elementary with that closed form as value.
//  slot 69 x·e^(a·x)·sin(b·x), x·e^(a·x)·cos(b·x) by parts.
std::optional<IntegrationResult> rule_exp_times_erf(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_gaussian_times_erf(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_power_over_one_plus_exp_nonelementary(Context& ctx, const Expr& integrand,
                                                                            const std::string& var);
std::optional<IntegrationResult> rule_square_times_gaussian(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_var_exp_trig(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
