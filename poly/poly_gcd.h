// Greatest common divisors of polynomials in one variable over the rationals.
#pragma once

#include "poly/poly.h"

namespace tovalix {

// Every gcd below (for nonzero operands) is cg times the monic gcd of the
// primitive parts, cg the integer gcd of the numerators of the two contents;
// with one operand zero, the other made monic; both zero, the zero polynomial.

// Dispatcher: modular for large coefficients (above 256 bits, or 128 bits when
// a degree exceeds 500), Euclidean otherwise.
Poly<Rational> univariate_gcd(Poly<Rational> a, Poly<Rational> b);

// Euclid's algorithm on primitive remainders. Operands in several variables
// are accepted: when the remainder sequence does not settle the result is the
// constant cg, which divides both.
Poly<Rational> univariate_gcd_euclidean(Poly<Rational> a, Poly<Rational> b);

// Modular algorithm (random 30-bit primes, Chinese remaindering, check by
// division); falls back to Euclid whenever it cannot conclude.
Poly<Rational> univariate_gcd_modular(Poly<Rational> a, Poly<Rational> b);

// s*a + t*b = g; g monic unless b is zero (then g = a, s = 1, t = 0).
struct ExtendedGcdResult {
    Poly<Rational> t;
    Poly<Rational> s;
    Poly<Rational> g;
};
ExtendedGcdResult extended_gcd_univariate(const Poly<Rational>& a, const Poly<Rational>& b);

}  // namespace tovalix
