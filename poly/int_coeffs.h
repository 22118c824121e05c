// Dense polynomials over Z and over Z/mZ for a big m, as plain coefficient
// vectors: the arithmetic of Hensel lifting and recombination.
#pragma once

#include <gmpxx.h>

#include <vector>

namespace tovalix {

// Dense integer polynomial: entry i is the coefficient of x^i, no trailing zeros.
using IntCoeffs = std::vector<mpz_class>;

// Drops the trailing zero coefficients, so that a has no trailing zeros again.
// log2 |z|; a very large negative number for z = 0.
double log2_abs(const mpz_class& z);

inline void trim_int_coeffs(IntCoeffs& a) {
    while (!a.empty() && sgn(a.back()) == 0) a.pop_back();
}

// a*b with every coefficient reduced into [0, m); the entries of a and b lie
// in [0, m). Products of many terms go through one integer product (Kronecker
// substitution: both operands packed into integers with a slot per
// coefficient wide enough for any coefficient of the product, multiplied by
// GMP, the slots read back), so they cost a single large multiplication,
// sub-quadratic in the degree, instead of a product per pair of terms.
IntCoeffs int_coeffs_mul_mod(const IntCoeffs& a, const IntCoeffs& b, const mpz_class& m);

// The first n coefficients of 1/a as a power series modulo m, for a with
// a(0) = 1 (entries in [0, m)): Newton's iteration, doubling the precision
// with two products each time.
IntCoeffs int_coeffs_inverse_series_mod(const IntCoeffs& a, std::size_t n, const mpz_class& m);

// a = q*h + r modulo m with deg r < deg h, for h monic (entries of a and h in
// [0, m)); q and r come with entries in [0, m), trimmed. The quotient is read
// from the reversed polynomials times the series inverse of the reversed h,
// so a division costs a few products rather than a step per degree.
void int_coeffs_divrem_monic_mod(const IntCoeffs& a, const IntCoeffs& h, const mpz_class& m, IntCoeffs* q,
                                 IntCoeffs* r);

}  // namespace tovalix
