// Radicals, minimal and associated primes, primary and equidimensional
// decompositions of ideals over the rationals, in the manner of Gianni,
// Trager and Zacharias ("Groebner bases and primary decomposition of
// polynomial ideals", J. Symb. Comp. 6 (1988)): for a largest independent set
// U of variables the ideal becomes zero-dimensional over K = Q(U); there a
// linear form z in the other variables, tried until it is a primitive
// element of the radical (its eliminant's degree equals the K-dimension of
// the quotient), splits the radical by the factors of its eliminant into
// maximal ideals; the contractions are the primes and primary components of
// I : h^oo, h the leading coefficients' product, and I + (h^s) is decomposed
// in turn.  Every prime is proven prime by that degree count.
#pragma once

#include <vector>

#include "algebra/ideals/ideal_ring.h"

namespace tovalix {

// The minimal primes of I, each a reduced basis (degrevlex); none for the
// unit ideal, the zero ideal (the empty list) for the zero ideal.  Bases whose
// elements factor are split first (P ⊇ I is minimal over I exactly when it is
// minimal over some I + (p), p an irreducible factor of an element of I).
// Error 300 past kMaxDecompositionDepth nested splits.
std::vector<Ideal> minimal_primes(const Ideal& I);

// The radical of I as a reduced basis: for a zero-dimensional I, I with the
// square-free parts of the eliminants of every variable (Seidenberg's lemma);
// otherwise the intersection of the minimal primes.  The unit ideal gives
// [1], the zero ideal the empty list.
Ideal ideal_radical(const Ideal& I);

struct PrimaryComponent {
    Ideal primary;  // reduced basis (degrevlex)
    Ideal prime;    // its radical, proven prime
};

// An irredundant primary decomposition (distinct primes, no component
// containing the intersection of the others), verified: the components
// intersect to I (both inclusions, uncapped normal forms).  Components in the
// order found: the top-dimensional ones first.  None for the unit ideal; the
// zero ideal is its own single component.  Error 501 when the verification
// fails (never an unverified list), Error 300 past kMaxDecompositionDepth.
std::vector<PrimaryComponent> primary_decomposition(const Ideal& I);

// The primes of primary_decomposition (the associated primes, embedded ones
// included).
std::vector<Ideal> associated_primes(const Ideal& I);

// I as the intersection of equidimensional ideals, one per dimension of its
// associated primes, the highest dimension first: each the intersection of
// the primary components of that dimension.
std::vector<Ideal> equidimensional_decomposition(const Ideal& I);

// The nesting limit of the splitting recursions.
inline constexpr int kMaxDecompositionDepth = 64;

}  // namespace tovalix
