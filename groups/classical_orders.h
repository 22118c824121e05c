// Orders of the classical groups over the field of q elements, exact.
#pragma once

#include <gmpxx.h>

#include <cstdint>

namespace tovalix {

// The largest order these functions build, in bits: SpOrder(10^6, 2) would
// be a number of 10^12 bits.  Above it they throw Error 300 before any
// multiplication.
inline constexpr std::uint64_t kMaxClassicalOrderBits = std::uint64_t{1} << 24;

// Whether q is p^k for a prime p and k >= 1: the sizes of finite fields.
bool is_prime_power(std::uint64_t q);

// Every function below takes the dimension (or half the dimension) and the
// field size q, and refuses with Error 100 a q that is no prime power ("q
// must be a prime power (the size of a finite field), not 6"): the product
// formulas hold for fields only, and |GL(2, Z/6)| is not 1050.  Orders above
// kMaxClassicalOrderBits throw Error 300.  Powers are formed with
// mpz_pow_ui, never by repeated multiplication.

// |GL(n, q)| = prod_(i=0..n-1) (q^n - q^i); 1 for n = 0.
mpz_class general_linear_order(std::uint64_t n, std::uint64_t q);

// |SL(n, q)| = |GL(n, q)| / (q - 1); 1 for n = 0 (the trivial group, as GL(0, q)).
mpz_class special_linear_order(std::uint64_t n, std::uint64_t q);

// |Sp(2m, q)| = q^(m^2) prod_(i=1..m) (q^(2i) - 1); m is half the dimension; 1 for m = 0.
mpz_class symplectic_order(std::uint64_t m, std::uint64_t q);

// |GU(n, q)| = q^(n(n-1)/2) prod_(j=1..n) (q^j - (-1)^j); 1 for n = 0.
mpz_class unitary_order(std::uint64_t n, std::uint64_t q);

// |GO(n, q)| for odd n = 2c + 1 and odd q: 2 q^(c^2) prod_(i=1..c) (q^(2i) - 1);
// 2 for n = 1.  Even n throws Error 100 "orthogonal_order: only odd dimension
// supported (use explicit ± type)"; an even q throws Error 100 "orthogonal_order:
// q must be odd, not 2" (in characteristic 2 the odd-dimensional orthogonal
// group is a different group: |GO(3, 2)| is 6, not the formula's 12).
mpz_class orthogonal_order(std::uint64_t n, std::uint64_t q);

}  // namespace tovalix
