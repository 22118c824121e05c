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
// are discarded and a smaller one restarts the collection. Where the gcd is
// sparse, the images after the first at one level come instead from the
// first one's form by Zippel's sparse interpolation (poly/sparse_gcd.h), and
// the images modulo later primes from the form of the first prime's gcd; the
// choice is made level by level, pricing both ways in products mod p, and a
// form that does not fit sends the work back to the dense method. The images
// are combined by Chinese remaindering and the primitive part of the lift is
// accepted only when it divides both operands exactly, so the result never
// rests on chance. Error 304 at the thread's deadline.
Poly<Rational> gcd_multivariate(Poly<Rational> A, Poly<Rational> B);

// The same gcd with the interpolation fixed: only the dense method, or the
// sparse one wherever it applies (the dense method still where a form does
// not fit). The result is the same; these exist to compare the two.
Poly<Rational> gcd_multivariate_dense(Poly<Rational> A, Poly<Rational> B);
Poly<Rational> gcd_multivariate_sparse(Poly<Rational> A, Poly<Rational> B);

}  // namespace tovalix
