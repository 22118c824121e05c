// Radicals, minimal and associated primes, primary and equidimensional
// decompositions of ideals over the rationals.  A monomial ideal's are read
// off its exponents, a principal ideal's off the grouped factorisation of its
// single generator (f = c·p_1^e_1···p_r^e_r gives the components (p_i^e_i) in
// the factoriser's order, the primes (p_i), the radical (p_1···p_r) and (f) as
// its own equidimensional part).  Otherwise, in the manner of Gianni,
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

// The candidate zero divisors of an ideal: over the variables x_0, ...,
// x_(n-1) of its generators (joined by name), the variables, then for each
// pair i < j (i outer) x_i - x_j and x_i + x_j; n + n(n - 1) polynomials, none
// for the zero ideal.
std::vector<Poly<Rational>> test_polynomials(const Ideal& I);

// Whether P (any generators) is a prime ideal, decided: the zero ideal is
// prime, the unit ideal is not.  Fast answers first: a monomial ideal is
// prime exactly when its minimal generators are variables; an element of a
// prime's reduced basis never factors (a factor in P would have a leading
// monomial that divides the element's); a candidate of test_polynomials
// outside P with P : t != P is a zero divisor.  Otherwise P is prime exactly
// when it is its own single minimal prime.  Errors of the ideal operations
// propagate (Error 304 past the deadline).
bool is_prime_ideal(const Ideal& P);

// P split along zero divisors: the first of the candidates (the factors of
// the reducible elements of P's basis, test_polynomials(P), the generators
// of P's minimal primes) that lies outside P with P : t != P gives the
// pieces P : t and P + (t), each split in turn (depth + 1).  A prime P, or a
// depth past kMaxZeroDivisorSplitDepth, gives {P}; a P that is not prime
// always splits (an element of some of its minimal primes and not of all is
// a zero divisor, and one of its only minimal prime is nilpotent), so the
// pieces are primes unless the depth limit struck.  Each piece contains P
// and their varieties cover V(P), so their intersection has the radical of
// P and every minimal prime of P is a piece.  Never empty; pieces may
// repeat.
std::vector<Ideal> split_by_zero_divisors(const Ideal& P, int depth = 0);

inline constexpr int kMaxZeroDivisorSplitDepth = 12;

// Whether the intersection of the ideals of `list` is the ideal of G (any
// generators; both inclusions by normal forms).  The empty intersection is
// the whole ring: an empty list equals the unit ideal only.
bool intersection_equals(const Ideal& G, const std::vector<Ideal>& list);

// Whether Q is a primary ideal, decided: its radical is a single prime P
// (Q has one minimal prime) and Q has no embedded component, that is
// Q = Q : h^oo, h the product of the leading coefficients of Q's basis over
// Q(U) for a largest independent set U (Q : h^oo is the contraction of Q
// from Q(U)[X], where Q is primary to the maximal ideal P).  The zero ideal is
// prime, hence primary; the unit ideal is not.  Errors of the ideal operations
// propagate.
bool is_primary(const Ideal& Q);

// Whether `list` is a primary decomposition of G: intersection_equals and
// every entry is_primary.
bool is_primary_decomposition(const Ideal& G, const std::vector<Ideal>& list);

// A primary decomposition of G by separators: with the minimal primes
// P_1, ..., P_r of G (r >= 2), G : h_k^oo for h_k a product of elements of the
// other primes outside P_k, the quotient of G by their intersection
// decomposed in turn for the embedded components (depth + 1); for one minimal
// prime, saturations by the candidates of test_polynomials, or G itself when
// it is primary.  Every answer is verified (is_primary_decomposition); the
// empty list when the strategy finds none, for the unit ideal, and at depth
// kMaxSeparatorDepth.
std::vector<Ideal> decompose_by_separators(const Ideal& G, int depth = 0);

inline constexpr int kMaxSeparatorDepth = 11;

// A primary decomposition of G by splitting its radical along zero divisors
// (split_by_zero_divisors): the pieces separate the components, G saturated
// by the intersection of the other pieces is cleaned into primary parts by
// variables (G = (G : x^oo) ∩ (G + (x^e)), e = 2..8) where it is not primary;
// failing that, G split by a variable x into G : x^oo and G + (x), each
// decomposed in turn, and last separators from the pieces of G itself.
// Every answer is verified (is_primary_decomposition); the empty list when
// none is found and for the unit ideal.  `nvars` counts the variables (at
// least those of G).
std::vector<Ideal> decompose_by_prime_splitting(const Ideal& G, std::size_t nvars);

// The nesting limit of the splitting recursions.
inline constexpr int kMaxDecompositionDepth = 64;

}  // namespace tovalix
