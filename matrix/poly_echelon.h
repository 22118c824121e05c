// Fraction-free echelon form, LU factorisation and rank of polynomial matrices.
#pragma once

#include <cstddef>
#include <vector>

#include "matrix/poly_matrix.h"

namespace tovalix {

// A fraction-free LU factorisation of an m x n polynomial matrix A (Zhou and
// Jeffrey, "Fraction-free matrix factors", 2008):
//     P * A = L * D^-1 * U,
// P the permutation with P * A = the rows row_perm[0], row_perm[1], ... of A;
// U (m x n) in row echelon form, its rows past `rank` zero, its entries minors
// of A (so polynomials); L (m x m) lower triangular with the pivots p_k on its
// diagonal and the entries met below them in the elimination; D the diagonal
// d_k = p_(k-1) * p_k with p_(-1) = 1. Past the rank L's diagonal repeats the
// last pivot (1 when there is none), which keeps D invertible.
struct PolyLUResult {
    PolyMatrix L;
    PolyMatrix U;
    std::vector<std::size_t> row_perm;  // row i of P * A is row row_perm[i] of A
    std::size_t rank = 0;               // the rank of A over the rational functions
};

// The diagonal of D in the identity above, from L's diagonal.
std::vector<Poly<Rational>> poly_lu_scales(const PolyLUResult& f);

// The fraction-free row echelon form of a (Bareiss): the pivot of each column
// is the first non-zero entry at or below the pivot row; every row below it,
// whether or not its entry in the column is zero, becomes
// (pivot * row - entry * pivot row) / previous pivot, a division that is
// always exact. Pivots are not normalised and entries above them stay. Any
// number of variables. The result is row-equivalent to a over the rational
// functions; its non-zero rows are `poly_rank` many.
PolyMatrix poly_rref(const PolyMatrix& a);

// The reduced row echelon form R of a over the rational functions in its
// variables, as d * R with d one polynomial: `scaled` is d * R (polynomial
// entries: the fraction-free Gauss-Jordan elimination, in which every entry
// is a minor of a), `denominator` is d (the last pivot, a nonzero minor of
// a; 1 for the zero matrix), `pivot_columns` ascending, one per nonzero row.
// Row k of `scaled` holds d in column pivot_columns[k] and zeros in the
// other pivot columns; rows past the rank are zero. Any number of variables.
struct PolyReducedEchelon {
    PolyMatrix scaled;
    Poly<Rational> denominator;
    std::vector<std::size_t> pivot_columns;
};
PolyReducedEchelon poly_reduced_echelon(const PolyMatrix& a);

// The factorisation above with the pivot of least total degree (the first one
// on ties) in each column; any shape and any number of variables. A 0 x 0
// matrix gives 0 x 0 factors and rank 0.
PolyLUResult poly_lu(const PolyMatrix& a);

// x with A * x = b from a factorisation of a square A of full rank, when that
// solution has polynomial entries; an empty vector when b has the wrong length,
// A is not square of full rank or the solution is not polynomial.
std::vector<Poly<Rational>> poly_lu_solve(const PolyLUResult& f, const std::vector<Poly<Rational>>& b);

// det(P * A) * x for the x with A * x = b, from a factorisation of a square A
// of full rank: a polynomial vector for every b (Cramer's rule), det(P * A)
// being U's last diagonal entry. An empty vector when b has the wrong length
// or A is not square of full rank.
std::vector<Poly<Rational>> poly_lu_solve_scaled(const PolyLUResult& f, const std::vector<Poly<Rational>>& b);

// The rank of a over the rational functions in its variables: the number of
// non-zero rows of its fraction-free echelon form. A specialisation whose rank
// is already min(rows, cols) answers at once (specialising never raises the rank).
std::size_t poly_rank(const PolyMatrix& a);

}  // namespace tovalix
