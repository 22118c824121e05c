// The Smith form of square matrices of polynomials in one variable over the
// rationals, with the unimodular transforms that produce it.
#pragma once

#include "matrix/poly_matrix.h"

namespace tovalix {

// S = P a Q with P and Q invertible over Q[x] (constant non-zero
// determinants): S is diagonal, its non-zero entries monic and each dividing
// the next, zeros last. `ok` is true when S has that form, which the
// reduction always reaches; a matrix that is not square gives three empty
// matrices and ok false, the 0 x 0 matrix three empty matrices and ok true.
struct PolySmithResult {
    PolyMatrix S;
    PolyMatrix P;
    PolyMatrix Q;
    bool ok = false;
};

// Q[x] is Euclidean: at each step the entry of least degree in the trailing
// block becomes the pivot, and division with remainder clears its row and
// column; a remainder, being of lower degree, becomes the next pivot, so the
// loop ends. An entry of the trailing block that the pivot does not divide is
// added into the pivot's row, and the step starts again with a smaller gcd.
// Entries in more than one variable: Error 400 "the Smith form needs entries
// in one variable" (division is in one variable only). All three results are
// over that variable (or over the input's list when every entry is constant).
// Polls the thread's wall-clock deadline.
PolySmithResult poly_smith_form(const PolyMatrix& a);

}  // namespace tovalix
