// Integration rules for the hyperbolic functions: odd powers, the elementary table, linear arguments,
// products, powers and reciprocal forms, and the verdict on powers of x times tanh.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/rational.h"
#include "integrate/integration_result.h"

namespace tovalix {

// Largest odd power of sinh or cosh expanded by slot 22, and largest odd
// power of tanh or coth beside sech or csch expanded by slot 76: their sums
// have (n + 1)/2 terms, so a huge exponent declines instead of building
// hundreds of millions of terms.
inline constexpr long kMaxHyperbolicOddPower = 101;

// Rules (x the variable; "declines" means no result):
//  slot 22 cosh(x)^(2k+1), sinh(x)^(2k+1) (bare sinh, cosh: k = 0) ->
//          Σ C(k,i) sinh^(2i+1)/(2i+1), Σ (−1)^(k−i) C(k,i) cosh^(2i+1)/(2i+1);
//          "∫cosh^(2k+1) dx", "∫sinh^(2k+1) dx".
//  slot 72 c·x^n·T with exactly one T among tanh, coth, tan, cot (or exactly
//          one sinh(x) with one cosh(x)^(-1)) and nothing else depending on x:
//          verdict "∫x^n·tanh/coth(x) dx is non-elementary (dilogarithmic)".
//  slot 75 sinh, cosh, tanh, coth, sech, csch of x.
//  slot 76 1/(1 + cosh(a·x)); tanh(a·x)^n, coth(a·x)^n (1..12) by reduction;
//          c·sech^m·tanh^n, c·csch^m·coth^n of a·x by u = sech, csch.
//  slot 77 1/(1 + f(a·x)^h) for (f, h) = (tanh, 2), (sinh, 2), (cosh, 2),
//          (tanh, 1), (sinh, 1).
//  slot 78 sinh(a·x), cosh(a·x), a a nonzero number.
//  slot 79 sinh·cosh, cosh·cosh, sinh·sinh of multiples of x by product to
//          sum; a sinh of the argument 0 is dropped, a cosh of it is 1.
std::optional<IntegrationResult> rule_odd_hyperbolic_powers(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_power_times_tanh_nonelementary(Context& ctx, const Expr& integrand,
                                                                     const std::string& var);
std::optional<IntegrationResult> rule_elementary_hyperbolic_table(Context& ctx, const Expr& integrand,
                                                                  const std::string& var);
std::optional<IntegrationResult> rule_hyperbolic_powers(Context& ctx, const Expr& integrand, const std::string& var);
std::optional<IntegrationResult> rule_reciprocal_one_plus_hyperbolic(Context& ctx, const Expr& integrand,
                                                                     const std::string& var);
std::optional<IntegrationResult> rule_hyperbolic_linear_argument(Context& ctx, const Expr& integrand,
                                                                 const std::string& var);
std::optional<IntegrationResult> rule_hyperbolic_products(Context& ctx, const Expr& integrand, const std::string& var);

// sinh(k·x) or cosh(k·x) (k = 1 for the bare x): the name and k.
std::optional<std::pair<std::string, Rational>> match_sinh_cosh_of_multiple(const std::string& var, const Expr& e);

}  // namespace tovalix
