// Values of ζ and of Dirichlet L-functions of characters with values in {-1, 0, 1}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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

// Why the q values chi[r] = χ(r), r = 0 … q - 1 (the order in which
// dirichlet_characters lists a character), are no real Dirichlet character
// modulo q: a count other than q, a value outside {-1, 0, 1}, χ(1) ≠ 1, a
// zero at a unit or a nonzero value at a non-unit, or χ(ab) ≠ χ(a)·χ(b);
// nothing when they are one.
std::optional<std::string> real_character_defect(std::uint64_t q, const std::vector<std::int64_t>& chi);

// L(s, χ) = Σ_{n >= 1} χ(n) n^(-s) for the real Dirichlet character χ modulo
// q given by chi[r] = χ(r), r = 0 … q - 1, to `precision` bits:
//   s ≠ 1: q^(-s)·Σ χ(a) ζ(s, a/q) (Hurwitz); q = 1 is ζ(s) for every s ≠ 1;
//   s = 1 with χ non-principal: -(1/q)·Σ χ(a) ψ(a/q);
//   s = -n, n >= 0 an integer: -q^n/(n+1)·Σ χ(a) B_(n+1)(a/q), exact.
// The sums are formed with guard bits and repeated with more until two
// agree to `precision` bits, so every printed bit is confirmed.
// Errors: 100 when chi is no character (real_character_defect says why);
// 200 at the pole (s = 1 with χ principal); 300 for q > kMaxLFunctionModulus.
BigFloat dirichlet_l_value(const Rational& s, std::uint64_t q, const std::vector<std::int64_t>& chi,
                           std::size_t precision);

// L(1, χ_D) for χ_D(a) = (D/a) given on a = 0 … q - 1 (q a period of χ_D,
// such as |D| for a fundamental discriminant): dirichlet_l_value at s = 1.
BigFloat kronecker_l_value_at_one(std::uint64_t q, std::int64_t d, std::size_t precision);

}  // namespace tovalix
