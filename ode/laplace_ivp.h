// Initial-value problems of linear equations with constant coefficients, solved through the Laplace transform.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// Solves a_n·y^(n) + … + a_1·y′ + a_0·y = rhs(x) (coeffs a_0 … a_n) with
// y^(j)(0) = initial_values[j] (missing values count as 0): Y(s) = (L{rhs} +
// Σ_k a_k·Σ_(j<k) v_j·s^(k−1−j)) / Σ a_i·s^i, each numerator term inverted
// over the characteristic polynomial by inverse_laplace_transform, the sum
// simplified. Method "Laplace transform IVP" always. Solved, with the one
// solution y(x) and description "Laplace transform IVP (particular
// solution)", only when no held transform is left and y satisfies the
// equation and every initial value (verify_ode_solution, verify_ode_condition).
// Otherwise not solved, with the description "Laplace IVP requires a non-empty
// coefficient vector", "Laplace IVP: the leading coefficient is zero",
// "Laplace IVP: inverse transform beyond current table", "Laplace IVP: the
// answer failed the check" or "Laplace IVP failed: " + the message of an
// Error met on the way (an Error never leaves).
ODEResult solve_ode_laplace(Context& ctx, const std::vector<Rational>& coeffs, const Expr& rhs,
                            const std::vector<Rational>& initial_values, const std::string& x);

// The Laplace route for the driver: when every coefficient is a number and
// the conditions are exactly y(0) = v_0, y′(0) = v_1, …, y^(n−1)(0) = v_(n−1)
// (each order once, factor 1, numeric values), the result of
// solve_ode_laplace if it is solved; nothing otherwise.
std::optional<ODEResult> solve_ode_laplace_initial_values(Context& ctx, const std::vector<Expr>& coeffs,
                                                          const Expr& rhs,
                                                          const std::vector<OdeGeneralCondition>& conditions,
                                                          const std::string& x);

}  // namespace tovalix
