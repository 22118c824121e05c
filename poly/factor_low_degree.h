// Factorisation of polynomials of degree 2 and 3 over the rationals without modular methods:
// the quadratic formula, one rational root of a cubic, and the candidates of the rational root test.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// Largest integer whose divisors are listed by trial division (about 10^6
// divisions); positive_divisors refuses larger ones with Error 300.
const mpz_class& divisor_search_limit();
// Largest number of numerator/denominator pairs rational_root_candidates forms.
constexpr std::size_t kRationalRootCandidatePairLimit = 20000;

// f of degree 2 in its first variable: [x - r1, x - r2] for rational roots r1, r2,
// with both factors times sqrt(a) when the leading coefficient a is a positive
// rational square, otherwise a appended as a third entry when a != 1; {f}
// when the roots are not rational. The product of the list is f.
std::vector<Poly<Rational>> factor_quadratic(const Poly<Rational>& f);

// f of degree 3: [l*(x - r), factors of the quadratic cofactor...] for the
// first rational root r (l the leading coefficient), {f} when there is none,
// which proves f irreducible over the rationals. The product of the list is f.
// Error 300 when the candidate list would exceed the limits above.
std::vector<Poly<Rational>> factor_cubic(const Poly<Rational>& f);

// The distinct candidates p/q of the rational root test, ascending, for the
// integer multiple of f with coprime coefficients (so denominators of f's
// coefficients are accounted for); [0] when the constant term is 0, empty for
// a constant. Error 300 when a divisor list or the candidate count passes its limit.
std::vector<Rational> rational_root_candidates(const Poly<Rational>& f);

// The positive divisors of n ascending; empty for n <= 0. Error 300 when n
// passes divisor_search_limit().
std::vector<mpz_class> positive_divisors(const mpz_class& n);

// x - r over the variable names of `like` (x the first).
Poly<Rational> linear_factor(const Rational& r, const Poly<Rational>& like);

// The monomial with the single exponent e.
Monomial single_exponent_monomial(uint32_t e);

}  // namespace tovalix
