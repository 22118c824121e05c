// Values of ζ and of Dirichlet L-functions of characters with values in {-1, 0, 1}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bigfloat.h"
#include "base/rational.h"

namespace tovalix {

// r with ζ(2k) = r·π^(2k): (-1)^(k+1)·B_2k·2^(2k-1)/(2k)!, for k >= 1.
// Error 100 for k = 0.
Rational zeta_even_rational_factor(unsigned long k);

// ζ(s) at an exact rational s, correctly rounded to `precision` bits (the
// shared evaluator's zeta; the functional equation serves s < 0).
// Error 200 at the pole s = 1.
BigFloat riemann_zeta_value(const Rational& s, std::size_t precision);

// ζ(s) at a float s to `precision` bits (the shared evaluator's zeta); Error
// 200 at the pole s = 1.
BigFloat riemann_zeta_bigfloat(const BigFloat& s, std::size_t precision);

// The longest value list of an L-function evaluated (one Hurwitz zeta per
// nonzero value).
inline constexpr std::uint64_t kMaxLFunctionModulus = 10000;

// L(s, χ) = Σ_{n >= 1} χ(n) n^(-s) for the q-periodic χ given by chi[a - 1] =
// χ(a), a = 1 … q, each value -1, 0 or 1, to `precision` bits:
//   s ≠ 1: q^(-s)·Σ χ(a) ζ(s, a/q) (Hurwitz); q = 1 is ζ(s) for every s ≠ 1;
//   s = 1 with Σ χ(a) = 0: -(1/q)·Σ χ(a) ψ(a/q);
//   s = -n, n >= 0 an integer: -q^n/(n+1)·Σ χ(a) B_(n+1)(a/q), exact.
// The sums are formed with guard bits and repeated with more until two
// agree to `precision` bits, so every printed bit is confirmed.
// Errors: 100 when chi does not have exactly q entries or holds a value
// outside {-1, 0, 1}; 200 at the pole (s = 1 with Σ χ(a) ≠ 0); 300 for
// q > kMaxLFunctionModulus.
BigFloat dirichlet_l_value(const Rational& s, std::uint64_t q, const std::vector<std::int64_t>& chi,
                           std::size_t precision);

// L(1, χ_D) for χ_D(a) = (D/a) given on a = 1 … q (q a period of χ_D, such
// as |D| for a fundamental discriminant): dirichlet_l_value at s = 1.
BigFloat kronecker_l_value_at_one(std::uint64_t q, std::int64_t d, std::size_t precision);

}  // namespace tovalix
