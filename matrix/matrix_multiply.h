// Exact product of rational matrices.
#pragma once

#include "matrix/rational_matrix.h"

namespace tovalix {

// a * b; Error 200 "matrix multiply mismatch" when a.cols != b.rows.
// Each entry is the sum over l ascending of a(i,l) * b(l,j), zero terms skipped.
RationalMatrix matrix_multiply(const RationalMatrix& a, const RationalMatrix& b);

}  // namespace tovalix
