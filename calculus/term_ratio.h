// The term ratio t(k+1)/t(k) of a hypergeometric term, as a rational function of k over the rationals.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "poly/rational_function.h"

namespace tovalix {

// ratio is set when t(k+1)/t(k) is a rational function of k with rational
// coefficients (over the variable list {k}, normalised); otherwise reason
// says which factor keeps it from being one.
struct TermRatio {
    std::optional<RationalFunction> ratio;
    std::string reason;
};

// The ratio of t, factor by factor (the ratio of a product is the product of
// the ratios):
//   free of k                       1
//   p^m, m an integer               ratio(p)^m
//   b^(s·k + e), b rational, s ∈ Z  b^s
//   factorial(s·k + e), s ∈ Z       (u+1)(u+2)…(u+s) for s > 0, u = s·k + e;
//                                   1/(u(u-1)…(u+s+1)) for s < 0
//   Gamma(u)                        as factorial(u - 1)
//   binomial(u, v), nchoosek(u, v)  as u!/(v!·(u - v)!)
//   a rational function p/q of k    p(k+1)·q(k)/(q(k+1)·p(k))
// u and v linear in k with rational coefficients and an integer slope. A
// base or argument holding another symbol (x^k, binomial(n, k)) gives no
// ratio: its coefficients would lie in Q(x) or Q(n). Error 201 "zero
// rational-function denominator" for the summand 0; Error 300 from the
// expansion of a sum past 10000 terms.
TermRatio hypergeometric_term_ratio(Context& ctx, const Expr& t, const std::string& k);

}  // namespace tovalix
