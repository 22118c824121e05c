// The real period of an elliptic curve over Q, by the arithmetic-geometric mean in MPFR.
#pragma once

#include <cstddef>
#include <vector>

#include "base/bigfloat.h"
#include "elliptic/elliptic_curve.h"

namespace tovalix {

// ω1 = ∫ dx/(2y + a1 x + a3) over the connected component of the identity of
// E(R), taken twice (the least positive real period of the lattice of the
// model's invariant differential): for y^2 = x^3 + a x + b this is the integral
// of dx/sqrt(x^3 + a x + b) from the largest real root to infinity. With roots
// e1 < e2 < e3 (Δ > 0) ω1 = π/AGM(sqrt(e3 - e1), sqrt(e3 - e2)); with one real
// root e1 (Δ < 0) ω1 = 2π/AGM(2 sqrt(β), sqrt(2β + 3 e1)), β = sqrt(3 e1^2 + a)
// (Cremona, Algorithms for Modular Elliptic Curves, 3.7). Other models through
// the short model y^2 = x^3 - 27 c4 x - 54 c6, whose ω1 is a sixth of theirs.
// `precision` bits (0: 256). Error 200 for a singular curve.
BigFloat elliptic_real_period(const WeierstrassCurve& e, std::size_t precision);

// The real roots of x^3 + a x + b (Δ != 0), increasing, at `precision` bits:
// one or three.
std::vector<BigFloat> depressed_cubic_real_roots(const Rational& a, const Rational& b, std::size_t precision);

// The number of connected components of E(R): 2 when Δ > 0, else 1.
int real_component_count(const WeierstrassCurve& e);

}  // namespace tovalix
