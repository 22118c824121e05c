// Lex bases over Q of ideals of any dimension by the Hilbert-driven
// Buchberger algorithm (Traverso, "Hilbert functions and the Buchberger
// algorithm", J. Symb. Comp. 22 (1996)): the generators are homogenised, the
// Hilbert function of the homogenised ideal is read off its degrevlex basis
// (the fast degree-order engines), and Buchberger's algorithm in the order
// "degree, then lex" runs degree by degree, dropping the remaining critical
// pairs of a degree as soon as the leading monomials found fill that degree.
// Dehomogenising gives a lex basis, which is then reduced.
#pragma once

#include <vector>

#include "algebra/groebner/groebner_result.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced lex basis over Q (monic, greatest leading monomial first) of
// the generators' ideal, whatever its dimension.  Not applicable (`complete`
// false, message saying why) when the degrevlex basis of the homogenised
// generators is incomplete or the pair cap (max_groebner_pairs) is reached;
// the caller then turns to a direct lex engine.  The pairs a filled degree
// drops count as skipped by the chain criterion.  An empty or all-zero list
// gives [0 over "x"].  Errors: 102 for different variable lists, 304 at the
// deadline.
GroebnerResultTmpl<Rational> groebner_basis_lex_hilbert(std::vector<Poly<Rational>> generators);

}  // namespace tovalix
