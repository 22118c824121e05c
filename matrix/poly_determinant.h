// Determinants of polynomial matrices.
#pragma once

#include "matrix/poly_matrix.h"

namespace tovalix {

// The determinant. A matrix over at most one variable and of order 9 or more
// is evaluated at 0, 1, ..., D (D = the sum over rows of the largest entry
// degree, a true bound on the determinant's degree), each value an exact
// rational determinant, and interpolated; other matrices go to
// poly_determinant_bareiss. Error 200 "poly_determinant requires square matrix".
Poly<Rational> poly_determinant(const PolyMatrix& a);

// Closed forms up to 3 x 3, Bareiss's fraction-free elimination above; every
// division by the previous pivot is checked to be exact (Error 200
// "exact_divide_multivariate: not an exact division" otherwise). Error 200
// "poly_determinant_bareiss requires square matrix".
Poly<Rational> poly_determinant_bareiss(const PolyMatrix& a);

}  // namespace tovalix
