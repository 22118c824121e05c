// Greatest common divisors of polynomials in several variables over the rationals.
#pragma once

#include "poly/poly.h"

namespace tovalix {

// gcd(A, B) in normal form: cg times the monic gcd (leading coefficient 1
// under A's order), cg the integer gcd of the numerators of the two contents.
// gcd(0, 0) is the zero polynomial over A's variables; with one operand zero,
// the other made monic. Operands over different variable lists are brought
// to the merged list; a single variable goes to the univariate gcd.
//
// Method: Brown's dense modular algorithm. The primitive parts are reduced
// modulo word primes; modulo p the gcd is found recursively by evaluating the
// last variable at points where neither leading coefficient vanishes,
// removing contents in that variable, scaling each image by the gcd of the
// leading coefficients and interpolating through enough points for a degree
// bound taken from univariate images. Images with a larger leading monomial
// are discarded and a smaller one restarts the collection; the images are
// combined by Chinese remaindering and the primitive part of the lift is
// accepted only when it divides both operands exactly, so the result never
// rests on chance. Error 304 at the thread's deadline.
Poly<Rational> gcd_multivariate(Poly<Rational> A, Poly<Rational> B);

}  // namespace tovalix
