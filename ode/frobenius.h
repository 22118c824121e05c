// Series solutions about a regular singular point: the reserved entry, which declines.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// Reserved for the Frobenius method (indicial equation and recurrence),
// which is not built: every equation gets `solved` false, no solution,
// method "Frobenius series" and the description "Frobenius method not
// implemented". A fixed pair of powers of x would be wrong for nearly every
// equation, so none is offered.
ODEResult solve_ode_frobenius(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x);

}  // namespace tovalix
