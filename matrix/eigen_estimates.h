// Eigenvalue methods in double precision: estimates of every eigenvalue by
// shifted QR steps on the Hessenberg form, and the Jacobi rotation method for
// symmetric matrices.
#pragma once

#include <vector>

#include "matrix/rational_matrix.h"

namespace tovalix {

// Estimates of the eigenvalues of a square matrix, one per row, by decreasing
// absolute value: Householder reduction to upper Hessenberg form, then
// Francis double-shift QR steps on the lowest unreduced block, deflating 1 x 1
// and 2 x 2 blocks from the bottom (at most 30 steps per row; a block that
// does not converge contributes its diagonal). A complex pair contributes its
// real part twice: only the real eigenvalues are estimated. An empty or
// non-square matrix gives no estimates. An entry too large for a double:
// Error 300 from the conversion.
std::vector<double> qr_eigenvalue_estimates(const RationalMatrix& a);

struct JacobiEigenResult {
    std::vector<double> eigenvalues;                 // the final diagonal, in row order
    std::vector<std::vector<double>> eigenvectors;   // eigenvectors[k] belongs to eigenvalues[k]
    int iterations = 0;
    bool converged = false;
};

// The classical Jacobi method on a matrix taken as symmetric (not tested):
// each rotation annihilates the largest off-diagonal entry among the rows
// still active; a row leaves the active set once its off-diagonal entries are
// all below the tolerance. Converged when the largest entry is below the
// tolerance or fewer than two rows stay active; otherwise after max_iterations
// rotations (iterations = max_iterations, converged false). An empty or
// non-square matrix gives the empty record.
JacobiEigenResult jacobi_eigen_symmetric(const RationalMatrix& a, int max_iterations, double tolerance);

}  // namespace tovalix
