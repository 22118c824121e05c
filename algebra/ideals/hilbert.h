// The Hilbert series of R/I, R = Q[x_1, ..., x_n], from the leading monomials
// of a Groebner basis in a degree order (for an ideal that is not homogeneous
// these are the invariants of its ideal of leading forms, as other systems
// report them): the numerator over (1-t)^n, the Hilbert function, the
// dimension and the degree.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "algebra/ideals/ideal_ring.h"

namespace tovalix {

// A polynomial in t with integer coefficients, kept sparse: its nonzero
// terms by ascending exponent (the zero polynomial has none).  The numerator
// of a monomial ideal with generators of degree about D has few terms but
// degree about D, so no operation here builds a table indexed by the degree.
struct NumeratorTerm {
    uint64_t exponent = 0;
    mpz_class coefficient;
    bool operator==(const NumeratorTerm& o) const { return exponent == o.exponent && coefficient == o.coefficient; }
};
using SparseNumerator = std::vector<NumeratorTerm>;

// A monomial is kept as its exponent vector (one entry per variable of its
// ring): the form every monomial ideal here takes, whatever the exponents.
using ExponentVector = std::vector<uint32_t>;

// The minimal generators of the monomial ideal of `monomials`: those another
// one divides are dropped, equal ones kept once; the rest by ascending total
// degree, ties in ascending lexicographic order of the exponent vectors.  The
// zero vector alone stays for the unit ideal.
void minimise_monomials(std::vector<ExponentVector>& monomials);

// The ideal of the monomials `gens` over vars in the given order, as a
// reduced basis prints it: monic, the greatest monomial under lex first.
// The deadline is polled as the generators are made.
Ideal monomial_ideal(std::vector<ExponentVector> gens, const std::vector<std::string>& vars,
                     MonomialOrderKind order);

// The numerator N(t) of the Hilbert series N(t)/(1-t)^n of R/M, M the monomial
// ideal of the exponent vectors (n entries each), sparse (no terms for the
// unit ideal, the single term 1 for the zero ideal).  Bigatti's pivot
// recursion (Bigatti, "Computation of Hilbert-Poincare series", J. Pure Appl.
// Algebra 119 (1997)): N(M) = N(M + (x^e)) + t^e·N(M : x^e) for the variable x
// shared by most generators and e the median of its exponents among them,
// down to ideals of pairwise coprime generators, whose numerator is the
// product of (1 - t^deg).  No subsets are enumerated; the deadline is polled
// and every merge of two numerators weighed against the memory budget
// (Error 300, 304).
SparseNumerator hilbert_numerator_sparse(std::vector<std::vector<uint32_t>> monomials, std::size_t n);

// The same numerator as a dense coefficient list, ascending powers of t,
// trailing zeros removed ([0] for the unit ideal, [1] for the zero ideal).
// The list is weighed against the memory budget first (Error 300): its
// length is the degree of N, about the largest generator degree.
std::vector<mpz_class> hilbert_numerator(std::vector<std::vector<uint32_t>> monomials, std::size_t n);

// The sparse numerator N(t) of the Hilbert series N(t)/(1-t)^nvars of R/I, R
// in nvars variables (at least the number of I's variables, else Error 100),
// read off the leading monomials of I's reduced degrevlex basis; exact.
// Engine errors propagate.
SparseNumerator hilbert_numerator_of_ideal(const Ideal& I, std::size_t nvars);

struct RationalHilbertSeries {
    // the nonzero coefficients of the numerator: (power of t, coefficient),
    // ascending powers; empty for the unit ideal
    std::vector<std::pair<uint64_t, int64_t>> numerator;
    uint64_t denominator_exponent = 0;  // n
};

// The Hilbert series of R/I in nvars variables (at least the number of I's
// variables, else Error 100), I given by any generators: the reduced basis in
// degrevlex is taken first.  Error 300 when a coefficient passes 64 bits.
RationalHilbertSeries hilbert_series_rational(const Ideal& I, std::size_t nvars);

// The values of the Hilbert function of R/I for the degrees 0 to max_degree
// (exact counts of standard monomials), as hilbert_series_rational reads I.
// Error 300 when a value passes 64 bits.
std::vector<uint64_t> hilbert_series_coefficients(const Ideal& I, std::size_t nvars, uint64_t max_degree);

// Dimension and degree from the numerator: N(t) = (1-t)^(n-d) Q(t) with
// Q(1) != 0; d is the Krull dimension, Q(1) the degree (multiplicity).  The
// unit ideal has dimension -1 and degree 0.
struct HilbertInvariants {
    long dimension = -1;
    mpz_class degree = 0;
};
// Read off the sparse numerator without expanding it: (1-t)^r divides N
// exactly when the r-th derivatives N^(j)(1)/j! = sum_k c_k binom(k, j) vanish
// for j < r, and then Q(1) = (-1)^r sum_k c_k binom(k, r).
HilbertInvariants hilbert_invariants(const SparseNumerator& numerator, std::size_t n);
HilbertInvariants hilbert_invariants(const std::vector<mpz_class>& numerator, std::size_t n);

// The degree of R/I (Error 300 past 64 bits).
uint64_t ideal_degree(const Ideal& I, std::size_t nvars);

}  // namespace tovalix
