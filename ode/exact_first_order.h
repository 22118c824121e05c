// Exact first-order equations M dx + N dy = 0: a potential Phi with Phi = C, directly or after an integrating factor.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/first_order_equation.h"
#include "ode/ode_result.h"

namespace tovalix {

// The exact attempts of the non-linear solver on K*y' + L = R read as
// M dx + N dy = 0 (M = L - R, N = K). When M_y = N_x (vanishes_identically),
// the potential Phi = Int(M, x) + g(y) with g' = N - d/dy Int(M, x): the
// implicit Phi - C = 0, "exact ODE (potential function)". Otherwise an
// integrating factor mu(x) = exp(Int((M_y - N_x)/N, x)) when that ratio is
// free of y, else mu(y) = exp(Int((N_x - M_y)/M, y)) when that one is free
// of x (each decided by its derivative vanishing identically); mu*M dx +
// mu*N dy must be exact again, and its potential gives "exact ODE
// (integrating factor)". None when M is 0, no factor is found, or an
// integral of the potential cannot be found: a partial potential is never
// returned.
std::optional<ODEResult> solve_exact(Context& ctx, const FirstOrderEquation& eq);

// M dx + N dy = 0 in the variables named x and y: the implicit Phi - C = 0
// when the equation is exact, method "exact equation", description "exact
// ODE solved via potential function". Unsolved with "exact solver: the
// equation is not exact (M_y ≠ N_x)" or "exact solver: no potential found
// (an integral is not elementary)". Not checked here.
ODEResult solve_ode_exact(Context& ctx, const Expr& M, const Expr& N, const std::string& x, const std::string& y);

}  // namespace tovalix
