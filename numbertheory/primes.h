// Primality, the small primes, random primes and integer gcd for the modular algorithms.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/random.h"

namespace tovalix {

// Exact primality test for every unsigned 64-bit n (Miller-Rabin with the
// bases 2, 325, 9375, 28178, 450775, 9780504, 1795265022; 128-bit products).
bool is_prime_u64_deterministic(uint64_t n) noexcept;

// The primes up to `limit`, increasing, by the sieve of Eratosthenes. Not
// polled: it is for the fixed bounds of tables (a bound of 10^6 takes a few
// milliseconds).
std::vector<uint32_t> primes_up_to(uint32_t limit);

// The primes below kSmallPrimeBound = 2^12, increasing (2 first), computed
// once: factor_integer's trial divisors, the early exit of the primality test
// and the sieve the word primes are found by.
inline constexpr uint32_t kSmallPrimeBound = uint32_t{1} << 12;
const std::vector<uint32_t>& small_primes();

// The primes below 2^62, from the largest down: word_prime(0) is the largest.
// The list is fixed, so modular algorithms that walk it are reproducible. The
// first 64 are a table; later ones are found on demand under a lock.
uint64_t word_prime(std::size_t index);

// The random ones below draw from the caller's source, so the same seed gives
// the same primes.

// A prime of exactly `bits` bits (bits <= 1 gives 2, bits above 256 count as 256).
// Always a prime: after the random draws it searches upward deterministically.
mpz_class random_prime(unsigned bits, RandomSource& random);

// A random integer with exactly `bits` bits (0 for bits = 0).
mpz_class random_integer_with_bits(unsigned bits, RandomSource& random);

// A random prime in [lo, hi] (both below 2^64, lo <= hi, the range holding a prime);
// Error 200 when the range holds no prime.
uint64_t random_prime_in_range(uint64_t lo, uint64_t hi, RandomSource& random);

// gcd(a, b) >= 0.
mpz_class integer_gcd(const mpz_class& a, const mpz_class& b);

}  // namespace tovalix
