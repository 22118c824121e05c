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
// square. Error 100 "continued_fraction_sqrt: d > 1 required" for d <= 1,
// Error 200 "continued_fraction_sqrt: non-square-free d" for a perfect square
// (its root is rational). The period has length O(sqrt(d) log d); the loop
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

// The fundamental unit of Z[sqrt(d)] (d = 0, 2, 3 mod 4) or of
// Z[(1 + sqrt(d))/2] (d = 1 mod 4), d > 1 no perfect square, as the pair
// (x, y): x + y sqrt(d) for d = 0, 2, 3 mod 4 and (x + y sqrt(d))/2 for
// d = 1 mod 4 (17 gives (8, 2), the unit 4 + sqrt(17)). Errors as
// continued_fraction_sqrt: d <= 1 and perfect squares are refused.
std::pair<mpz_class, mpz_class> real_quadratic_fundamental_unit(const mpz_class& d);

// log((x + y sqrt(D))/2) at `precision` bits: the regulator of the order of
// discriminant D from its fundamental unit, exact in MPFR however large the
// unit is.
BigFloat quadratic_unit_log(const QuadraticUnit& unit, const mpz_class& D, std::size_t precision);

}  // namespace tovalix
