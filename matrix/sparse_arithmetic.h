// Exact sums, differences and products of sparse matrices.
#pragma once

#include "matrix/sparse_matrix.h"

namespace tovalix {

// A + B; a position whose sum cancels is not stored. Error 200 "sparse dimension mismatch".
SparseMatrix sparse_add(const SparseMatrix& a, const SparseMatrix& b);
// A - B; Error 200 "sparse dimension mismatch".
SparseMatrix sparse_subtract(const SparseMatrix& a, const SparseMatrix& b);
// A B; Error 200 "sparse multiply mismatch" when A's columns differ from B's rows.
// A product that forms no term at all is the empty matrix of its shape.
SparseMatrix sparse_multiply(const SparseMatrix& a, const SparseMatrix& b);

}  // namespace tovalix
