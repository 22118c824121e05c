// The integer square root and the shared integer constant one.
#pragma once

#include <gmpxx.h>

namespace tovalix {

// floor(sqrt(x)) for x >= 0, and 0 for x < 0.
mpz_class integer_sqrt_floor(const mpz_class& x);

// The process-wide constant 1 (made once, never changed), so that exact code
// can build the rational 1 without a fresh integer.
const mpz_class& static_mpz_one();

}  // namespace tovalix
