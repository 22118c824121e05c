// Precision rules and small complex helpers shared by the elliptic-function files.
#pragma once

#include <cstddef>

#include "base/bigfloat.h"
#include "numeric/complex_evaluation.h"

namespace tovalix {

// The precision a caller's `prec` stands for: 0 means 256 bits, and a
// BigFloat has at least 2.
std::size_t elliptic_precision(std::size_t prec);

// x at p bits: exact when p is at least x's precision, else rounded to nearest.
BigFloat at_precision(const BigFloat& x, std::size_t p);
ComplexBigFloat at_precision(const ComplexBigFloat& z, std::size_t p);

// 0 + 0i and 1 + 0i at p bits.
ComplexBigFloat complex_zero(std::size_t p);
ComplexBigFloat complex_one(std::size_t p);

// n·z and -z.
ComplexBigFloat complex_scale(const ComplexBigFloat& z, long n);
ComplexBigFloat complex_neg(const ComplexBigFloat& z);

// The larger binary exponent of the two parts; very negative for 0.
long complex_exponent(const ComplexBigFloat& z);

// Error 200 "<what>: the argument is not a finite number" unless x is finite.
void require_finite(const BigFloat& x, const char* what);

// A real nome: Error 200 unless q is finite and |q| < 1, and, when
// `nonnegative` (fractional powers of q must be real), 0 <= q.
void require_real_nome(const BigFloat& q, bool nonnegative, const char* what);

}  // namespace tovalix
