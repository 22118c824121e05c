// The non-linear first-order solver: the equation read into y' = F and the forms tried in a fixed order, every answer checked.
#pragma once

#include <string>

#include "expr/context.h"
#include "ode/ode_reader.h"
#include "ode/ode_result.h"

namespace tovalix {

// Solves a first-order equation in y(x) given as text ("=" or "=="; y',
// Dy and diff(y, x) for the derivative). The equation is read as
// K*y' + L = R and y' = F = (R - L)/K, and the forms are tried in this
// order, the first checked answer winning:
//   1. Clairaut, on the equation as written;
//   2. Bernoulli (y' = U*y + V*y^n): its result is final, solved or not;
//   3. Riccati with constant coefficients;  4. Riccati of Euler type;
//   then exp(X(x) + Y(y)) in F is split into exp(X)*exp(Y) for:
//   5. separable y' = A(x)*(y^2 + k);  6. separable y' = g(x)*h(y);
//   7. homogeneous (u = y/x);  8. exact, by a potential or an integrating
//   factor;  9. Riccati with coefficients in x (through a linear
//   second-order equation);  10. Abel (y' cubic in y).
// An answer is the right side of y = ... or, with `implicit` set, Phi
// meaning Phi = 0; its constant is C and its description names the form
// (method empty, except for the Bernoulli result). Every answer passes
// verify_ode_solution against the equation before it is returned: a
// refuted or undecided answer is dropped and the next form tried.
// Unsolved, with `description`: "not an equation" (no "="), "nonlinear
// parse failed", "lhs has no y'" (no y' factor on the left side), the
// Bernoulli solver's failure, or "nonlinear first-order ODE unsupported"
// followed by what the forms that answered reported. Errors of the
// simplifier, the integrator and the builders pass.
ODEResult solve_ode_first_order_nonlinear(Context& ctx, const std::string& ode, const std::string& x);

// The same for an equation already read (parse_ode_equation), y' written
// diff(y, x).
ODEResult solve_ode_first_order_nonlinear(Context& ctx, const OdeEquation& equation, const std::string& x);

}  // namespace tovalix
