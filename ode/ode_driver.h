// One dsolve request: the equation and its conditions read, the solver chains run, the conditions imposed.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "ode/ode_result.h"

namespace tovalix {

// Solves the equation text (y', y'', Dy, D2y, diff(y, x, k); "=", "==" or
// none for "= 0") in the function y of x, under the conditions, each one
// text such as "y(0) = 1" or "2*y'(0) - y(1) == 3".
// A linear equation goes to solve_ode_auto; a non-linear one, or a
// first-order one that chain leaves unsolved, to the non-linear first-order
// steps. With conditions each general solution goes to apply_conditions,
// and then the solver's equilibrium family (ODEResult::equilibrium_family):
// every particular solution that passes is listed, the equilibrium last.
// The result is usable only when every check passed; otherwise its
// description says why.
// Errors: Error 100 "cannot read the condition <text>" for a condition
// that is not one; Error 100 "no derivative of y; write the equation as
// text" for an equation without a derivative of y (what the host makes of
// diff(y, x) on a symbol y); Error 100 for an x that is not a name; the
// parser's Error 101; errors of the solvers pass.
ODEResult solve_ode(Context& ctx, const std::string& equation, const std::vector<std::string>& conditions,
                    const std::string& x, const std::string& y);

}  // namespace tovalix
