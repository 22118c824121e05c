// The number-theory commands built on exact integers: primality, the
// Kronecker symbol, binomial coefficients, discrete logarithms and integer
// factorisations, as text functions that throw Error on failure.
#pragma once

#include <string>

namespace tovalix::core {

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

}  // namespace tovalix::core
