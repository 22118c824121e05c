// Cancelling the common polynomial factor in x of a numerator and a denominator.
#pragma once

#include <utility>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Divides numerator and denominator by the monic gcd of the two read as
// polynomials in x; returns them unchanged when either is no polynomial in x.
// The polynomial work is done by the service registered with
// register_fraction_cancel_service (expr/services.h); without it, Error 400
// "cancel_fraction_in_x: polynomial service not available".
std::pair<Expr, Expr> cancel_fraction_in_x(Context& ctx, const Expr& numerator, const Expr& denominator);

}  // namespace tovalix
