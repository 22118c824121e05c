// Separable first-order equations y' = g(x)*h(y): the separated relation solved for y where it can be, else implicit.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/first_order_equation.h"
#include "ode/ode_result.h"

namespace tovalix {

// A value w of the symbol v with L(w) = R, or none. The shapes of L read:
// log(a) (a = exp(R) solved for v as a polynomial equation), atan(v)
// (tan(R)), c*log(a), a sum of c_i*log(a_i), v^e and c*v^e (the principal
// root (R/c)^(1/e)). Any other factor of a product that holds v makes the
// answer none: y*log(y) = R is not log(y) = R.
std::optional<Expr> isolate_variable(Context& ctx, const Expr& L, const Expr& R, const std::string& v);

// k*v^e = R: (R/k)^(1/e), none for e = 0.
std::optional<Expr> isolate_power(Context& ctx, const Expr& k, const Expr& e, const Expr& R);

// log(a) = R, that is a = exp(R) (b = exp(R)^2 for a = b^(1/2) or sqrt(b)),
// solved for v by the polynomial solver: its first root, or none.
std::optional<Expr> isolate_log_argument(Context& ctx, const std::string& v, const Expr& a, const Expr& R);

// exp(X + Y) with X free of y and Y free of x becomes exp(X)*exp(Y);
// every other F is returned as it is.
Expr split_exponential_of_sum(Context& ctx, const Expr& F, const std::string& x);

// y' = A(x)*y^2 + k*A(x) with a rational k: the integral of 1/(y^2 + k)
// against that of A, explicit ("separable ODE (A·y²+C)") or implicit
// ("separable ODE (A·y²+C, implicit)"). None when F has another form.
std::optional<ODEResult> solve_separable_square_plus_constant(Context& ctx, const FirstOrderEquation& eq);

// y' = g(x)*h(y), read from the factors of F: the integral of 1/h against
// that of g (kept as Int(g, x) when it cannot be found), solved for y
// ("separable ODE (explicit)") or left implicit ("separable ODE
// (implicit)"). None when a factor holds x and y, F is free of y, or 1/h
// has no antiderivative.
std::optional<ODEResult> solve_separable(Context& ctx, const FirstOrderEquation& eq);

// y' = f(x): the implicit y - Int(f) - C = 0, method "separation",
// description "first-order separable ODE solved via separation of
// variables". The first argument is not read.
ODEResult solve_ode_first_order_separable(Context& ctx, const Expr& g, const Expr& f, const std::string& x);

}  // namespace tovalix
