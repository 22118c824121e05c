// Prime factorisation of integers of any size, and of n!.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tovalix {

// (prime, exponent) pairs in ascending order of the prime, each prime once.
using IntegerFactorList = std::vector<std::pair<mpz_class, int32_t>>;

// The prime factorisation of |n| (the sign is dropped; 1 and -1 give the
// empty list). Every listed prime passes is_probable_prime; a composite is
// never listed. Small factors come from trial division, words are split by
// Pollard-Brent rho, larger numbers by rho, the elliptic-curve method and the
// self-initialising quadratic sieve. Errors: 100 "factor_integer: cannot
// factor zero"; 300 "factorisation incomplete: ..." when a composite cofactor
// resists every method within its budget; 304 when the thread's wall-clock
// limit passes; 300 when an exponent exceeds the signed 32-bit range.
IntegerFactorList factor_integer(const mpz_class& n);

// The prime factorisation of n! (empty for n < 2), by Legendre's formula.
// Error 300 when n exceeds 10^7 (the list alone would hold over 660000 primes).
IntegerFactorList factor_factorial(uint64_t n);

}  // namespace tovalix
