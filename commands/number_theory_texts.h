// The number-theory commands built on exact integers: primality, the
// Kronecker symbol, binomial coefficients, discrete logarithms and integer
// factorisations, as text functions that throw Error on failure.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovalix::core {

// An integer argument of any size, at least `least`: Error 100 naming the
// argument otherwise ("n must be at least 1, not -3").
mpz_class read_integer_from(const std::string& text, const std::string& what, long least);
// A count from `least` to `most` (the size a service accepts): Error 100
// below `least`, Error 300 above `most`, never a count cut to its low bits.
std::uint64_t read_count(const std::string& text, const std::string& what, std::uint64_t most, long least = 0);

// "1" when n is a prime, "0" otherwise (every integer below 2 included).
std::string is_prime(const std::string& n);
// (n/m) of the exact integers: "-1", "0" or "1".
std::string kronecker_symbol(const std::string& n, const std::string& m);
// n choose k, n and k >= 0 (0 when k > n).
std::string binomial(const std::string& n, const std::string& k);
// The least x >= 0 with base^x = target (mod p); Error 100 "no solution" when
// there is none.
std::string discrete_log(const std::string& base, const std::string& target, const std::string& p);
// The prime factorisation of n >= 1: "2^3 * 3^2 * 5", the empty text for 1.
std::string factor_integer_text(const std::string& n);

// The text of Σ c_i x^i as the engine prints a polynomial; "0" for no coefficients.
// Takes the list over: it is freed once the polynomial holds its terms.
std::string coefficients_to_polynomial_text(std::vector<mpz_class> coefficients);
// Φn in x for n >= 1.
std::string cyclotomic_polynomial(const std::string& n);

// φ(n) for n >= 0.
std::string euler_phi(const std::string& n);
// μ(n) for n >= 1.
std::string mobius_mu(const std::string& n);
// p(n) for 0 <= n <= kMaxPartitionIndex, exact.
std::string partition_number(const std::string& n);
// σ_k(n) for k >= 0 and n >= 0.
std::string divisor_sum(const std::string& k, const std::string& n);
// r₂(n) and r_E(n) for n >= 1.
std::string two_squares_representations(const std::string& n);
std::string eisenstein_norm_representations(const std::string& n);

}  // namespace tovalix::core
