// Polynomials and rational functions back to expressions.
#pragma once

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "poly/poly.h"
#include "poly/rational_function.h"

namespace tovalix {

// The sum over the terms of p of coefficient * var_i^e_i ...; 0 for the zero polynomial.
Expr polynomial_to_expr(Context& ctx, const Poly<Rational>& p);

// numerator * denominator^-1.
Expr rational_function_to_expr(Context& ctx, const RationalFunction& f);

}  // namespace tovalix
