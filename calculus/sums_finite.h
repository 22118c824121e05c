// Closed forms of finite sums over an integer variable between two bounds.
#pragma once

#include <string>

#include "calculus/sum_result.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Σ f for var from lo to hi (both expressions; taken as they come, so hi < lo,
// fractional or symbolic bounds give the value of the formula). The first
// rule that applies answers:
//
//   f free of var                      f·(hi + 1 - lo)            "constant"
//   f a polynomial in var over Q       P(hi + 1) - P(lo), expanded "polynomial antidifference"
//                                      (P(k+1) - P(k) = f(k), P(0) = 0)
//   f = b^var, b free of var           (b^(hi+1) - b^lo)/(b - 1)  "geometric"
//
// Anything else gives {f, false, "unsupported"}, never an error. Errors: 300
// "expansion term limit exceeded" past 10000 terms, and those of
// canonical_simplify and the builders.
SumResult sum_finite(Context& ctx, const Expr& f, const std::string& var, const Expr& lo, const Expr& hi);

}  // namespace tovalix
