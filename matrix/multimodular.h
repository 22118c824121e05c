// Determinant and solve of rational matrices by elimination modulo word primes
// and Chinese remaindering.
#pragma once

#include <cstddef>
#include <vector>

#include "matrix/linear_solve.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// The determinant. Up to 3 x 3 by `determinant`; above that the rows are
// made integral (the product S of their multipliers divides out at the end)
// and the exact Hadamard bound B = 2 * prod ceil(||row||) is taken (no
// floating point, so no size is too large). When B spans more than a few
// primes, a linear solve A x = b by p-adic lifting (b small, from the seeded
// generator) gives the least common denominator d of x, which divides det A
// by Cramer's rule; otherwise d = 1. Then det / d is taken modulo primes below
// 2^28 until their product M exceeds B / d, combined by Chinese remaindering
// and read as the symmetric residue, which the bound makes det / d itself:
// the answer is certain, never an early-terminated guess. For most matrices
// d is nearly all of the determinant, so the cost is about that of the solve.
// Error 200 "determinant_crt requires square matrix".
Rational determinant_crt(const RationalMatrix& a);

// The inverse as adj(A) / det(A), both taken modulo primes below 2^28 until
// their product exceeds the Hadamard bound, which bounds every cofactor as
// well; the rows are first made integral. Error 200 "inverse requires square
// matrix", Error 200 "singular matrix".
RationalMatrix inverse_crt(const RationalMatrix& a);

// The solution of a square system A x = b by elimination modulo primes below
// 2^62 and rational reconstruction. The rows of (A | b) are made integral;
// primes modulo which A is singular are skipped; the primes run until their
// product exceeds 2 N D, N and D Cramer bounds of the numerators and the
// common denominator, so that the reconstruction is unique; the result is
// verified by A x = b in exact arithmetic. Within the budget of max_primes
// primes (1 to 16, any other value meaning 8) it answers status 0 and the
// solution; a system that is not square or has a right-hand side of the wrong
// length answers status 1, rank 0 and empty vectors; every other case (up to
// 8 x 8, singular, beyond the budget) is answered by solve_rational_system.
LinearSolveResult solve_multimodular(const RationalMatrix& a, const std::vector<Rational>& b, std::size_t max_primes);

}  // namespace tovalix
