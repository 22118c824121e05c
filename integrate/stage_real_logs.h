// Logarithms in an antiderivative found after a substitution, made real on both sides of their roots.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// e with every log(u) whose argument may change sign replaced by log(abs(u)).
// An integral in a substituted variable t is written with log(t − r); as x
// runs over the real domain of the integrand, t may pass r (both signs of x
// in √(−x²+2x+4)/x), and log|u| is the antiderivative on both sides. Kept as
// it is: log(abs(u)), and u a positive constant or a quadratic in t without
// real roots and with a positive leading coefficient.
Expr logs_of_absolute_values(Context& ctx, const Expr& e, const std::string& t);

}  // namespace tovalix
