// Groebner bases over a prime field GF(p): rational polynomials carried into
// GF(p), the engine chosen for the field, and the entry that hands back a
// basis only when it is complete.
#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

#include "algebra/groebner/groebner_result.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// The field GF(p) of an exact integer p: Error 200 "modulus <p> is not a
// prime" unless p is a prime below 2^63 (the residues' word size).
ModularRing prime_field_of(const mpz_class& p);

// f with every coefficient n/d carried to n * d^-1 mod p, over f's variables
// and order.  Error 200 naming the coefficient when p divides a denominator:
// such a coefficient has no value in GF(p), and dropping it would change the
// ideal.
Poly<ModularIntRT> polynomial_mod_p(const Poly<Rational>& f, const ModularRing& field);

// The reduced basis over GF(p) in the generators' own order, with the result
// record: F4 for the degree orders; under lex, F4 in degrevlex and a change
// of order when the ideal is zero-dimensional, else Buchberger with the
// sugar strategy (a direct lex run climbs to high degrees).  The road is
// weighed by fglm_choice: a small quotient takes FGLM.  For a large one
// (FGLM's least time past kFglmDirectFirstNanoseconds, or its table past the
// memory budget) the direct run is tried first, for half the least time of
// the change of order at hand; then the shape road (gb_fglm_shape.h) when
// the ideal is in shape position, taken beside a table that fits only while
// it costs less than FGLM is expected to; then FGLM where its table fits;
// else the direct run, which its engine refuses with Error 300 once its
// basis passes the budget.  The reduced basis is unique, so the choice never
// changes the answer.
GroebnerResultTmpl<ModularIntRT> groebner_basis_modp_ex(std::vector<Poly<ModularIntRT>> generators);

// The reduced basis over GF(p), greatest leading monomial under lex first; an
// empty or all-zero list gives [0 over "x"].  Errors: 102 for different
// variable lists or mixed moduli, 304 at the deadline, 302 with the engine's
// message when the pair cap leaves the basis incomplete (an incomplete list
// is never handed back as a basis).
std::vector<Poly<ModularIntRT>> groebner_basis_modp(std::vector<Poly<ModularIntRT>> generators);

}  // namespace tovalix
