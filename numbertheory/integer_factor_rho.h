// Pollard's rho method with Brent's cycle search, on machine words and on GMP integers.
#pragma once

#include <gmpxx.h>

#include <cstdint>

namespace tovalix {

// A nontrivial divisor of the odd composite word n (n not a prime power is not
// required). Tries the maps x -> x^2 + c for c = 1, 2, ... until one splits n,
// so it always finishes: a composite word has a factor below 2^32, found after
// about 2^16 steps of a good map.
uint64_t pollard_brent_split_u64(uint64_t n);

// A nontrivial divisor of the odd composite n found within about `budget`
// steps of x -> x^2 + c (restarting with the next c when a cycle closes
// without a split), or 0. Reaches factors up to about budget^2.
mpz_class pollard_brent_split(const mpz_class& n, uint64_t budget);

}  // namespace tovalix
