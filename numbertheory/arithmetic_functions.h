// The multiplicative arithmetic functions: Kronecker symbol, Möbius μ, Euler φ,
// divisor power sums σ_k and the theta-series counts r₂(n) and r_E(n), exact
// on integers of any size.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace tovalix {

// The Kronecker symbol (a/n): -1, 0 or 1, for every pair of signed 64-bit
// values (-2^63 included) and for integers of any size.
int kronecker_symbol(std::int64_t a, std::int64_t n);
int kronecker_symbol(const mpz_class& a, const mpz_class& n);

// μ(n) for n >= 1 from the factorisation of n: 0 when a square divides n,
// else (-1)^(number of primes). Error 100 for n < 1 (μ(0) is not defined);
// the factorisation's own errors (300, 304) pass through.
int mobius_mu(const mpz_class& n);

// φ(n) for n >= 0, φ(0) = 0 and φ(1) = 1. Error 100 for n < 0.
mpz_class euler_phi(const mpz_class& n);
std::uint64_t euler_phi(std::uint64_t n);

// The largest σ_k(n) built, in bits (the size of k·log2 n): beyond it the
// value is refused before it is formed.
inline constexpr std::uint64_t kMaxDivisorSigmaBits = std::uint64_t{1} << 24;

// σ_k(n) = Σ_{d | n} d^k for n >= 0 (σ_k(0) = 0), as ∏ (p^(k(e+1)) - 1)/(p^k - 1)
// over the factorisation. Error 100 for n < 0; Error 300 when the value would
// have more than kMaxDivisorSigmaBits bits.
mpz_class divisor_sigma(std::uint64_t k, const mpz_class& n);

// σ_5(n), for the coefficients of E6 and τ.
inline mpz_class divisor_sigma5(std::uint64_t n) { return divisor_sigma(5, mpz_class(static_cast<unsigned long>(n))); }

// σ_k(0), σ_k(1), …, σ_k(count - 1) by a divisor sieve (σ_k(0) = 0): one pass
// of count·log(count) additions instead of one factorisation per entry.
// Error 300 when the table exceeds the memory budget or count·k·log2(count)
// bits would make it larger than kMaxDivisorSigmaBits per entry.
std::vector<mpz_class> divisor_sigma_table(unsigned k, std::uint64_t count);

// r₂(n), the number of (x, y) in Z² with x² + y² = n: 4·Σ_{d | n} χ₋₄(d);
// 1 for n = 0, 0 for n < 0.
mpz_class sum_of_two_squares_count(const mpz_class& n);

// r_E(n), the number of (x, y) in Z² with x² + xy + y² = n: 6·Σ_{d | n} χ₋₃(d);
// 1 for n = 0, 0 for n < 0.
mpz_class eisenstein_norm_count(const mpz_class& n);

}  // namespace tovalix
