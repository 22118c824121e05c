// Cyclotomic polynomials Φn with integer coefficients.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace tovalix {

// The largest degree φ(n) of a cyclotomic polynomial built.
inline constexpr std::uint64_t kMaxCyclotomicDegree = 10000000;

// Φn with integer coefficients, lowest degree first (φ(n) + 1 entries, monic);
// Φ0 is taken as the constant 1. Built as Φ_rad(n)(x^(n/rad(n))) with
// Φ_mp(x) = Φ_m(x^p)/Φ_m(x) = Φ_m(x^p)·∏_{d | m} (x^d - 1)^(-μ(m/d)), every
// step an exact multiplication or division by a binomial x^d - 1.
// Error 300 when φ(n) exceeds kMaxCyclotomicDegree or the memory budget.
std::vector<mpz_class> cyclotomic_polynomial(std::uint64_t n);

}  // namespace tovalix
