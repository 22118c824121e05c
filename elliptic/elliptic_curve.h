// Elliptic curves over Q in general Weierstrass form, their standard invariants and
// the chord-tangent group law on rational points, all in exact rational arithmetic.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/rational.h"

namespace tovalix {

// y^2 + a1 x y + a3 y = x^3 + a2 x^2 + a4 x + a6 over Q. Any five rationals,
// singular ones included; nothing is cached, every invariant is recomputed.
struct WeierstrassCurve {
    Rational a1, a2, a3, a4, a6;
};

// A rational point, or the point at infinity O (the default). A point does not
// know its curve: every operation takes the curve explicitly.
struct CurvePoint {
    bool infinity = true;
    Rational x, y;  // both 0 for O

    static CurvePoint at(Rational x, Rational y) { return CurvePoint{false, std::move(x), std::move(y)}; }
};

bool operator==(const CurvePoint& p, const CurvePoint& q);

// y^2 = x^3 + a x + b.
WeierstrassCurve short_weierstrass_curve(const Rational& a, const Rational& b);

// The standard invariants (Tate's formulary):
//   b2 = a1^2 + 4a2, b4 = a1 a3 + 2a4, b6 = a3^2 + 4a6,
//   b8 = a1^2 a6 + 4a2 a6 - a1 a3 a4 + a2 a3^2 - a4^2,
//   c4 = b2^2 - 24 b4, c6 = -b2^3 + 36 b2 b4 - 216 b6,
//   Δ = -b2^2 b8 - 8 b4^3 - 27 b6^2 + 9 b2 b4 b6,
// so that 1728 Δ = c4^3 - c6^2.
Rational weierstrass_b2(const WeierstrassCurve& e);
Rational weierstrass_b4(const WeierstrassCurve& e);
Rational weierstrass_b6(const WeierstrassCurve& e);
Rational weierstrass_b8(const WeierstrassCurve& e);
Rational weierstrass_c4(const WeierstrassCurve& e);
Rational weierstrass_c6(const WeierstrassCurve& e);
Rational weierstrass_discriminant(const WeierstrassCurve& e);

// j = c4^3 / Δ. Error 200 "singular curve: ..." when Δ = 0.
Rational elliptic_j_invariant(const WeierstrassCurve& e);

bool is_singular_curve(const WeierstrassCurve& e);
// a1 = a2 = a3 = 0 (a4 and a6 are not looked at).
bool is_short_weierstrass(const WeierstrassCurve& e);
// All five coefficients are integers.
bool is_integral_curve(const WeierstrassCurve& e);

// Error 200 "singular curve: ..." naming `what` when Δ = 0: the guard of every
// computation that needs an elliptic curve.
void require_nonsingular_curve(const WeierstrassCurve& e, const char* what);

// The curve as "[a1, a2, a3, a4, a6]", for messages and tests.
std::string curve_to_string(const WeierstrassCurve& e);
// The point as "(x, y)" or "O".
std::string point_to_string(const CurvePoint& p);

// O, or the curve equation holds exactly.
bool is_on_curve(const WeierstrassCurve& e, const CurvePoint& p);

// -O = O; -(x, y) = (x, -y - a1 x - a3).
CurvePoint elliptic_point_negate(const WeierstrassCurve& e, const CurvePoint& p);

// P + Q by the chord-tangent law of the general model. The points are assumed
// to lie on `e` (callers that take points from outside check is_on_curve).
CurvePoint elliptic_point_add(const WeierstrassCurve& e, const CurvePoint& p, const CurvePoint& q);
CurvePoint elliptic_point_subtract(const WeierstrassCurve& e, const CurvePoint& p, const CurvePoint& q);

// k·P for any integer k: 0·P = O and k·P = |k|·(-P) for k < 0, by binary
// doubling and adding.
CurvePoint elliptic_point_multiply(const WeierstrassCurve& e, const mpz_class& k, const CurvePoint& p);

// 1 for O; otherwise the least i with 2 <= i <= n and i·P = O, or 0 when there
// is none up to n. (By Mazur a rational torsion point has order at most 12.)
std::int64_t elliptic_point_order_bounded(const WeierstrassCurve& e, const CurvePoint& p, std::uint64_t n);

// v_p(n) for an integer n and a prime p; a large sentinel (2^28) for n = 0.
inline constexpr int kValuationOfZero = 1 << 28;
int integer_valuation(const mpz_class& n, const mpz_class& p);
// v_p(r) = v_p(numerator) - v_p(denominator); kValuationOfZero for 0.
int rational_valuation(const Rational& r, const mpz_class& p);

// True and root = v^(1/k) when v >= 0 is an exact k-th power (k >= 1); false
// otherwise (also for k < 1).
bool exact_kth_root(const mpz_class& v, int k, mpz_class& root);
// True and root = sqrt(v) when v >= 0 is a perfect square.
bool exact_sqrt(const mpz_class& v, mpz_class& root);
// The positive divisors of |n|, in increasing order; empty for n = 0. From the
// prime factorisation, so large n with large prime factors are fine; Error 300
// when |n| has more than a million divisors.
std::vector<mpz_class> divisor_list(const mpz_class& n);

}  // namespace tovalix
