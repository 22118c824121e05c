// The L-series of an elliptic curve over Q: root number, L(E, 1) and partial sums.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bigfloat.h"
#include "elliptic/local_reduction.h"

namespace tovalix {

// The functional equation sums about 7 sqrt(N) terms of the L-series: it
// decides the local signs at an additive 2 or 3 up to the first conductor,
// and checks the local root numbers up to the second.
inline constexpr std::uint64_t kMaxConductorForNumericRootNumber = 10000000000ULL;
inline constexpr std::uint64_t kMaxConductorForRootNumberCheck = 1000000ULL;

// The global root number w = -prod w_p: w_p = 1 at good primes, -a_p at
// multiplicative ones, at additive p >= 5 Rohrlich's values ((-1/p) when
// v_p(j) < 0, else (-1/p), (-3/p), (-2/p) for e = 12/gcd(12, v_p(Δ)) = 2 or 6,
// 3, 4). At an additive 2 or 3 the sign comes from the functional equation
// F(1/t) = w t^2 F(t), F(t) = sum a_n exp(-2π n t/sqrt(N)), which also
// checks the local signs when N <= kMaxConductorForRootNumberCheck. Errors: 600 when
// the two disagree or the numeric sign is not clear; 405 when an additive 2 or
// 3 meets a conductor beyond the numeric bound.
int elliptic_root_number(const GlobalReduction& g);

// L(E, 1) to `precision` bits (0: 256): 0 when w = -1 (the functional
// equation forces it), else 2 sum a_n/n exp(-2π n/sqrt(N)). Error 300 when the
// conductor needs more than 10^8 terms.
BigFloat elliptic_l_value_at_one(const GlobalReduction& g, std::size_t precision);

}  // namespace tovalix
