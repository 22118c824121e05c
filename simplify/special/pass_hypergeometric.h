// The hypergeometric pass: Gauss's theorem at z = 1, terminating series, and transformations that reach convergence.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Largest n for which 2F1(-n, b; c; z) is written out as its polynomial.
inline constexpr long kHypergeometricMaxTerminatingDegree = 10;

// Rewrites Hypergeometric2F1(a, b, c, z):
// - z = 1, a, b, c numbers, c not a pole, c - a - b > 0 (the series
//   converges): Gamma(c) Gamma(c-a-b) / (Gamma(c-a) Gamma(c-b)), or 0 when
//   c - a or c - b is a pole of Gamma;
// - a = -n with 1 <= n <= 10, b and c numbers: the terminating series (a
//   polynomial in z, or its value for a numeric z); Error 201 "division by
//   zero" when c is a pole reached before the series ends; a symbolic b or c
//   leaves the call unchanged;
// - numeric z <= -1 (a divergent series): Pfaff's transformation to the
//   argument z/(z-1) in [1/2, 1);
// - numeric z < 1, numeric parameters, a call that does not terminate:
//   Pfaff's, Euler's or the quadratic transformation when it turns the call
//   into a terminating one with an argument in the convergent range.
// No output of a rule is the input of a rule that maps it back, so repeated
// rounds of the simplifier come to rest.
Expr simplify_pass_hypergeometric(Context& ctx, const Expr& e);

}  // namespace tovalix
