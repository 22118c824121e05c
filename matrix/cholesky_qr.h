// Exact Cholesky and Gram-Schmidt QR factorisations of rational matrices, with their solves.
#pragma once

#include <vector>

#include "matrix/rational_matrix.h"

namespace tovalix {

struct CholeskyResult {
    RationalMatrix lower;  // L with L L^T = A; 0 x 0 when A is not square or not symmetric
    bool ok = true;        // L L^T = A for the whole matrix
};

struct QrResult {
    RationalMatrix q;  // m x n, mutually orthogonal columns, not normalised (zero for dependent columns)
    RationalMatrix r;  // n x n unit upper triangular: r(j, i) the projection of column i on column j of q
    bool ok = false;   // computed (m > 0 and n > 0)
};

// A = L L^T for a symmetric A whose pivots are squares of rationals. A pivot
// d <= 0, or one whose numerator or denominator is no perfect square, stops
// with ok false and the columns finished so far ([[2, 1], [1, 2]] is positive
// definite but not factorable over the rationals).
CholeskyResult cholesky_decompose(const RationalMatrix& a);

// x with A x = b by two triangular passes; empty when the factorisation is
// not ok, b has the wrong length or L has a zero on its diagonal.
std::vector<Rational> cholesky_solve(const CholeskyResult& c, const std::vector<Rational>& b);

// A = Q R by modified Gram-Schmidt: each coefficient is taken against the
// already reduced column; a column dependent on the earlier ones leaves a
// zero column of Q.
QrResult qr_decompose(const RationalMatrix& a);

// The least-squares solution of A x ~ b for A of full column rank (a zero
// column of Q contributes 0); empty when b has the wrong length or n = 0.
std::vector<Rational> qr_solve(const QrResult& f, const std::vector<Rational>& b);

}  // namespace tovalix
