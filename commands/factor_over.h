// Factorisation over a quadratic field as expressions: the face of factor_over.
#pragma once

#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The factors of f as a polynomial in var over Q(√d), in the order of
// factor_over_sqrt_polynomial: polynomials over Q, the split linear factors
// x - (u + v·sqrt(d)) built with the Context's builders (so its canonicalise
// switch decides their form), then the constant that makes the product f.
// The zero polynomial gives [f]. Error 100 when f is not a polynomial in var;
// Error 201 "division by zero" when d is 0 and a quadratic factor is tested.
std::vector<Expr> factor_over_sqrt_extension(Context& ctx, const Expr& f, const std::string& var, const Rational& d);

}  // namespace tovalix
