// Integer relations among real values, short vectors, and the block and
// deep-insertion variants of LLL reduction.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "matrix/lattice_reduction_rational.h"

namespace tovalix {

// n integers c with |sum c_i x_i| < tolerance, or n zeros when none is found;
// [1] when n <= 1. Reduces (with delta = 0.75) the lattice whose row j is the
// unit vector e_j followed by round(10^12 x_j) (halves away from zero, exact
// for every finite double), and takes the basis row of least residual, the
// residual summed in double precision (an earlier row wins a tie). Error 100
// for a NaN or infinite value.
std::vector<mpz_class> find_integer_relation(const std::vector<double>& x, double tolerance);

// The first row of the basis reduced with delta = 0.99 (for a rational
// matrix, the numerators of its entries). A matrix with columns but no rows:
// Error 100 "matrix index out of range"; with no columns: the empty list.
std::vector<mpz_class> lll_shortest_vector(const RationalMatrix& input);

// LLL with delta, then tours (at most 10) that reduce every window of beta
// consecutive rows with delta = 0.99, followed by a full reduction with delta
// whenever a window exchanged rows. beta <= 2 or fewer than 3 rows: exactly
// lll_reduce(input, delta). The count (swaps) is the number of window
// reductions; the transform is composed over all steps, so
// basis = transform * input.
LLLResult block_lll_reduce(const RationalMatrix& input, uint32_t beta, double delta);

// LLL with delta, then at most 5 deep insertions: the first row i (scanning
// i = 1, 2, ... and j < i) with 4 |b_i|^2 < 3 |b_j|^2 moves to position j and
// the basis is reduced again. Fewer than 3 rows: exactly lll_reduce(input,
// delta). The count is the first reduction's exchanges plus the insertions;
// the transform is composed over all steps.
LLLResult deep_insertion_lll_reduce(const RationalMatrix& input, double delta);

}  // namespace tovalix
