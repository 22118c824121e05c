// The special-function passes of Engine::simplify, applied in their fixed order.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// gamma, erf, zeta, bessel, hypergeometric, legendre, airy, polylog,
// polygamma, beta, number sequences, orthogonal polynomials, elliptic, step
// functions: each pass applied to the result of the one before.
Expr apply_special_function_passes(Context& ctx, const Expr& e);

}  // namespace tovalix
