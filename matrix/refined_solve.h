// Floating-point solve of rational systems with exact iterative refinement.
#pragma once

#include <vector>

#include "matrix/rational_matrix.h"

namespace tovalix {

struct RefinedSolveResult {
    std::vector<Rational> solution;  // the exact values of the accepted double iterate; empty unless converged
    int iterations = 0;              // corrections applied before the accepted check (0 ... 9)
    bool converged = false;
};

// A x = b for a square A by LU in double precision, corrected until the
// residual b - A x, computed exactly, has every entry below 1e-10 in absolute
// value (compared exactly, not through a double); at most ten checks. The
// answer is the exact value of the final double iterate, a near solution for
// well-conditioned systems. From 8 x 8 on the LAPACK factorisation is tried
// first (solve_iterative_refinement_lapack), then the own LU with partial
// pivoting. The failure result (empty, 0, false) for a system that is not
// square, a right-hand side of the wrong length, a pivot below 1e-15 or no
// convergence; Error 300 passes through for an entry too large for a double.
RefinedSolveResult solve_iterative_refinement(const RationalMatrix& a, const std::vector<Rational>& b);

// The same over LAPACK's dgetrf and dgetrs (matrix/lapack_lu.h); the
// failure result also below 8 x 8, when the size does not fit LAPACK's
// integer type, when LAPACK cannot be loaded, or when any LAPACK call
// reports an error.
RefinedSolveResult solve_iterative_refinement_lapack(const RationalMatrix& a, const std::vector<Rational>& b);

// The triangular solve of the own LU: rows holds U and the multipliers of L,
// perm[i] the row of A in position i.
std::vector<double> lu_solve_double(const std::vector<std::vector<double>>& rows, const std::vector<std::size_t>& perm,
                                    std::size_t n, const std::vector<double>& v);

}  // namespace tovalix
