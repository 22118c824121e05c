// The singular value decomposition of rational matrices in double precision
// by one-sided Jacobi rotations.
#pragma once

#include <cstddef>
#include <vector>

#include "matrix/rational_matrix.h"

namespace tovalix {

// a ~ u diag(singular_values) v within floating-point error (m x n input).
struct SvdResult {
    RationalMatrix u;                     // m x n; column k the left vector of value k (zero when the value is <= 1e-300)
    std::vector<double> singular_values;  // n values, decreasing
    RationalMatrix v;                     // n x n; row k the right vector of value k
    std::size_t rank = 0;                 // values above 1e-12 (absolute)
};

// Hestenes' one-sided Jacobi method: column pairs of the working copy W = a
// are rotated until every pair is orthogonal to 1e-14 relative, at most 100
// sweeps; then the column lengths are the singular values. The factors come
// back as the exact rationals of the computed doubles. A pair with a zero
// column, or already orthogonal (gamma = 0), is left alone: rotating it would
// divide by zero. An empty input gives the empty result. An entry too large
// for a double: Error 300 from the conversion.
SvdResult numeric_svd(const RationalMatrix& a);

}  // namespace tovalix
