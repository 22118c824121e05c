// Rules of the table that end the walk with a non-elementary verdict: the sine, cosine, logarithmic,
// Fresnel and exponential integrals as the value, or the integrand itself where the library has no
// function for the antiderivative.
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Slot 14. Verdicts carrying a special function of x:
//   sin(x)/x -> Si(x)        cos(x)/x -> Ci(x)        1/log(x) -> li(x)
//   sin(x²)  -> √(π/2)·FresnelS(√(2/π)·x)    cos(x²) -> √(π/2)·FresnelC(√(2/π)·x)
// (the library's Fresnel integrals are the normalised S(x) = ∫₀ˣ sin(πt²/2) dt
// and C(x) likewise), and asin(x)/x, acos(x)/x, atan(x)/x with Si_inv(x),
// Ci_inv(x), Ti2(x) when the registry knows those names, else with the
// integrand itself (never a stand-in such as x).
std::optional<IntegrationResult> rule_special_integral_functions(Context& ctx, const Expr& integrand,
                                                                 const std::string& var);

// Slot 15. exp(x)/x -> the verdict with Ei(x); log(log(x)), exp(exp(x)),
// √(x³ + a) and √(x⁴ + a) with a nonzero constant a, and x^x -> the verdict
// with the integrand. √(x⁴ + x²) and √(x³ + x²) are elementary and declined.
std::optional<IntegrationResult> rule_nonelementary_verdicts(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
