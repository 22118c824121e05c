// Splitting polynomials of total degree 2 in several variables into two linear
// factors over the rationals: the search over the divisors of the coefficients
// for two variables, and the quadratic form of the homogenised polynomial,
// which decides the question for any number of variables.
#pragma once

#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// [0] for q = 0; otherwise d/den(q) and -d/den(q) for every positive divisor d
// of |num(q)| in ascending order. Error 300 when |num(q)| is too large to
// list its divisors (poly/factor_low_degree.h).
std::vector<Rational> rational_divisor_candidates(const Rational& q);

// The coefficients of a polynomial of total degree 2 in x, y: pab that of x^a y^b.
struct BivariateQuadraticCoefficients {
    Rational p20, p11, p02, p10, p01, p00;
};

// The linear forms a1 x + b1 y + c1 and a2 x + b2 y + c2 of one candidate split.
struct LinearFactorPair {
    Rational a1, b1, c1, a2, b2, c2;
};

// [lc(f) * L1 / lc(L1), L2 / lc(L2)] when the candidate's product is f (its
// six coefficient equations hold and L1 * L2 == f, f over two variables);
// the empty list otherwise.
std::vector<Poly<Rational>> match_linear_factor_pair(const BivariateQuadraticCoefficients& P,
                                                     const Poly<Rational>& f, const LinearFactorPair& c);

// Two linear factors of f (two variables, total degree 2) whose product is f,
// found among products whose x-coefficients run over the rational divisor
// candidates of the coefficient of x^2 (then y's and the constant's); [f] when
// the search finds none, which does not prove f irreducible (it misses
// (2x + y)(x + 2y)/2, and every f without x^2). Gives up with [f] when a
// coefficient is too large to list its divisors.
std::vector<Poly<Rational>> factor_bivariate_quadratic(const Poly<Rational>& f);

// f of total degree 2 in any number of variables, written as the symmetric
// matrix of its homogenisation, diagonalised by congruence into d_i L_i^2 with
// linear forms L_i: [L, f / L] when at most two squares remain and d1 L1^2 +
// d2 L2^2 is a difference of two rational squares (L = L1 - s L2, s^2 =
// -d2/d1), confirmed by exact division; [f] otherwise, and then f is
// irreducible over Q (three or more squares, or a binary form that is not
// isotropic over Q). Any other total degree gives [f].
std::vector<Poly<Rational>> factor_quadratic_form(const Poly<Rational>& f);

}  // namespace tovalix
