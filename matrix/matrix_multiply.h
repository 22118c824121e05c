// Exact products of rational matrices: plain, blocked and Strassen; the commutator.
#pragma once

#include <string>

#include "matrix/rational_matrix.h"

namespace tovalix {

// a * b; Error 200 "matrix multiply mismatch" when a.cols != b.rows.
// Square operands of size 256 and above go to strassen_multiply; when every
// dimension exceeds 48 the product runs over 48 x 48 tiles with a packed panel
// of b; otherwise the plain row loop. Exact arithmetic: all give the same entries.
RationalMatrix matrix_multiply(const RationalMatrix& a, const RationalMatrix& b);

// Strassen's seven products on square operands of one size n (n read from
// a.rows), down to size 48; an odd size is padded with a zero row and column.
RationalMatrix strassen_multiply(const RationalMatrix& a, const RationalMatrix& b);

// a*b - b*a; Error 102 "lie_bracket: square matrices of equal size".
RationalMatrix lie_bracket(const RationalMatrix& a, const RationalMatrix& b);

// A timing report of matrix_multiply at sizes 32 ... 1024 (with run_timings),
// then the fixed thresholds line.
std::string calibrate_matrix_thresholds(bool run_timings);

}  // namespace tovalix
