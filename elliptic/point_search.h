// Rational points of small height on curves with integer coefficients: every
// rational point is (k/i^2, Y/i^3) with integers k, Y and i >= 1, gcd(k, i) = 1,
// so a box in k and i holds every point up to a naive height.
#pragma once

#include <cstdint>
#include <vector>

#include <gmpxx.h>

#include "elliptic/elliptic_curve.h"

namespace tovalix {

// The points with abscissa k/i^2 (i >= 1): none, one (a point with
// 2y + a1 x + a3 = 0) or two (P and -P, the larger ordinate first). Error 100
// for i < 1 or a curve whose coefficients are not all integers.
std::vector<CurvePoint> points_at_abscissa(const WeierstrassCurve& e, const mpz_class& k, const mpz_class& i);

// The points of infinite order with abscissa k/i^2, |k| <= bound, 1 <= i <= bound,
// gcd(k, i) = 1: one of each pair P, -P, in ascending order of the naive
// height log max(|k|, i^2), then of the abscissa. Torsion points (order at
// most 12 by Mazur, decided exactly) are left out. Error 100 for a curve
// whose coefficients are not all integers or a bound above 10000; Error 200
// for a singular curve.
std::vector<CurvePoint> search_points_of_infinite_order(const WeierstrassCurve& e, std::uint64_t bound);

// log max(|num x|, den x); 0 for O.
double elliptic_naive_height(const CurvePoint& p);

}  // namespace tovalix
