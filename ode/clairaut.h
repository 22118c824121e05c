// Clairaut equations y = x*y' + phi(y'): the family of lines y = C*x + phi(C).
#pragma once

#include <optional>

#include "expr/context.h"
#include "ode/first_order_equation.h"
#include "ode/ode_result.h"

namespace tovalix {

// lhs - rhs read term by term as A*y + P*y' + Q with a number A, P the
// cofactor of y' in the terms that are y' times factors free of y and y',
// and Q the rest. A Clairaut equation has A = 1 and P = -x, or A = -1 and
// P = x, and a Q that holds y' and neither x nor y elsewhere; then
// phi = -Q/A and the answer is C*x + phi(C), described "Clairaut (y =
// x·y' + φ(y'))". Only the family of lines is given, not the singular
// solution (their envelope). None for every other equation.
std::optional<ODEResult> solve_clairaut(Context& ctx, const FirstOrderEquation& eq);

}  // namespace tovalix
