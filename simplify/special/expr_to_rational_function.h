// Expressions written as one quotient of polynomials in a variable, to RationalFunction.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "poly/rational_function.h"

namespace tovalix {

// Largest degree of the denominator built from one negative power b^-m
// (deg b * m); larger powers are refused with no result.
inline constexpr unsigned long kRationalFunctionMaxPowerDegree = 100000;

// The rational function of e in var, recognised at the top only: a power
// b^-m, a product whose factors are such powers or polynomials, or a
// polynomial. No result for any other shape or for pieces that are not
// polynomials in var; Error 201 "zero rational-function denominator" for a
// denominator that is the zero polynomial. The Context is not used.
std::optional<RationalFunction> expr_to_rational_function(Context& ctx, const Expr& e, const std::string& var);

}  // namespace tovalix
