// Exact LU decomposition of square rational matrices and what is built on it:
// substitution, numeric rank, pseudo-inverse, refined solve, condition
// estimate and inverse.
#pragma once

#include <cstddef>
#include <vector>

#include "matrix/linear_solve.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// L U = the rows row_permutation[0], row_permutation[1], ... of A.
struct LuDecomposition {
    RationalMatrix lower;  // unit lower triangular
    RationalMatrix upper;  // upper triangular
    std::vector<std::size_t> row_permutation;
    std::size_t pivot_count = 0;   // columns in which a non-zero pivot was found
    double condition_ratio = 0.0;  // largest / smallest |U(j, j)|, 0 when it cannot be formed
};

// Column k takes as pivot the row at or below k whose entry has the largest
// absolute numerator (the first on ties); a column without one is passed
// over, its row k left as it is. A matrix that is not square, or has no rows,
// gives the empty record.
LuDecomposition lu_decompose(const RationalMatrix& a);

// x with A x = b from the factorisation; empty when b has the wrong length,
// fewer than n pivots were found or a diagonal entry of U is zero.
std::vector<Rational> lu_solve(const LuDecomposition& f, const std::vector<Rational>& b);

// The number of pivots of a row echelon form of a (columns without a pivot
// are skipped, so [[0, 1], [0, 0]] has rank 1) whose absolute value exceeds
// tolerance times the largest one (in double; a pivot too large for a double
// always counts); when none counts, the number of pivots. Any shape; 0 for an
// empty matrix.
std::size_t lu_numeric_rank(const RationalMatrix& a, double tolerance);

// The Moore-Penrose inverse (n x m for an m x n matrix) of any rank, from the
// full-rank factorisation A = C F (C the pivot columns of A, F the non-zero
// rows of its reduced echelon form): A+ = F^T (F F^T)^-1 (C^T C)^-1 C^T. The
// zero matrix, and a matrix without rows or columns, give the n x m zero matrix.
RationalMatrix pseudo_inverse(const RationalMatrix& a);

// A x = b by the LU solve followed by up to `iterations` corrections from the
// exact residual (none is ever needed: the arithmetic is exact). A square
// non-singular A gives status 0, rank n and x; b of the wrong length gives
// status 1, rank 0 and empty vectors; any other system (singular, not
// square) is answered by solve_rational_system, whose statuses tell a
// consistent system from an inconsistent one.
LinearSolveResult lu_solve_refined(const RationalMatrix& a, const std::vector<Rational>& b, int iterations);

// Hager's estimate of ||A||_1 ||A^-1||_1 (W. W. Hager, "Condition estimates",
// SIAM J. Sci. Stat. Comput. 5, 1984) with at most `iterations` passes: 1.0
// for a matrix that is not square, empty or zero; +infinity when it is
// singular; 0.0 for 0 iterations.
double condition_estimate_1norm(const RationalMatrix& a, int iterations);

// The inverse, column by column from the factorisation. Error 200
// "lu_inverse requires square matrix", Error 200 "singular matrix in lu_inverse".
RationalMatrix lu_inverse(const RationalMatrix& a);

}  // namespace tovalix
