// Binomial coefficients of machine-size arguments, exact.
#pragma once

#include <gmpxx.h>

#include <cstdint>

namespace tovalix {

// The largest binomial coefficient built, in bits: C(10^7, 5*10^6) has about
// 10^7 bits; C(10^18, 10^9) would have 5*10^10 and is refused.
inline constexpr std::uint64_t kMaxBinomialBits = std::uint64_t{1} << 26;

// n choose k exactly (GMP's mpz_bin_uiui); 0 when k > n.  A coefficient of
// more than kMaxBinomialBits bits throws Error 300 before it is built.
mpz_class binomial_coefficient(std::uint64_t n, std::uint64_t k);

}  // namespace tovalix
