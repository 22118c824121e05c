// Exact determinant and reduced row echelon form of rational matrices.
#pragma once

#include <cstddef>
#include <vector>

#include "matrix/rational_matrix.h"

namespace tovalix {

struct RrefResult {
    RationalMatrix reduced;
    std::vector<std::size_t> pivot_columns;  // pivot column of row 0, 1, ... ascending
    std::size_t rank = 0;
};

// The exact determinant: determinant_bareiss below 12 x 12, determinant_crt
// (matrix/multimodular.h) from there on; the value is the same.
// Error 200 "determinant requires square matrix".
Rational determinant(const RationalMatrix& a);

// Closed formulas up to 3 x 3, fraction-free elimination on integers above
// (rows first scaled to integers). Error 200 "determinant requires square matrix".
Rational determinant_bareiss(const RationalMatrix& a);

// Gauss-Jordan elimination; the pivot is the first non-zero entry at or below the pivot row.
RrefResult rref(const RationalMatrix& a);

}  // namespace tovalix
