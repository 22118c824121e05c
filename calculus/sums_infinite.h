// Sums of classical infinite series by the shape of their general term, and Horner evaluation of coefficient lists.
#pragma once

#include <string>
#include <vector>

#include "base/rational.h"
#include "calculus/sum_result.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The sum over var of term, for the families below, each summed from its
// natural start. The first rule that applies answers:
//
//   term free of var       0: 0 ("zero"); otherwise "divergent", ok clear
//   r^n, r free of n       n >= 0: 1/(1 - r) when r is a number with |r| < 1
//                          ("geometric"); "divergent" when |r| >= 1; a
//                          ratio whose size cannot be decided (a symbol in
//                          it) is "unsupported"
//   n^-s, s >= 2 integer   n >= 1: q·Pi^s for s = 2, 4, ..., 10 ("zeta even",
//                          q = 1/6, 1/90, 1/945, 1/9450, 1/93555), else
//                          Zeta(s) ("zeta (symbolic)")
//   r^n·(n!)^-1, r free    n >= 0: exp(r) ("exp series")
//   (-1)^(n + a)·n^-1      n >= 1, a an integer (0 included):
//                          (-1)^(a + 1)·log(2) ("alternating harmonic")
//
// Anything else is "unsupported" (ok clear, value the term). Divergent
// series are never given a value. Errors: those of canonical_simplify and of
// the builders; 100 for an empty handle.
SumResult sum_infinite_series(Context& ctx, const Expr& term, const std::string& var);

// c[0] + c[1]·t + ... + c[m-1]·t^(m-1) by Horner's rule, canonical_simplify'd;
// an empty list gives 0.
Expr eval_coefficients_at(Context& ctx, const std::vector<Rational>& c, const Expr& t);

}  // namespace tovalix
