// The normalization (integral closure in the total ring of fractions) of
// Q[x]/I for a zero-dimensional I and for a hypersurface I = (f), by the
// criterion of Grauert and Remmert: with J a radical ideal that contains a
// non-zerodivisor d and cuts out at least the non-normal locus, the ring B is
// normal exactly when Hom_B(J, J) = B, and otherwise Hom_B(J, J) =
// (1/d)((d*J) : J) is a strictly larger ring inside the normalization.  The
// rings met on the way are presented by generators and relations (de Jong,
// An algorithm for computing the integral closure, 1998; Greuel and Pfister,
// A Singular Introduction to Commutative Algebra, 3.6).
#pragma once

#include <utility>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

struct NormalizationResult {
    // The normal ring as Q[variables]/(generators), a reduced basis: the
    // radical of a zero-dimensional ideal; for a hypersurface f itself when it
    // is normal, else the relations among the variables kept and one new
    // variable t1, t2, ... per fraction still needed (the empty list when the
    // normalization is a polynomial ring).  The variables are those of the
    // first generator, or of the relations (Poly::variables).
    std::vector<Poly<Rational>> generators;
    // The fractions (numerator, denominator) over the input's variables that
    // generate the normalization as an algebra over Q[x]/(f): the values of
    // the new variables of the presentation, in the order found (a fraction
    // that later ones express is left out: y/x^2 alone for y^2 = x^5).  Each
    // is integral over the ring and none lies in it.  Empty when the ring is
    // normal.
    std::vector<std::pair<Poly<Rational>, Poly<Rational>>> fractions;
    // Names of the variables of the presentation (`generators`), the input's
    // kept ones first, with the value of each as a fraction over the input's
    // variables: x_i is x_i/1, t_k one of the fractions.
    std::vector<std::string> variables;
    std::vector<std::pair<Poly<Rational>, Poly<Rational>>> values;
};

// The normalization of Q[x]/I, I given by generators over one variable list
// (joined by name).  An empty list or only zeros is the polynomial ring
// (normal).  A zero-dimensional I gives its radical (the reduced ring, a
// product of fields, is normal); a single non-constant f in any number of
// variables is handled by the Grauert-Remmert criterion, which also proves
// the result normal.  Errors: 200 "the ring is not reduced: the factor g of
// f is repeated" for a hypersurface with a multiple factor; 400
// "normalization: only zero-dimensional ideals and hypersurfaces are
// supported" for other ideals; 300 when kMaxNormalizationSteps rings do not
// reach the normalization; the errors of the ideal operations underneath.
NormalizationResult normalization(const std::vector<Poly<Rational>>& ideal);

// The rings built before a hypersurface is refused: each step enlarges the
// ring inside the normalization, which is finite over it, so every step
// counts down the length of a finite module (for a curve, the delta
// invariants).
inline constexpr std::size_t kMaxNormalizationSteps = 64;

}  // namespace tovalix
