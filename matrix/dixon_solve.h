// Exact solution of a non-singular rational system by p-adic lifting (Dixon).
#pragma once

#include <optional>
#include <vector>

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

}  // namespace tovalix
