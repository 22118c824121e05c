// Continued fractions of quadratic irrationals and the fundamental units of
// real quadratic orders (Pell's equation).
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "base/bigfloat.h"

namespace tovalix {

// sqrt(d) = [a0; a1, ..., an], the period a1 ... an ending with 2 a0.
struct SqrtContinuedFraction {
    mpz_class a0;
    std::vector<mpz_class> period;
};

// The periodic expansion of sqrt(d) for an integer d > 1 that is no perfect
// square. Error 100 "d > 1 required" for d <= 1, Error 200 "d = 4 is a
// perfect square: its square root is rational" for a perfect square. The period has length O(sqrt(d) log d); the loop
// polls the wall-clock deadline instead of stopping at a term count, so an
// answer is always a whole period.
SqrtContinuedFraction continued_fraction_sqrt(const mpz_class& d);

// The fundamental unit eps = (x + y sqrt(D))/2 > 1 of the real quadratic
// order of discriminant D (D > 0, D = 0 or 1 mod 4, no perfect square; Error
// 100 otherwise), and its norm x^2 - D y^2 = 4 norm. From the continued
// fraction of w = (D mod 2 + sqrt(D))/2: the first complete quotient after
// w0 with denominator 2 closes the period, and the convergent p/q before it
// gives eps = p - q w' (Cohen, A Course in Computational Algebraic Number
// Theory, 5.7). Polls the wall-clock deadline.
struct QuadraticUnit {
    mpz_class x;
    mpz_class y;
    int norm = 1;
};
QuadraticUnit quadratic_order_fundamental_unit(const mpz_class& D);

// The fundamental unit eps = (x + y sqrt(d0)) / denominator > 1 of the real
// quadratic field Q(sqrt(d)), d0 the squarefree part of d (Q(sqrt 12) is
// Q(sqrt 3), whose unit is 2 + sqrt 3, not the (2 + sqrt 3)^2 of Z[sqrt 12]);
// the denominator is 2 only where x and y are odd (d0 = 1 mod 4), else 1, and
// norm = x^2 - d0 y^2 over denominator^2. d0 comes from the factorisation of
// d (factor_integer, with its errors). Errors as continued_fraction_sqrt:
// d <= 1 and perfect squares are refused.
struct RealQuadraticFieldUnit {
    mpz_class d0;
    mpz_class x;
    mpz_class y;
    int denominator = 1;
    int norm = 1;
};
RealQuadraticFieldUnit real_quadratic_field_unit(const mpz_class& d);

// log((x + y sqrt(D))/2) at `precision` bits: the regulator of the order of
// discriminant D from its fundamental unit, exact in MPFR however large the
// unit is.
BigFloat quadratic_unit_log(const QuadraticUnit& unit, const mpz_class& D, std::size_t precision);

}  // namespace tovalix
