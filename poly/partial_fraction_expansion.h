// Complete partial-fraction expansion of a quotient of polynomials in one variable over the rationals.
#pragma once

#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// numerator / factor^power with deg numerator < deg factor; factor irreducible,
// primitive, with positive leading coefficient.
struct SimpleFraction {
    Poly<Rational> numerator;
    Poly<Rational> factor;
    int power = 1;
};

// N/D = polynomial_part + sum numerator_i / factor_i^power_i.
struct PartialFractionExpansion {
    Poly<Rational> polynomial_part;
    std::vector<SimpleFraction> fractions;
};

// The expansion over the irreducible factors of D (univariate, in the first
// variable): extended Euclid on the coprime prime-power factors, then the
// factor-adic expansion of each numerator; terms with a zero numerator are
// left out. A constant D gives the polynomial N/D alone. Error 201
// "partial_fractions: zero denominator" for D = 0; the factoriser's errors
// (several variables) pass through.
PartialFractionExpansion partial_fraction_expansion(const Poly<Rational>& N, const Poly<Rational>& D);

}  // namespace tovalix
