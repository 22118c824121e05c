// Real eigenvalues of rational matrices isolated by Sturm sequences, with
// floating-point estimates admitted only where a sign change confirms them.
#pragma once

#include <string>

#include "expr/context.h"
#include "matrix/eigenvalues.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// Width of the isolating intervals (2^-12) unless TOVALIX_MAX_STURM_BISECT is smaller.
inline constexpr unsigned kEigenIsolationBits = 12;

// The distinct real eigenvalues, ascending. Orders up to 4 answer with
// `eigenvalues` (exact, every eigenvalue with multiplicity) when it finds
// them all in closed form. Otherwise every real root of the characteristic
// polynomial is caught in an interval of width at most 2^-b (b = 12, or
// TOVALIX_MAX_STURM_BISECT when that is smaller) and the value is its
// midpoint. For a symmetric matrix the intervals are first sought about the
// estimates of qr_eigenvalue_estimates: accepted only when there are as many
// as the square-free characteristic polynomial has roots, all real, and it
// changes sign across each; otherwise (and for any other matrix) the roots
// are isolated by Sturm sequences (poly/sturm.h). Then each estimate,
// rounded to 12 decimals, replaces the value of the interval that holds it
// when the square-free polynomial changes sign across the estimate +- 10^-12
// (the root lies within 10^-12 of it), or is the exact root when the
// polynomial vanishes there. `solved` is false; `method` names the isolation
// and the refinement. A matrix that is not square is answered with no values
// and the method "matrix must be square". Polls the thread's wall-clock deadline.
EigenvalueResult eigenvalues_sturm_qr(Context& ctx, const RationalMatrix& a, const std::string& var);

// The same for symmetric matrices, whose eigenvalues are all real; the
// method reads "symmetric Sturm (n=<n>): " and then the one above. A matrix
// that is not square or not symmetric: no values, method "matrix is not symmetric".
EigenvalueResult eigenvalues_symmetric_sturm(Context& ctx, const RationalMatrix& a, const std::string& var);

}  // namespace tovalix
