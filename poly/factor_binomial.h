// Factorisation of binomials: x^n - 1 and x^n + 1 by their cyclotomic factors,
// and binomials in several variables through one univariate binomial.
#pragma once

#include <vector>

#include "base/rational.h"
#include "poly/factor_zassenhaus.h"
#include "poly/poly.h"

namespace tovalix {

// For f = x^n - 1 or x^n + 1 (dense, n >= 1): the irreducible factors over Z,
// the cyclotomic polynomials Φd for d | n, respectively for the d | 2n that do
// not divide n (x^n + 1 = (x^2n - 1)/(x^n - 1)), by increasing d; false, out
// untouched, for any other f. Error 300 from the cyclotomic polynomials when a
// factor would not fit the memory budget.
bool factor_cyclotomic_binomial(const IntCoeffs& f, std::vector<IntCoeffs>& out);

// For f = c1 X^a + c2 X^b with exactly two terms, in any number of variables,
// and no variable dividing both terms: the irreducible factors over Q, each a
// primitive integer polynomial over f's variables, their product f up to a
// constant. With g the gcd of the exponents in a and b, u = X^(a/g) and
// v = X^(b/g), f = c1 u^g + c2 v^g, and every irreducible factor q(t) of
// c1 t^g + c2 gives the factor v^deg q * q(u/v) of f. That factor is
// irreducible: a/g - b/g is a primitive exponent vector, so a unimodular
// change of the Laurent variables makes u/v a single variable, in which q
// stays irreducible, and the factor has no monomial divisor (its terms for
// u^deg q and v^deg q share no variable). So the work is that of one
// univariate binomial of degree g, never of a univariate image of f's degree.
// Error 100 for f of another shape.
std::vector<Poly<Rational>> factor_sparse_binomial(const Poly<Rational>& f);

}  // namespace tovalix
