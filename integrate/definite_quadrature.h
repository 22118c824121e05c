// Double-exponential quadrature in MPFR: the numeric value of a definite integral, used to confirm exact answers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "calculus/infinity.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The integral of f in var from a to b (a below b; either may be infinite),
// to about `bits` bits, or nothing when the rule does not settle.
//
// Method: the interval is cut at the interior points `splits` (finite
// numbers between a and b, ascending) and every piece is written as integrals
// from 0 of g(t) = f(end + t) or f(end - t), so that every singularity the
// caller knows of sits at t = 0, where the nodes crowd together without
// rounding into the end point: tanh-sinh on [0, h] (both halves of a finite
// piece folded onto one), exp-sinh on [0, inf) (Takahasi and Mori, "Double
// exponential formulas for numerical integration", 1974). The step is halved
// until two levels agree to `bits` - 16 bits; the values of f come from
// evaluate_numeric_bigfloat, so every bit of every sample is correct.
//
// Nothing is answered when a sample has no real value (a pole met at a node,
// log of a negative number), an evaluation fails, the levels do not agree
// within kMaxQuadratureLevels (oscillating integrands on infinite ranges,
// singularities the caller did not name) or the sum is infinite. Never throws
// on account of f; Error 300 when `bits` exceeds BigFloat's ceiling.
std::optional<BigFloat> quadrature_double_exponential(Context& ctx, const Expr& f, const std::string& var,
                                                      const LimitPoint& a, const LimitPoint& b,
                                                      const std::vector<Expr>& splits, std::size_t bits);

// Halvings of the step after the first level (step 1/2^kMaxQuadratureLevels at the end):
// double-exponential rules double their correct digits per level, so seven
// levels cover several hundred bits for integrands analytic in a strip.
inline constexpr int kMaxQuadratureLevels = 7;

}  // namespace tovalix
