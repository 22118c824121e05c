// Partial fractions of a quotient of two expressions that are polynomials in one variable.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// numerator/denominator as the polynomial part plus a_k * g^(-j) over the
// irreducible factors g of the denominator (deg a_k < deg g), the sum equal to
// the quotient. Error 201 "partial_fractions: zero denominator"; Error 100
// "partial_fractions: <text> is not a polynomial in <var>" when either side is not one.
Expr partial_fractions(Context& ctx, const Expr& numerator, const Expr& denominator, const std::string& var);

}  // namespace tovalix
