// Antiderivative normalisation: the form in which the integration stages return their results.
#pragma once

#include <cstddef>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The term limit of both expansions of normalize_integral: the one bound on
// the cost of normalising an antiderivative.
inline constexpr std::size_t kNormalizeTermLimit = 10000;

// The term limit of the expansions with which Euler's substitution and the
// binomial stage hand an integrand to integrate_risch: ten times the normal
// form's bound, since multiplying out a binomial power or a rationalised
// radical gives many more terms than the input shows.
inline constexpr std::size_t kSubstitutedIntegrandTermLimit = 100000;

// An equal expression, in four steps: expand (term limit 10000); square roots
// of exact rational squares evaluated wherever they stand (sqrt(4) -> 2,
// sqrt(9/4) -> 3/2, also inside other calls and exponents; sqrt(2), sqrt(8),
// sqrt(0) and roots of negative numbers stay); combine_like_factors; expand
// again. Error 300 "expansion term limit exceeded" from either expansion
// passes to the caller, as do the builders' errors.
Expr normalize_integral(Context& ctx, const Expr& e);

// The second step alone: every call sqrt(q) of a positive rational q whose
// numerator and denominator are perfect squares replaced by the number √q;
// nodes are rebuilt only where an operand changed.
Expr evaluate_exact_square_roots(Context& ctx, const Expr& e);

}  // namespace tovalix
