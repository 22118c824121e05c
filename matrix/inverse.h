// Inverse and rank of rational matrices, through the reduced row echelon form.
#pragma once

#include <cstddef>

#include "matrix/rational_matrix.h"

namespace tovalix {

// Gauss-Jordan on [A | I]. Error 200 "inverse requires square matrix",
// Error 200 "singular matrix".
RationalMatrix inverse(const RationalMatrix& a);

// Number of pivots of rref(a); any shape.
std::size_t rank(const RationalMatrix& a);

}  // namespace tovalix
