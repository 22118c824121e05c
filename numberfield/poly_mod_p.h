// Univariate polynomials modulo a prime kept as Poly<Rational> with integer
// coefficients in [0, p): the few operations the class group's equation
// order needs, over the GF(p) arithmetic of poly/.
#pragma once

#include <gmpxx.h>

#include <utility>

#include "poly/poly.h"

namespace tovalix {

// a^-1 mod m in [0, m); Error 201 when gcd(a, m) != 1 (0 included), Error 100
// for m < 2.
mpz_class modular_inverse(const mpz_class& a, const mpz_class& m);

// The operations below read only numerators, in the first variable, and
// answer over f's variables with coefficients in [0, p). p is a prime below
// 2^63 (Error 100 otherwise).

// f with every coefficient reduced into [0, p); zero residues dropped.
Poly<Rational> poly_mod_p(const Poly<Rational>& f, const mpz_class& p);
// The monic associate of f mod p (the zero polynomial stays zero).
Poly<Rational> poly_monic_mod_p(const Poly<Rational>& f, const mpz_class& p);
// (q, r) with a = q b + r mod p, deg r < deg b; Error 201 when b vanishes
// modulo p (there is no division then, and no answer).
std::pair<Poly<Rational>, Poly<Rational>> poly_divmod_mod_p(const Poly<Rational>& a, const Poly<Rational>& b,
                                                            const mpz_class& p);
// The product of the distinct monic irreducible factors of f mod p, every
// one of them, also those whose multiplicity is a multiple of p (which
// f / gcd(f, f') loses in characteristic p); a constant is reduced as it is.
Poly<Rational> poly_squarefree_part_mod_p(const Poly<Rational>& f, const mpz_class& p);

}  // namespace tovalix
