// The Bessel pass: BesselJ/Y/I/K at argument 0, reflection of negative integer orders, half-integer closed forms.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Rewrites BesselJ, BesselY, BesselI and BesselK calls (order first, then
// argument); calls without a rule stay, nothing is evaluated numerically.
Expr simplify_pass_bessel(Context& ctx, const Expr& e);

// sqrt(2 * (Pi*x)^-1), the prefactor of the half-integer closed forms.
Expr bessel_half_order_prefactor(Context& ctx, const Expr& x);

}  // namespace tovalix
