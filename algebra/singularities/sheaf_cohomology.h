// Dimensions of sheaf cohomology on projective space by closed formulas:
// line bundles O(d) on P^n, the structure sheaf of a plane curve and of a
// hypersurface (Hartshorne, Algebraic Geometry, III.5.1 and the sequence
// 0 -> O(-d) -> O -> O_X -> 0).  Exact integers: no count wraps.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// The largest n that line_bundle_cohomology takes: the answer lists n + 1
// numbers, and one of them may have about n * log2|d| bits.
inline constexpr uint64_t kMaxProjectiveDimension = 100000;

// h^i(P^n, O(d)) for i = 0..n: binom(n + d, n) at i = 0 for d >= 0,
// binom(-d - 1, n) at i = n for d <= -n - 1, 0 elsewhere.  Error 100 when n
// exceeds kMaxProjectiveDimension.
std::vector<mpz_class> line_bundle_cohomology(uint64_t n, const mpz_class& d);

// [h^0, h^1] of the structure sheaf O_C(t) twisted by O(t), C the plane
// curve of degree d >= 1 given by f: the projective closure of f = 0 when f
// has two variables (affine coordinates), the curve f = 0 of P^2 when f is a
// form in three (homogeneous coordinates).  From 0 -> O(t - d) -> O(t) ->
// O_C(t) -> 0 on P^2: h^0 = h^0(O(t)) - h^0(O(t - d)), h^1 = h^2(O(t - d)) -
// h^2(O(t)); a plane curve is connected, reduced or not, so h^0 = 1 at t = 0,
// and Riemann-Roch h^0 - h^1 = d*t + 1 - (d - 1)(d - 2)/2 holds for every t.
// Error 100 for another number of variables, Error 200 for a constant or a
// polynomial in three variables that is not homogeneous.
std::vector<mpz_class> curve_cohomology_twisted(const Poly<Rational>& f, const mpz_class& t);

// The untwisted counts [1, (d - 1)(d - 2)/2] (the arithmetic genus), as
// curve_cohomology_twisted reads f.
std::vector<mpz_class> curve_cohomology(const Poly<Rational>& f);

// h^i(X, O_X), i = 0..n - 1, of the hypersurface X = V(f) of degree d in
// P^n, f a form in n + 1 >= 2 variables: [d] on P^1 (d points), else 1 at
// i = 0, binom(d - 1, n) at i = n - 1 and 0 between.  Error 100 for fewer
// than two variables, Error 200 for a constant or a polynomial that is not
// homogeneous (it defines no hypersurface of P^n).
std::vector<mpz_class> hypersurface_cohomology(const Poly<Rational>& f);

// h^(a-1)(P^(a-1), O(-b)) = binom(b - 1, a - 1) for 1 <= a <= b, else 0: the
// top cohomology of a hypersurface of degree b in a homogeneous variables.
// Error 100 when a - 1 exceeds kMaxProjectiveDimension.
mpz_class top_cohomology_count(uint64_t a, uint64_t b);

}  // namespace tovalix
