// Separable first-order equations y' = g(x)*h(y): the separated relation solved for y where it can be
// (ode/isolate_variable.h, every branch), else implicit.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/first_order_equation.h"
#include "ode/ode_result.h"

namespace tovalix {

// exp(X + Y) with X free of y and Y free of x becomes exp(X)*exp(Y);
// every other F is returned as it is.
Expr split_exponential_of_sum(Context& ctx, const Expr& F, const std::string& x);

// y' = A(x)*y^2 + k*A(x) with a rational k: the integral of 1/(y^2 + k)
// against that of A, explicit ("separable ODE (A·y²+C)") or implicit
// ("separable ODE (A·y²+C, implicit)"). None when F has another form.
std::optional<ODEResult> solve_separable_square_plus_constant(Context& ctx, const FirstOrderEquation& eq);

// y' = g(x)*h(y), read from the factors of F: the integral of 1/h against
// that of g (kept as Int(g, x) when it cannot be found), solved for y
// ("separable ODE (explicit)", one solution per branch: y^2 = 2*x + C
// gives both signs of its root) or left implicit ("separable ODE
// (implicit)"). None when a factor holds x and y, F is free of y, or 1/h
// has no antiderivative.
std::optional<ODEResult> solve_separable(Context& ctx, const FirstOrderEquation& eq);

// y' = f(x): the implicit y - Int(f) - C = 0, method "separation",
// description "first-order separable ODE solved via separation of
// variables". The first argument is not read.
ODEResult solve_ode_first_order_separable(Context& ctx, const Expr& g, const Expr& f, const std::string& x);

}  // namespace tovalix
