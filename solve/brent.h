// Brent's bracketing root finder for one expression in one variable.
#pragma once

#include <cstddef>
#include <string>

#include "base/bigfloat.h"
#include "expr/expr.h"
#include "solve/numeric_root_result.h"

namespace tovalix {

// A real root of f inside [a, b] (either order), where f(a) and f(b) have
// opposite signs, by Brent's method: bisection combined with secant and
// inverse quadratic interpolation (R. P. Brent, Algorithms for Minimization
// without Derivatives, 1973, ch. 4), in BigFloat arithmetic at `precision`
// bits with f evaluated by evaluate_bigfloat.
//
// The bracket is shrunk until its half-width is below 1e-30 relative to the
// iterate (plus 2^-precision absolute, for a root at 0); the result's radius
// is the final bracket width, so the root lies within it of the value. An end
// where f is exactly 0 is the root at once, with 0 iterations.
//
// Failures, in the result (converged false): "f(a) and f(b) must have
// opposite signs"; "f is not a finite number at an end of the bracket" (NaN
// or infinite end values); "f is not a finite number inside the bracket";
// "no root: f changes sign at a pole or jump, not at a zero" when the bracket
// closes on a point where |f| does not vanish (tan(x) on [1, 2]); "max
// iterations reached". Errors of the evaluation (unbound symbols,
// unsupported functions) propagate as Error, and Error 304 at the thread's
// wall-clock deadline.
NumericRootResult fzero_brent(const Expr& f, const std::string& variable, const BigFloat& a, const BigFloat& b,
                              std::size_t precision, std::size_t max_iterations);

}  // namespace tovalix
