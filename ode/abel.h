// Abel equations of the first kind y' = f3*y^3 + f2*y^2 + f1*y + f0, reduced by y = u - f2/(3*f3).
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/first_order_equation.h"
#include "ode/ode_result.h"

namespace tovalix {

// The shift y = u - s, s = f2/(3*f3), gives u' = h3*u^3 + h1*u + h0. Two
// subclasses are solved: h0 = 0, a Bernoulli equation of exponent 3 ("Abel
// (h₀=0) → Bernoulli n=3", y = w - s for each of the two branches w of
// the Bernoulli answer), and h1 = 0 with numbers
// h0, h3, separable ("Abel (h₁=0) → separable", the implicit
// Int(du/(h3*u^3 + h0)) - x - C = 0 written in y through u = y + s).
// Both name the equilibrium family y = C - s (u constant).
// Method "Abel reduction" in every outcome; unsolved with an empty
// description when f3 is 0, else "Abel equation (reduced form u' = h₃u³ +
// h₁u + h₀) unsupported subclass". Not checked here.
ODEResult solve_ode_abel(Context& ctx, const Expr& f0, const Expr& f1, const Expr& f2, const Expr& f3,
                         const std::string& var);

// The last attempt of the non-linear solver: F a polynomial of degree 3 in
// y handed to solve_ode_abel; its solutions and description, method empty.
std::optional<ODEResult> solve_abel(Context& ctx, const FirstOrderEquation& eq);

}  // namespace tovalix
