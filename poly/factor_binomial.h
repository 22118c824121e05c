// Factorisation of binomials: a x^n + b read from its two terms where they decide it,
// and binomials in several variables through one univariate binomial.
#pragma once

#include <optional>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// The real k-th root of c (k >= 1) when it is rational: of the same sign as
// c (for even k the other real root is its negative); nothing for c < 0 and
// k even, or when no rational root exists. Its size is bounded by c's, so
// any k costs at most one integer root of c's numerator and denominator
// (none at all when k reaches their bit lengths). Error 100 for k = 0.
std::optional<Rational> real_rational_root(const Rational& c, uint64_t k);

// For f = a x^n + b in one variable (n >= 1, a > 0, b != 0, integer
// coefficients without a common factor): its irreducible factors over Q when
// the two terms decide them, each primitive with a positive leading
// coefficient, in no particular order. For x^n - 1 the cyclotomic polynomials
// Φd(x) with d | n, for x^n + 1 those with d | 2n that do not divide n
// (x^n + 1 = (x^2n - 1)/(x^n - 1)), each built sparse as
// Φ_rad(d)(x^(d/rad(d))): x^(10^8) - 1 has 81 factors of at most five terms.
// Otherwise, by Capelli's criterion, x^n - c with c = -b/a is irreducible
// when c is no p-th power in Q for any prime p | n, and not -4 times a fourth
// power where 4 | n: then {f}. Where c is the square of a rational and n is
// even, the factors of the two binomials x^(n/2) ∓ √c, when both are read
// from their terms. nullopt for any other binomial (its factors are not read
// from its terms). Error 300 when the cyclotomic factors' terms (at most
// φ(rad(d)) + 1 for Φd, weighed before any is built) do not fit the memory
// budget, Error 304 past the deadline.
std::optional<std::vector<Poly<Rational>>> factor_binomial_by_terms(const Poly<Rational>& f);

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
