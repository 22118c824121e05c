// Local cohomology H^i_m(S/I) of a monomial quotient, S = K[x_0, ..., x_(n-1)]
// (K of characteristic 0) and m = (x_0, ..., x_(n-1)), in one multidegree at a
// time; and the zeroth one, (I : m^∞)/I, by its generators, for monomial
// ideals (exponent vectors of n entries each) and for any polynomial ideal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace tovalix {

using ExponentVectors = std::vector<std::vector<uint32_t>>;

// The entries that no other entry divides, the first of equal entries kept,
// in input order: the minimal generators of the monomial ideal.
ExponentVectors minimal_exponent_vectors(const ExponentVectors& monomials);

// I : x_k^∞ for a monomial ideal: exponent k of every generator set to 0.
ExponentVectors monomial_colon_power(const ExponentVectors& generators, std::size_t k);

// The minimal generators of I : m^∞ = ∩_k I : x_k^∞ that do not lie in I:
// they span H^0_m(S/I) = (I : m^∞)/I over S.  Empty for an empty list.
// Error 102 for a vector that has not n entries, Error 100 for n = 0.
ExponentVectors monomial_saturation_excess(const ExponentVectors& generators, uint64_t n);

// Hochster's formula for a squarefree monomial ideal (only the support of a
// generator counts): with F = {k : a_k < 0}, H^i_m(S/I)_a = H~_(i-|F|-1)(lk F)
// over the Stanley-Reisner complex when no a_k is positive and F is a face,
// else 0.  Entries i = 0 .. n.  Error 102 for a multidegree or a vector that
// has not n entries; Error 400 past kMaxEnumeratedVertices variables.
std::vector<uint64_t> local_cohomology_hochster(const ExponentVectors& generators, uint32_t n,
                                                const std::vector<int64_t>& a);

// Takayama's formula for any monomial ideal (Takayama, "Local cohomology
// modules of monomial ideals", Arch. Math. 85 (2005)): with G = {k : a_k < 0},
// H^i_m(S/I)_a = H~_(i-|G|-1)(Δ_a), Δ_a the sets F outside G such that
// x^(a+) does not lie in I with the variables of F ∪ G inverted; computed as
// the cohomology of the sets G ∪ F.  Entries i = 0 .. n.  Error 102 as above;
// Error 400 past 64 variables or past kMaxEnumeratedVertices variables
// outside G.
std::vector<uint64_t> local_cohomology_takayama(const ExponentVectors& generators, uint32_t n,
                                                const std::vector<int64_t>& a);

// Hochster's formula for squarefree generators, Takayama's for the others.
std::vector<uint64_t> monomial_local_cohomology(const ExponentVectors& generators, uint32_t n,
                                                const std::vector<int64_t>& a);

struct ZerothLocalCohomology {
    bool vanishes = true;                    // whether I : m^∞ = I
    std::vector<Poly<Rational>> saturation;  // reduced basis (degrevlex) of I : m^∞
};

// H^0_m(S/I) = (I : m^∞)/I for the ideal I of S = Q[variables] that the
// generators span, m the ideal of all the variables: the saturation as the
// intersection of the I : x_i^∞.  The zero ideal is saturated (S is a
// domain); so is any ideal over no variables.  Error 100 naming a variable a
// generator uses outside the list (dropping it would change the ideal);
// errors of the ideal operations propagate, never a quiet "vanishes".
ZerothLocalCohomology zeroth_local_cohomology(const std::vector<Poly<Rational>>& generators,
                                              const std::vector<std::string>& variables);

}  // namespace tovalix
