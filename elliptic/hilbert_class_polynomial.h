// The Hilbert class polynomial H_D(X) = prod (X - j(τ_f)) over the reduced
// primitive forms f of a negative discriminant D, exactly.
#pragma once

#include <gmpxx.h>

#include <vector>

namespace tovalix {

// The h(D) + 1 integer coefficients of H_D, the leading 1 first, for a
// discriminant D < 0 (D = 0 or 1 mod 4; Error 100 otherwise, the enumeration
// of forms refusing |D| from 2^48 on with Error 300). Each root j((-b + i
// sqrt|D|)/(2a)) is evaluated in MPFR at a precision covering
// sum_f log2(1 + |j_f|), which bounds every coefficient, plus guard bits; the
// product's coefficients must each lie within 1/4 of an integer with an
// imaginary part below 1/4, or the whole product is formed again at twice the
// precision. Polls the wall-clock deadline through the elliptic functions.
std::vector<mpz_class> hilbert_class_polynomial(const mpz_class& D);

}  // namespace tovalix
