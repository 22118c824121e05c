// Homogeneous first-order equations y' = F(x, y) with F(t*x, t*y) = F(x, y), separable in u = y/x.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/first_order_equation.h"
#include "ode/ode_result.h"

namespace tovalix {

// The homogeneous attempt of the non-linear solver: x*u' = F(1, u) - u
// separated; y = x*u explicitly when the relation I(u) = log(x) + C can be
// solved for u, else the implicit I(y/x) - log(x) - C = 0. Description
// "homogeneous ODE (u = y/x)". None when F is not homogeneous of degree 0
// (decided by vanishes_identically), F(1, u) = u, or 1/(F(1, u) - u) has no
// antiderivative.
std::optional<ODEResult> solve_homogeneous(Context& ctx, const FirstOrderEquation& eq);

// y' = F in x and the symbol y, by v = y/x, as the implicit relation
// I(y/x) - log(x) - C1 = 0 (method "homogeneous substitution v=y/x",
// description "homogeneous ODE solved via v=y/x substitution"); y = C1*x
// when F(1, v) = v ("homogeneous ODE: F(v)=v → y = C·x"). Unsolved with
// "homogeneous solver: expression is not recognisably homogeneous (contains
// x after substitution y=v·x)" or "homogeneous solver: integral dv/<d> is
// not elementary". Not checked here.
ODEResult solve_ode_homogeneous(Context& ctx, const Expr& F, const std::string& x);

// 1/d as a single quotient of polynomials in v when d is a sum of rational
// functions of v, so that the integrator sees a rational integrand; d^-1
// otherwise.
Expr reciprocal_as_quotient(Context& ctx, const Expr& d, const std::string& v);

}  // namespace tovalix
