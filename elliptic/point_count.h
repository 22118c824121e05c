// Points of an elliptic curve over a prime field and the traces of Frobenius a_p,
// a_n of the L-series.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "elliptic/elliptic_curve.h"
#include "elliptic/local_reduction.h"

namespace tovalix {

// Below this prime the points are counted one abscissa at a time (a table of
// squares, O(p)); from it on by baby-step giant-step in the Hasse interval,
// O(p^(1/4)) group operations. At p ~ 1000 both take a few microseconds.
inline constexpr std::uint64_t kNaivePointCountBound = 1000;
// The largest prime the baby-step giant-step counter takes: residues are
// multiplied in 128 bits and p + 1 + 2 sqrt(p) must fit 64 bits.
inline constexpr std::uint64_t kMaxPointCountPrime = std::uint64_t{1} << 62;

// #E(F_p) of the reduction of an integral model at the prime p, the singular
// point of a bad reduction included, by running over the abscissas. p is
// assumed prime and below 2^32.
mpz_class point_count_naive(const WeierstrassCurve& integral_model, std::uint64_t p);

// #E(F_p) for a prime p >= 5 of good reduction of an integral model, by
// baby-step giant-step with points of the curve and of its quadratic twist
// (Mestre); Error 600 when the group order is not pinned down (never seen).
mpz_class point_count_bsgs(const WeierstrassCurve& integral_model, std::uint64_t p);

// #E(F_p) of the reduction of the minimal model (singular point included at a
// bad prime, so that #E(F_p) = p + 1 - a_p always). Errors: 100 when p is not
// a prime; 400 when p >= 2^62.
mpz_class elliptic_point_count(const GlobalReduction& g, const mpz_class& p);

// a_p = p + 1 - #E(F_p) at a good prime; 1, -1, 0 at a split multiplicative,
// non-split multiplicative, additive prime. Errors as elliptic_point_count.
mpz_class elliptic_ap(const GlobalReduction& g, const mpz_class& p);

// a_0, a_1, ..., a_n of L(E, s) = sum a_n n^-s (a_0 = 0), each a_p computed
// once. Error 300 when n exceeds 10^8.
std::vector<std::int64_t> elliptic_an_coefficients(const GlobalReduction& g, std::uint64_t n);

}  // namespace tovalix
