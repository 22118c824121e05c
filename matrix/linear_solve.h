// Exact solution set of a rational linear system A x = b.
#pragma once

#include <cstddef>
#include <vector>

#include "matrix/rational_matrix.h"

namespace tovalix {

struct LinearSolveResult {
    int status = 0;  // 0 one solution, 1 inconsistent, 2 free variables
    std::size_t rank = 0;  // rank of A; for status 1 the rank of [A | b]
    std::vector<std::size_t> pivot_columns;
    std::vector<std::size_t> free_columns;
    std::vector<Rational> particular;           // free variables 0
    std::vector<std::vector<Rational>> nullspace;  // one kernel vector per free column
};

// The whole solution set of A x = b. Square systems from 8 x 8 on try
// solve_nonsingular_dixon first (the same record for a non-singular A);
// everything else, and what that declines, goes to the Gauss-Jordan variant.
// Error 100 "rhs dimension mismatch" when b.size() != a.rows().
LinearSolveResult solve_rational_system(const RationalMatrix& a, const std::vector<Rational>& b);

// The same by the reduced row echelon form of (A | b).
LinearSolveResult solve_rational_system_gauss_jordan(const RationalMatrix& a, const std::vector<Rational>& b);

}  // namespace tovalix
