// Singular points of plane curves, their resolution by blow-ups and the
// geometric genus.  A singular point is handled together with its Galois
// conjugates: one prime ideal of Q[x, y] stands for all of them, local
// parameters at every conjugate are g(y) and x - h(y) (a prime in shape
// position), and the chart x = h(y) + g(y)*s of the blow-up is again a plane
// over Q.  So irrational points are resolved exactly, without number fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "algebra/ideals/ideal_ring.h"
#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// A point blown up while resolving one singular point: its multiplicity on
// the strict transform and how many of its conjugates lie over that one
// singular point (the infinitely near points of a Galois orbit).
struct InfinitelyNearPoint {
    uint32_t multiplicity = 0;
    uint32_t count = 1;
};

// One Galois orbit of singular points of an affine plane curve.
struct SingularPointOrbit {
    Ideal prime;                         // the orbit's prime ideal, reduced basis (degrevlex)
    uint32_t degree = 1;                 // the number of conjugate points
    std::vector<Rational> point;         // the coordinates when degree is 1, else empty
    uint32_t multiplicity = 0;           // of each point
    uint64_t delta = 0;                  // the delta invariant of each point
    std::vector<InfinitelyNearPoint> resolution;  // the points blown up over one point, depth first
};

// f and its nonzero partial derivatives, in variable order: the ideal of the
// singular points of f = 0.
Ideal hypersurface_singular_ideal(const Poly<Rational>& f);

// Whether f and its nonzero partial derivatives generate the unit ideal (no
// singular point over the algebraic closure; a nonzero constant is smooth,
// the zero polynomial is not).
bool is_smooth_hypersurface(const Poly<Rational>& f);

// The product of the irreducible factors that divide f more than once (their
// gcd with every partial derivative), nullopt when f is square-free; f is a
// nonzero polynomial.
std::optional<Poly<Rational>> hypersurface_repeated_factor(const Poly<Rational>& f);

// The singular points of the affine curve f = 0 (f in exactly two
// variables), every one, as orbits in the order of their primes, each
// resolved: multiplicity, delta and the multiplicities of its infinitely near
// points (Casas-Alvero, Singularities of Plane Curves, 3.11: delta is the sum
// of m(m - 1)/2 over them).  Error 100 "requires a plane curve (2
// variables)"; Error 200 "the curve has a multiple component" for a
// non-reduced f, whose singular locus is not finite; Error 200 for the zero
// polynomial.
std::vector<SingularPointOrbit> plane_curve_singular_orbits(const Poly<Rational>& f);

// The singular points with rational coordinates (both in f's variable order),
// every one, each once; f = f_x = f_y = 0 at each.  Errors as above.
std::vector<std::vector<Rational>> plane_curve_singular_points(const Poly<Rational>& f);

// The blow-ups that resolve the singularity of f = 0 at the rational point
// (a, b): the multiplicity of every point blown up, depth first over the
// infinitely near points (each conjugate listed).  Empty when (a, b) is a
// smooth point of the curve; Error 200 "the point (a, b) is not on the curve" when
// f(a, b) != 0, and the errors of plane_curve_singular_orbits.
std::vector<uint32_t> blow_up_multiplicities(const Poly<Rational>& f, const Rational& a, const Rational& b);

// The geometric genus of the projective closure of f = 0: the arithmetic
// genus (d - 1)(d - 2)/2 minus the delta invariants of every singular point,
// the points at infinity and the irrational ones included (Hartshorne,
// Algebraic Geometry, IV Ex. 1.8).  For a reducible curve this is
// sum(g_i) - (r - 1), as other systems report it (three lines give -2).  A
// curve of degree 1 has genus 0.  Errors as plane_curve_singular_orbits, and
// Error 200 for a constant.
int64_t plane_curve_genus(const Poly<Rational>& f);

}  // namespace tovalix
