// The Hilbert series of R/I in rational form N(t)/(1-t)^n with N a polynomial
// in "t", and what it determines: the Hilbert polynomial in "d", the
// multiplicity (degree) and single values of the Hilbert function.  R is
// Q[x_1, ..., x_n] over the variables of I's generators (joined by name),
// each of degree 1; the series is that of I's ideal of leading forms under
// degrevlex, which for homogeneous I is the series of R/I itself.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "algebra/ideals/ideal_ring.h"

namespace tovalix {

struct HilbertSeriesResult {
    Poly<Rational> numerator;            // N(t) over ("t"), integer coefficients
    uint32_t denominator_power = 0;      // n
};

// The series of R/I: exact numerator (the pivot recursion of hilbert.h, no
// cap on the number of leading monomials).  An empty list is the zero ideal
// of the ring with no variables: 1/(1-t)^0.  The unit ideal has numerator 0.
// Engine errors propagate: a failed basis is never read as the zero ideal.
HilbertSeriesResult hilbert_series(const Ideal& generators);

// "<numerator> / (1-t)^n", the numerator alone when n is 0.
std::string hilbert_series_to_string(const HilbertSeriesResult& series);

// The series whose numerator is sum_i (-1)^i sum_{e in lists[i]} t^e over
// (1-t)^power: the alternating sum of the shifts of a graded free resolution
// (list i the degrees of F_i) or of the lcm degrees of an inclusion-exclusion.
HilbertSeriesResult make_hilbert_series(const std::vector<std::vector<uint32_t>>& degree_lists, uint32_t power);

// The multiplicity Q(1), N(t) = (1-t)^r Q(t) with Q(1) != 0: the degree of
// the projective variety (of R/I when I is m-primary: its length).  0 for the
// unit ideal.
mpz_class ideal_multiplicity(const Ideal& generators);

// The polynomial P in "d" with P(a) = dim_Q (R/I)_a for all large a, exact
// rational coefficients (zero for the unit ideal and for ideals whose
// quotient has finite length).
Poly<Rational> hilbert_polynomial(const Ideal& generators);

// dim_Q (R/I)_a, exact.
mpz_class hilbert_function(const Ideal& generators, uint64_t degree);

// The same three read off a series already computed.
mpz_class hilbert_series_multiplicity(const HilbertSeriesResult& series);
Poly<Rational> hilbert_series_polynomial(const HilbertSeriesResult& series);
mpz_class hilbert_series_value(const HilbertSeriesResult& series, uint64_t degree);

}  // namespace tovalix
