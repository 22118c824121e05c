// Greatest common divisors of polynomials in one variable over the rationals.
#pragma once

#include <optional>

#include "poly/poly.h"

namespace tovalix {

// Every gcd below (for nonzero operands) is cg times the monic gcd of the
// primitive parts, cg the integer gcd of the numerators of the two contents;
// with one operand zero, the other made monic; both zero, the zero polynomial.

// Dispatcher: the modular algorithm whenever both operands are nonzero (it is
// faster than Euclid at every size); it hands other shapes to Euclid.
Poly<Rational> univariate_gcd(Poly<Rational> a, Poly<Rational> b);

// Euclid's algorithm on primitive remainders. Operands in several variables
// are accepted: when the remainder sequence does not settle the result is the
// constant cg, which divides both.
Poly<Rational> univariate_gcd_euclidean(Poly<Rational> a, Poly<Rational> b);

// Modular algorithm on the primitive parts over Z: images modulo the fixed
// list of word primes (word_prime), the leading coefficients' gcd put on each
// monic image, Chinese remaindering of the gcd and both cofactors, and an
// exact end test (the cofactor identity holds over Z once the product of the
// primes exceeds twice a norm bound), so the result never depends on luck
// and needs no trial division. Operands over different variable lists, with
// two or more variables in use, or sparse (degree above 2048 and above 16
// times the term count) go to Euclid.
Poly<Rational> univariate_gcd_modular(Poly<Rational> a, Poly<Rational> b);

// s*a + t*b = g; g monic unless b is zero (then g = a, s = 1, t = 0).
struct ExtendedGcdResult {
    Poly<Rational> t;
    Poly<Rational> s;
    Poly<Rational> g;
};
ExtendedGcdResult extended_gcd_univariate(const Poly<Rational>& a, const Poly<Rational>& b);

// s with s*a = c modulo b and deg s < deg b: c times the Bezout cofactor of a,
// reduced modulo b. std::nullopt when a and b have a common factor (or b is zero).
std::optional<Poly<Rational>> solve_bezout_univariate(const Poly<Rational>& a, const Poly<Rational>& b,
                                                      const Poly<Rational>& c);

}  // namespace tovalix
