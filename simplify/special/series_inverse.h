// The power series of 1/f about var = 0, truncated after a given degree.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Largest order accepted when f is not a polynomial (the partial sums are
// then built and expanded as expressions); larger orders are Error 300.
inline constexpr unsigned kSeriesInverseMaxExpressionOrder = 200;

// The Taylor polynomial of 1/f in var up to degree n. f's value at var = 0
// must be a nonzero number (Error 200 "series_inverse requires non-zero
// constant term" otherwise). Other symbols are coefficients: the result is
// truncated by the degree in var alone, so 1/(1 + a x + x^2) to order 1 is
// 1 - a x. A polynomial f is inverted on its coefficients (any order); for
// any other f the partial sums c * sum (-c (f - a0))^k are expanded and cut,
// and a term whose degree in var cannot be read leaves the expanded sum
// uncut.
Expr series_inverse(Context& ctx, const Expr& f, const std::string& var, unsigned n);

}  // namespace tovalix
