// Exact eigenvalues of rational matrices with their multiplicities, and
// exact eigenvectors with generalised eigenvectors.
#pragma once

#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// The eigenvalues, each listed as often as its algebraic multiplicity.
// `approximations` runs parallel to `values`: empty text for an exact value;
// for a root that has no closed form, the text of a certified approximation
// ("1.32471795724" or "-0.662358978622 + 0.562279512062i", every digit
// confirmed), and the value is then that approximation as a number (real
// part plus imaginary part times sqrt(-1)). `solved` is true when every value
// is exact.
struct EigenvalueResult {
    std::vector<Expr> values;
    bool solved = false;
    std::string method;
    std::vector<std::string> approximations;
};

// An eigenvector (`generalized` false) or a generalised eigenvector w with
// (A - lambda I) w an eigenvector of lambda (`generalized` true). `vector` is
// empty when the eigenvalue is not rational (no exact vector over Q).
struct EigenPair {
    Expr eigenvalue;
    std::vector<Rational> vector;
    bool generalized = false;
};

// Significant digits of the approximations (every one certified).
inline constexpr std::size_t kEigenvalueDigits = 12;

// The characteristic polynomial in `var` (matrix/charpoly.h) is factored over
// Q; each irreducible factor gives its roots with the factor's multiplicity:
// a linear factor its rational root, a factor of degree 2 to 4 its roots in
// radicals (simplify/closed_form_roots.h, simplified), a factor of degree 5 or
// more certified numeric roots (poly/polynomial_roots.h; `solved` false).
// Order: ascending real parts, a conjugate pair with the negative imaginary
// part first (positions from the principal branches of the radicals). A non-empty matrix
// always has n values; the 0 x 0 matrix none. Error 200 "charpoly requires
// square matrix".
EigenvalueResult eigenvalues(Context& ctx, const RationalMatrix& a, const std::string& var);

// For each distinct rational eigenvalue (in the order of `eigenvalues`) a
// basis of its eigenspace, the nullspace of A - lambda I, each vector with a
// positive first non-zero entry; then, for each eigenvalue whose eigenspace
// is smaller than its multiplicity, a solution w of (A - lambda I) w = v for
// every basis vector v for which one exists (chains of length two), marked
// generalised. An eigenvalue that is not rational gets one pair with an
// empty vector per occurrence. Error 200 "eigenvectors requires square matrix".
std::vector<EigenPair> eigenvectors(Context& ctx, const RationalMatrix& a, const std::string& var);

// For a symmetric matrix: first the pairs of the eigenvalues that are not
// rational (empty vectors), then for each rational eigenvalue an orthogonal
// basis of its eigenspace (Gram-Schmidt over Q, vectors not normalised). A
// square matrix that is not symmetric goes to `eigenvectors`. Error 200
// "eigenvectors_symmetric requires square matrix".
std::vector<EigenPair> eigenvectors_symmetric(Context& ctx, const RationalMatrix& a, const std::string& var);

}  // namespace tovalix
