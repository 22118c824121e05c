// First-order linear equations y' + p*y = q: undetermined coefficients for matching forcing, else the integrating factor.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// Largest degree of a polynomial forcing term solved by undetermined
// coefficients; a higher one goes to the integrating factor, so that an
// exponent such as 10^9 never sizes a coefficient table.
inline constexpr long kMaxForcingDegree = 1000;

// The checked antiderivative of g in x, or the unevaluated Int(g, x) when
// the integrator finds none or meets its limits. Its other errors pass.
Expr integral_or_unevaluated(Context& ctx, const Expr& g, const std::string& x);

// The general solution of y' + p*y = q with the free constant C, method
// "integrating factor" on every return.
// 1. Undetermined coefficients when p is a number and every term of q is
//    exactly one of: a number, c*x^k (0 <= k <= kMaxForcingDegree),
//    c*exp(a*x), c*sin(a*x), c*cos(a*x) with numbers c, a (exp resonant
//    with p gives c*x*exp(a*x)); each term contributes its particular part
//    ("first-order linear ODE solved via undetermined coefficients").
// 2. Otherwise the integrating factor mu = exp(Int(p)): y = (Int(mu*q) + C)/mu,
//    integrals that cannot be found kept as Int(g, x) ("first-order linear
//    ODE solved via integrating factor").
// The answer is not checked here: the solver chain checks every answer.
// Errors of the builders, the simplifier and the integrator pass.
ODEResult solve_ode_first_order_linear(Context& ctx, const Expr& p, const Expr& q, const std::string& x);

}  // namespace tovalix
