// Strong Groebner bases over the integers: a term c*m is reducible by g only
// when LM(g) divides m and LC(g) divides c, so leading coefficients carry part
// of the ideal (Moeller's completion with S- and G-polynomials; Adams and
// Loustaunau, An Introduction to Groebner Bases, 4.5).
#pragma once

#include <gmpxx.h>

#include <vector>

#include "poly/poly.h"

namespace tovalix {

// The S-polynomial of f and g over Z: with L = lcm(LM f, LM g) and
// l = lcm(LC f, LC g), (l / LC f)(L / LM f) f - (l / LC g)(L / LM g) g.
Poly<mpz_class> s_polynomial_integers(const Poly<mpz_class>& f, const Poly<mpz_class>& g);

// The G-polynomial of f and g: s (L / LM f) f + t (L / LM g) g with
// s LC f + t LC g = gcd(LC f, LC g), whose leading term is gcd * L.
Poly<mpz_class> g_polynomial_integers(const Poly<mpz_class>& f, const Poly<mpz_class>& g);

// f strongly reduced by G (every term, as long as some element's leading term
// divides it, monomial and coefficient alike); zero exactly when f lies in the
// ideal, G a strong basis.  f and G over one variable list; runs to
// completion under the thread's deadline.
Poly<mpz_class> strong_normal_form_integers(const Poly<mpz_class>& f, const std::vector<Poly<mpz_class>>& G);

// A strong Groebner basis over Z of the generators' ideal, in the first
// generator's order (lex, deglex or degrevlex): for every pair the
// S-polynomial and, when neither leading coefficient divides the other, the
// G-polynomial strongly reduce to zero.  The basis is minimal (no leading term
// divides another's) with positive leading coefficients, and each tail
// coefficient is reduced to a least non-negative remainder by the elements
// whose leading monomial divides its monomial.  Order: the surviving
// generators in input order, then the elements found, in the order found.
// Nonzero constants count (3 makes coefficients work mod 3).  An empty or
// all-zero list gives an empty list.  Errors: 102 for different variable
// lists, 304 at the deadline, 302 when TOVALIX_MAX_GROEBNER_PAIRS pairs do not
// finish the completion.
std::vector<Poly<mpz_class>> groebner_basis_integers(std::vector<Poly<mpz_class>> generators);

}  // namespace tovalix
