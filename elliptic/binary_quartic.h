// Integral binary quartics g(x, z) = c4 x^4 + c3 x^3 z + c2 x^2 z^2 + c1 x z^3 + c0 z^4
// as the 2-coverings y^2 = g(x, z) of an elliptic curve: their invariants, real
// and rational roots, equivalence, the enumeration of the reduced ones with
// given invariants, and the map of their rational points to the curve.
#pragma once

#include <gmpxx.h>

#include <array>
#include <functional>
#include <optional>

#include "elliptic/elliptic_curve.h"

namespace tovalix {

// y^2 = g(x) = c[4] x^4 + c[3] x^3 + c[2] x^2 + c[1] x + c[0], integral coefficients.
using IntegerQuartic = std::array<mpz_class, 5>;

// With a = c4, ..., e = c0: I = 12ae - 3bd + c^2 and
// J = 72ace + 9bcd - 27ad^2 - 27b^2e - 2c^3. The covering y^2 = g maps to
// Y^2 = X^3 - 27 I X - 27 J.
mpz_class quartic_invariant_i(const IntegerQuartic& g);
mpz_class quartic_invariant_j(const IntegerQuartic& g);

// g(x, z) exactly.
mpz_class quartic_form_value(const IntegerQuartic& g, const mpz_class& x, const mpz_class& z);

// The number of distinct real roots (Sturm), exact.
int quartic_real_root_count(const IntegerQuartic& g);

// Whether g has a rational root, decided exactly by factoring over Q.
bool quartic_has_rational_root(const IntegerQuartic& g);

// Whether y^2 = g1 and y^2 = g2, of the same invariants I and J, are the same
// 2-covering: g2 is g1 under an element of GL2(Q) and a scaling that keep
// I and J. Decided by a rational root of a quartic resolvent in the
// seminvariants of g1 and g2 (Cremona, Algorithms for Modular Elliptic Curves,
// 3.6), exactly.
bool quartics_equivalent(const IntegerQuartic& g1, const IntegerQuartic& g2, const mpz_class& I, const mpz_class& J);

// Calls `found` with every reduced integral quartic of invariants I and J
// (leading coefficient nonzero, |c3| <= 2 |c4|) in the bounds of reduction
// theory (Cremona, 3.5). Every class of 2-coverings with these invariants
// that has an integral representative has one among them; the same class
// can come several times. The numeric bounds are widened so that rounding
// never drops a quartic. Error 300 when the search would pass its budget or
// I, J are beyond double range; Error 100 when 4 I^3 = J^2.
void enumerate_quartics(const mpz_class& I, const mpz_class& J, const std::function<void(const IntegerQuartic&)>& found);

// The point of Y^2 = X^3 - 27 I X - 27 J below the point (x : y : z) of
// y^2 = g(x, z) (y != 0), by the covariant syzygy
// 27 g6^2 = g4^3 - 48 I g^2 g4 - 64 J g^3: X = 3 g4 / (4 y^2).
// Empty when the point is not on the covering.
std::optional<CurvePoint> quartic_point_on_jacobian(const IntegerQuartic& g, const mpz_class& x, const mpz_class& z);

// A rational point of y^2 = g(x, z) with coprime |x|, z <= bound, z >= 0,
// y != 0, the one of least max(|x|, z) first; empty when there is none.
std::optional<std::array<mpz_class, 2>> quartic_small_point(const IntegerQuartic& g, long bound);

}  // namespace tovalix
