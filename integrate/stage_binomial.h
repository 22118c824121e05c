// Chebyshev's binomial differentials x^m·(a + b·x^n)^p.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"

namespace tovalix {

// Largest K = (m+1)/n − 1 of the substitution u = a + b·x^n (K + 1 terms)
// and largest exponent of the rational integrand of t in the substitution of
// the third case; beyond them the case declines.
inline constexpr long kMaxBinomialTerms = 1000;

// f = x^m·(a + b·x^n)^p with exactly those two factors (x^m may be x; the
// binomial may be a sqrt call of the sum), rational m, n, p, a, b ≠ 0, n ≠ 0.
// With q = (m+1)/n, by Chebyshev's theorem the integral is elementary exactly
// when p, q or q + p is an integer; otherwise the verdict {!ok, f,
// "Chebyshev: non-elementary", non_elementary}. Cases, in order, each a
// failure on an Error or a failed sub-integral:
//  p ∈ ℤ: the expanded integrand by integrate_risch, "Chebyshev p∈ℤ executed";
//  q ∈ ℤ, q >= 1: u = a + b·x^n, (1/(n·b^q))·∫(u − a)^(q−1)·u^p du by the
//    binomial theorem, "Chebyshev (m+1)/n∈ℤ executed";
//  q + p ∈ ℤ: t = (a·x^(−n) + b)^(1/s), s the denominator of p, which makes
//    the integrand rational in t; substituted back as t = (a + b·x^n)^(1/s)·
//    x^(−n/s), valid for both signs of x where the integrand is real,
//    "Chebyshev (m+1)/n+p∈ℤ executed".
// Nothing for another shape or when every applicable case fails. The working
// symbol never equals a symbol of f.
std::optional<IntegrationResult> integrate_binomial_chebyshev(Context& ctx, const Expr& f, const std::string& var);

}  // namespace tovalix
