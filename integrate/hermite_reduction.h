// Hermite reduction of a proper rational function: a rational part and a remainder over a square-free denominator.
#pragma once

#include <optional>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// R/den = (P/Pd)' + a/d with d square-free: the rational part P/Pd (not
// reduced to lowest terms) and the fraction a/d whose integral is logarithmic.
struct RationalIntegrationState {
    Poly<Rational> rational_numerator;    // P
    Poly<Rational> rational_denominator;  // Pd
    Poly<Rational> log_numerator;         // a
    Poly<Rational> log_denominator;       // d
};

// Passes of the reduction before it gives up (one pass suffices in exact
// arithmetic; the budget only guarantees an end).
inline constexpr int kHermitePassBudget = 30;

// The reduction of R/den, R and den in one variable, deg R < deg den, den
// not constant. Each pass takes g = gcd(D, D'); a constant g ends it; else
// A/D = (-B/g)' + H/(D/g) with deg B < deg g (found by Mack's linear form of
// Hermite's method: extended Euclid against the square-free layers of g, see
// Bronstein, Symbolic Integration I, 2.2) and D becomes D/g. A zero R gives
// {0, 1, R, den}. No result when a step cannot be completed (an Error of its
// exact divisions is caught) or the pass budget runs out; Errors of the gcds,
// derivatives and products outside a step pass to the caller.
std::optional<RationalIntegrationState> hermite_reduce(const Poly<Rational>& R, const Poly<Rational>& den);

// True when every term of p has all exponents 0 (the zero polynomial too).
bool is_constant_polynomial(const Poly<Rational>& p);

// The coefficient of the k-th power of p's first variable (0 when absent).
Rational coefficient_at_degree(const Poly<Rational>& p, unsigned k);

// a / b when b divides a; Error 503 "inexact polynomial division" otherwise.
Poly<Rational> exact_quotient(const Poly<Rational>& a, const Poly<Rational>& b);

}  // namespace tovalix
