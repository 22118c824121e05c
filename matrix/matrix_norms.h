// Products with vectors, norms and the Hadamard bound of rational matrices.
#pragma once

#include <gmpxx.h>

#include <vector>

#include "matrix/rational_matrix.h"

namespace tovalix {

// a*x; Error 200 "matrix dimension mismatch" unless x has cols entries.
std::vector<Rational> matrix_vector_product(const RationalMatrix& a, const std::vector<Rational>& x);

// sum u[i]*v[i]; Error 200 "vector length mismatch" for different lengths.
Rational dot_product(const std::vector<Rational>& u, const std::vector<Rational>& v);

// sum v[i]^2.
Rational norm_squared(const std::vector<Rational>& v);

// In double: kind 0 the largest column sum of |a(i, j)|, 1 the largest row
// sum, 2 the Frobenius norm, any other kind 0.0.
double matrix_norm(const RationalMatrix& a, int kind);

// 2 * prod_i ceil(||row_i||_2), the rows measured by the absolute values of
// the numerators: at least twice |det a| (Hadamard's inequality; a
// numerator is at least its rational in size), so every determinant lies in
// the symmetric range below it. Error 200 "hadamard_bound requires square matrix".
mpz_class hadamard_bound(const RationalMatrix& a);

}  // namespace tovalix
