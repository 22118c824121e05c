// Closed forms for 2 x 2 rational matrices: the characteristic polynomial and
// eigenpairs whose vectors keep the eigenvalues' radicals.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "matrix/rational_matrix.h"
#include "poly/poly.h"

namespace tovalix {

struct ExprEigenPair {
    Expr eigenvalue;
    std::vector<Expr> eigenvector;  // two entries, (A - lambda I) v = 0, v not zero
};

// x^2 - tr(A) x + det(A) over {variable}. Error 400 "characteristic polynomial
// slice requires 2x2" for another shape.
Poly<Rational> charpoly_2x2(const RationalMatrix& a, const std::string& variable);

// One pair per root of charpoly_2x2 (in "lambda"), in the order of
// closed_form_roots (simplify/closed_form_roots.h), a double root twice. With
// a = [[a00, a01], [a10, a11]] the vector is [a01, -(a00 - lambda)] when
// a01 != 0, else [a11 - lambda, -a10] when a10 != 0; for a diagonal matrix
// the unit vector of the diagonal entry equal to lambda ([1, 0] for a00,
// [0, 1] for a11; a double root gets both). Built through the canonicalising
// builders, not simplified further. Error 400 as charpoly_2x2.
std::vector<ExprEigenPair> eigenpairs_2x2(Context& context, const RationalMatrix& a);

}  // namespace tovalix
