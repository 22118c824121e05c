// Exact solution of a non-singular rational system by p-adic lifting (Dixon).
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "matrix/modular_elimination.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// The x with A x = b for a square A that is non-singular, by Dixon's p-adic
// lifting (J. D. Dixon, "Exact solution of linear equations using p-adic
// expansions", Numer. Math. 40, 1982): the rows of (A | b) made integral,
// C = A^-1 modulo one prime p below 2^62, then the digits
// x_i = C r_i mod p, r_(i+1) = (r_i - A x_i) / p lift x modulo p^k until p^k
// exceeds 2 N D (N and D Cramer bounds of the numerators and the common
// denominator), and rational reconstruction recovers every entry. The answer
// is verified by A x = b in exact integers. Nothing when A is not square, b
// has the wrong length, or A is singular modulo three primes (singular over
// the rationals, as a rule): the caller solves such systems by elimination.
std::optional<std::vector<Rational>> solve_nonsingular_dixon(const RationalMatrix& a, const std::vector<Rational>& b);

// The solution of the square integer system s (with its right-hand side) as
// num / den over one common denominator den > 0, the least one: den is the
// lcm of the denominators of the entries in lowest terms, so by Cramer's rule
// it divides det(s.a). Also the prime p of the lifting and det(s.a) mod p,
// which the elimination that inverts s.a modulo p yields on the way. Nothing
// when s.a is singular modulo three primes.
struct DixonSolution {
    std::vector<mpz_class> num;
    mpz_class den;
    uint32_t prime = 0;
    uint32_t det_mod_prime = 0;
};
std::optional<DixonSolution> solve_integer_system_dixon(const IntegerSystem& s);

}  // namespace tovalix
