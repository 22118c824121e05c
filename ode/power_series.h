// The power-series step of the linear solver chain.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// The last step of the chain for linear equations sum coeffs[k]*y^(k) = rhs.
// A truncated series a0 + a1*x + ... + a<terms>*x^terms whose coefficients
// are left undetermined satisfies no equation, so it is never reported as a
// solution: the result is unsolved, with method "power series" and the
// description "power series: coefficients not determined" ("power series
// requires at least one coefficient" for an empty list).
ODEResult solve_ode_power_series(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                 const std::string& var, int terms);

}  // namespace tovalix
