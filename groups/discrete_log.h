// Discrete logarithms modulo an integer by baby-step giant-step.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>

namespace tovalix {

// The most baby steps taken (and residues stored): p up to about 1.7e13.
inline constexpr std::uint64_t kMaxBabySteps = std::uint64_t{1} << 22;

// The least x >= 0 with g^x = h (mod p), g and h of either sign taken as
// their residues in [0, p) (-3 is 8 modulo 11); nothing when there is no
// such x.  With m = floor(sqrt(p)) + 1 baby steps g^j stored under their
// residues and m + 1 giant steps h g^(-mi), every exponent below m^2 > p is
// tried, and the order of an invertible g is below p.  Error 100 for p < 2
// ("the modulus must be at least 2") and for a base not invertible modulo p
// ("the base must be invertible modulo p"): the powers of such a base are not
// periodic from x = 0, so the search would miss solutions.  Error 300 when
// m exceeds kMaxBabySteps.
std::optional<mpz_class> discrete_log_bsgs(const mpz_class& g, const mpz_class& h, const mpz_class& p);

}  // namespace tovalix
