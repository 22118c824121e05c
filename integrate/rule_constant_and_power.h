// The rule for constants, the variable, its square root and its powers (slot 3 of the rule table).
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Cases, in order (x the Symbol var; a constant is a number node or another
// Symbol, nothing else):
//   0                  -> 0                           "∫0 dx = 0"
//   c (number)         -> c*x                         "∫c dx = c·x"
//   a (another symbol) -> a*x                         "∫c dx = c·x"
//   sqrt(x)            -> (2/3)*x^(3/2)               "∫√x dx = 2/3·x^(3/2)"
//   x                  -> (1/2)*x^2                   "∫x dx = x²/2"
//   x^-1               -> log(x)                      "∫x^(-1) dx = log(x)"
//   x^n, n a number    -> (1/(n+1))*x^(n+1)           "∫x^n dx = x^(n+1)/(n+1)"
//   x^e, e free of x   -> (e+1)^-1*x^(e+1)            the same text
//   (x^n)^m, m an Integer node, n free of x, n*m + 1 not the number 0
//                      -> (n*m+1)^-1*x^(n*m+1)        "∫x^(n·m) dx = x^(n·m+1)/(n·m+1)"
// Anything else declines. A power of a power with any other outer exponent
// declines too: (x^n)^m equals x^(n·m) for every real x only when m is an
// integer ((x^2)^(1/2) is |x|, not x).
std::optional<IntegrationResult> rule_constant_and_power(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
