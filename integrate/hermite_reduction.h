// Hermite reduction of a proper rational function: a rational part and a remainder over a square-free denominator.
#pragma once

#include <optional>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// One term B/V^j of the rational part: deg B < deg V, V square-free.
struct HermiteTerm {
    Poly<Rational> numerator;  // B
    Poly<Rational> base;       // V
    unsigned power = 1;        // j
};

// R/den = (P/Pd)' + a/d with d square-free: the rational part P/Pd, also as
// its terms B/V^j over the square-free factors of den (the form in which it
// is printed: den's factors stay factored), and the fraction a/d whose
// integral is logarithmic.
struct RationalIntegrationState {
    Poly<Rational> rational_numerator;    // P
    Poly<Rational> rational_denominator;  // Pd, the product of the V^(i-1)
    Poly<Rational> log_numerator;         // a
    Poly<Rational> log_denominator;       // d
    std::vector<HermiteTerm> rational_terms;
};

// Reduction steps (one per unit of multiplicity above 1) before the reduction
// gives up: a bound on the work for denominators with huge multiplicities.
inline constexpr unsigned kHermiteStepBudget = 10000;

// The reduction of R/den, R and den in one variable, deg R < deg den, den
// not constant, in Hermite's quadratic form (Bronstein, Symbolic Integration
// I, 2.2): over the square-free factorization den = U·V^i, each step solves
// B·U·V' + C·V = −A/j by extended Euclid (deg B < deg V) and takes
// A/(U·V^(j+1)) = (B/V^j)' + (−j·C − U·B')/(U·V^j), for j = i − 1 down to 1.
// A zero R gives {0, 1, R, den}. No result when a step cannot be completed
// (an Error of its exact divisions is caught) or the step budget runs out;
// Errors of the factorization pass to the caller.
std::optional<RationalIntegrationState> hermite_reduce(const Poly<Rational>& R, const Poly<Rational>& den);

// True when every term of p has all exponents 0 (the zero polynomial too).
bool is_constant_polynomial(const Poly<Rational>& p);

// The coefficient of the k-th power of p's first variable (0 when absent).
Rational coefficient_at_degree(const Poly<Rational>& p, unsigned k);

// a / b when b divides a; Error 503 "inexact polynomial division" otherwise.
Poly<Rational> exact_quotient(const Poly<Rational>& a, const Poly<Rational>& b);

}  // namespace tovalix
