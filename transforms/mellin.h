// The Mellin transform M(s) = ∫₀^∞ x^(s−1)·f(x) dx by a table of closed forms, held calls for the rest.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The transform of f in the variable named x as a function of the symbol
// named s; pi is the symbol pi. The rules, first match wins:
//   exp(−a·x)                 Γ(s)/a^s
//   c·x^p·exp(−a·x)           c·Γ(s + p)/a^(s + p)
//   c·exp(−a·x)               c·Γ(s)/a^s
//   1/(1 + x)                 π/sin(π·s)
//   sin(b·x), cos(b·x)        Γ(s)·sin(π·s/2)/b^s, Γ(s)·cos(π·s/2)/b^s
//   sums                      term by term
// where a and b are free of x and positive when they are numbers (a symbol
// is taken as a positive parameter), c and p numbers. A growing or
// non-decaying exponential (exp(2·x), exp(x)), a rate that holds x
// (exp(−x²)) and every other input give the held call MellinTransform(f, x, s).
// Results pass through canonical_simplify. Error 100 for an empty name.
Expr mellin_transform(Context& ctx, const Expr& f, const std::string& x, const std::string& s);

}  // namespace tovalix
