// An integrand as a sum of constant multiples of simpler integrands, for a second look by the known forms.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// f = constant · integrand.
struct LinearPart {
    Expr constant;
    Expr integrand;
};

// f as the sum of constant · integrand over the parts: the factors of f that are
// real numeric constants (numbers, pi, sqrt(2), cos(1) ...) are taken out, and a
// factor cos(t + phi) or sin(t + phi) with a numeric constant phi is written as
// cos(phi)·cos(t) - sin(phi)·sin(t), or sin(phi)·cos(t) + cos(phi)·sin(t). Empty
// when neither applies, or when f is itself constant. A symbolic parameter is
// never taken out: the forms read its sign.
std::vector<LinearPart> definite_linear_parts(Context& ctx, const Expr& f, const std::string& var);

}  // namespace tovalix
