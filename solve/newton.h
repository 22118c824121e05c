// Newton's method for square systems of equations in BigFloat arithmetic.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "expr/expr.h"
#include "solve/numeric_root_result.h"

namespace tovalix {

// A common zero of the n expressions F in the n variables from the start
// point, by Newton's method at `precision` bits: F evaluated by
// evaluate_bigfloat, the Jacobian by forward differences (step 1e-20 (|x_j| + 1)),
// each step solved by Gaussian elimination with partial pivoting, full steps.
//
// Convergence is decided relative to the point, never by a fixed absolute
// threshold: the iteration stops after a step δ with |δ_j| below
// 2^-(3·precision/4) (|x_j| + 2^-precision) for every j, or at a point where
// every residual is exactly 0. The radius of each value is the size of that
// last step (conservative: the next step is smaller still), so that printers
// show only confirmed digits. An empty system converges at once.
//
// Failures, in the result (converged false, values empty):
// "size mismatch: need |F| = |vars| = |guess|" (0 iterations); "non-finite
// residual" (a NaN or infinite F_k: the point left the functions' domain);
// "non-finite Jacobian"; "singular Jacobian" (a zero pivot); "max iterations
// reached (no convergence)". Errors of the evaluation propagate as Error; so does
// Error 304 when the thread's wall-clock deadline passes (read every step).
NumericRootResult fsolve_newton(const std::vector<Expr>& functions, const std::vector<std::string>& variables,
                                const std::vector<BigFloat>& start, std::size_t precision,
                                std::size_t max_iterations);

}  // namespace tovalix
