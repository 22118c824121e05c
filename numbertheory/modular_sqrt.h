// Square roots modulo a prime for integers of any size.
#pragma once

#include <optional>

#include <gmpxx.h>

namespace tovalix {

// A square root of a modulo the prime p: the smaller of the two roots r and
// p - r, in [0, p/2]; 0 when p divides a; nothing when a is no square modulo
// p. By Tonelli-Shanks (p = 2 answers a mod 2). p must be a prime; the caller
// checks it (for a composite p the answer means nothing).
std::optional<mpz_class> sqrt_mod_prime(const mpz_class& a, const mpz_class& p);

}  // namespace tovalix
