// Inverse and rank of rational matrices, through the reduced row echelon form.
#pragma once

#include <cstddef>

#include "matrix/rational_matrix.h"

namespace tovalix {

// The inverse: inverse_gauss_jordan below 12 x 12, inverse_crt
// (matrix/multimodular.h) from there on; the value is the same.
// Error 200 "inverse requires square matrix", Error 200 "singular matrix".
RationalMatrix inverse(const RationalMatrix& a);

// Gauss-Jordan on [A | I]; the same errors.
RationalMatrix inverse_gauss_jordan(const RationalMatrix& a);

// The rank (the number of pivots of rref(a)), any shape. Small matrices by
// fraction-free elimination on integers; the others by elimination modulo
// word primes until the rank is full modulo one of them, or the primes'
// product exceeds the Hadamard bound of the minors one size above the
// largest rank seen, which proves that rank. Polls the wall-clock deadline
// in every row of either elimination.
std::size_t rank(const RationalMatrix& a);

}  // namespace tovalix
