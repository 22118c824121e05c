// Real eigenvalues of rational matrices isolated by Sturm sequences, with
// floating-point estimates admitted only where a sign change confirms them.
#pragma once

#include <string>

#include "expr/context.h"
#include "matrix/eigenvalues.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// Width of the isolating intervals (2^-12), whose midpoints are the values.
inline constexpr unsigned kEigenIsolationBits = 12;

// The distinct real eigenvalues, ascending. Orders up to 4 answer with
// `eigenvalues` (exact, every eigenvalue with multiplicity) when it finds
// them all in closed form. Otherwise every real root of the characteristic
// polynomial is isolated (matrix/sturm.h) in an interval of width at most
// 2^-12 and the value is its midpoint; then each estimate of
// qr_eigenvalue_estimates, rounded to 12 decimals, replaces the value of the
// interval that holds it when the square-free characteristic polynomial
// changes sign across the estimate +- 10^-12 (so the root lies within
// 10^-12 of it), or is the exact root when it vanishes there. `solved` is
// false; `method` names the isolation and the refinement. A matrix that is
// not square is answered with no values and the method "matrix must be
// square". Polls the thread's wall-clock deadline.
EigenvalueResult eigenvalues_sturm_qr(Context& ctx, const RationalMatrix& a, const std::string& var);

// The same for symmetric matrices, whose eigenvalues are all real; the
// method reads "symmetric Sturm (n=<n>): " and then the one above. A matrix
// that is not square or not symmetric: no values, method "matrix is not symmetric".
EigenvalueResult eigenvalues_symmetric_sturm(Context& ctx, const RationalMatrix& a, const std::string& var);

}  // namespace tovalix
