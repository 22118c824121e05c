// Square roots modulo a prime for integers of any size.
#pragma once

#include <cstdint>
#include <optional>

#include <gmpxx.h>

namespace tovalix {

// A square root of a modulo the prime p: the smaller of the two roots r and
// p - r, in [0, p/2]; 0 when p divides a; nothing when a is no square modulo
// p. By Tonelli-Shanks (p = 2 answers a mod 2). p must be a prime; the caller
// checks it (for a composite p the answer means nothing).
std::optional<mpz_class> sqrt_mod_prime(const mpz_class& a, const mpz_class& p);

// b^e mod m for 1 <= m < 2^32: the products stay below 2^64.
uint32_t pow_mod_u32(uint64_t b, uint64_t e, uint32_t m);

// A square root of a modulo the odd prime p < 2^32, a a nonzero quadratic
// residue modulo p (the caller checks both): Tonelli-Shanks in machine words.
// Which of the two roots comes back is not specified.
uint32_t sqrt_mod_prime_u32(uint32_t a, uint32_t p);

}  // namespace tovalix
