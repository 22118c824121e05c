// The isomorphism test of curves over Q from c4 and c6.
#include "elliptic/curve_isomorphism.h"

#include <gmpxx.h>

#include "base/rational.h"

namespace tovalix {

namespace {

// Whether q is the k-th power of a rational (q > 0 required).
bool is_rational_power(const Rational& q, int k) {
    if (q.sign() <= 0) return false;
    mpz_class root;
    return exact_kth_root(q.numerator(), k, root) && exact_kth_root(q.denominator(), k, root);
}

}  // namespace

bool curves_isomorphic_over_q(const WeierstrassCurve& e1, const WeierstrassCurve& e2) {
    require_nonsingular_curve(e1, "isomorphism test");
    require_nonsingular_curve(e2, "isomorphism test");
    const Rational c4 = weierstrass_c4(e1), c6 = weierstrass_c6(e1);
    const Rational c4p = weierstrass_c4(e2), c6p = weierstrass_c6(e2);
    if (c4.is_zero() != c4p.is_zero() || c6.is_zero() != c6p.is_zero()) return false;
    // j = 0: only u^6 = c6/c6' is constrained; j = 1728: only u^4 = c4/c4'.
    if (c4.is_zero()) return is_rational_power(c6 / c6p, 6);
    if (c6.is_zero()) return is_rational_power(c4 / c4p, 4);
    // Otherwise u^2 = (c6/c6') / (c4/c4') must be a square whose square and
    // cube are the two ratios.
    const Rational r4 = c4 / c4p, r6 = c6 / c6p;
    const Rational u2 = r6 / r4;
    return is_rational_power(u2, 2) && u2 * u2 == r4 && u2 * u2 * u2 == r6;
}

}  // namespace tovalix
