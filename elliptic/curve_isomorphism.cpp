// Changes of Weierstrass coordinates and the isomorphism test over Q.
#include "elliptic/curve_isomorphism.h"

#include <gmpxx.h>

#include "base/error.h"

namespace tovalix {

namespace {

// The positive rational k-th root of q > 0, when there is one.
std::optional<Rational> positive_rational_root(const Rational& q, int k) {
    if (q.sign() <= 0) return std::nullopt;
    mpz_class num, den;
    if (!exact_kth_root(q.numerator(), k, num) || !exact_kth_root(q.denominator(), k, den)) return std::nullopt;
    return Rational(num, den);
}

// The scale u > 0 with c4' = c4/u^4 and c6' = c6/u^6, when there is one.
std::optional<Rational> isomorphism_scale(const Rational& c4, const Rational& c6, const Rational& c4p,
                                          const Rational& c6p) {
    if (c4.is_zero() != c4p.is_zero() || c6.is_zero() != c6p.is_zero()) return std::nullopt;
    // j = 0: only u^6 is constrained; j = 1728: only u^4.
    if (c4.is_zero()) return positive_rational_root(c6 / c6p, 6);
    if (c6.is_zero()) return positive_rational_root(c4 / c4p, 4);
    // u^2 = u^6 / u^4, then both weights must agree with it.
    const std::optional<Rational> u = positive_rational_root((c6 / c6p) / (c4 / c4p), 2);
    if (!u) return std::nullopt;
    const Rational u2 = *u * *u;
    if (u2 * u2 != c4 / c4p || u2 * u2 * u2 != c6 / c6p) return std::nullopt;
    return u;
}

bool same_curve(const WeierstrassCurve& a, const WeierstrassCurve& b) {
    return a.a1 == b.a1 && a.a2 == b.a2 && a.a3 == b.a3 && a.a4 == b.a4 && a.a6 == b.a6;
}

}  // namespace

WeierstrassCurve change_coordinates(const WeierstrassCurve& e, const CurveIsomorphism& w) {
    if (w.u.is_zero()) throw Error(ErrorCode::kInvalidArgument, "a change of coordinates needs u != 0");
    const Rational &u = w.u, &r = w.r, &s = w.s, &t = w.t;
    const Rational u2 = u * u, u3 = u2 * u, u4 = u2 * u2, u6 = u3 * u3;
    WeierstrassCurve out;
    out.a1 = (e.a1 + Rational(2) * s) / u;
    out.a2 = (e.a2 - s * e.a1 + Rational(3) * r - s * s) / u2;
    out.a3 = (e.a3 + r * e.a1 + Rational(2) * t) / u3;
    out.a4 = (e.a4 - s * e.a3 + Rational(2) * r * e.a2 - (t + r * s) * e.a1 + Rational(3) * r * r -
              Rational(2) * s * t) /
             u4;
    out.a6 = (e.a6 + r * e.a4 + r * r * e.a2 + r * r * r - t * e.a3 - t * t - r * t * e.a1) / u6;
    return out;
}

CurvePoint map_point_forward(const CurveIsomorphism& w, const CurvePoint& p) {
    if (p.infinity) return p;
    const Rational u2 = w.u * w.u;
    const Rational dx = p.x - w.r;
    return CurvePoint::at(dx / u2, (p.y - w.s * dx - w.t) / (u2 * w.u));
}

CurvePoint map_point_back(const CurveIsomorphism& w, const CurvePoint& p) {
    if (p.infinity) return p;
    const Rational u2 = w.u * w.u;
    return CurvePoint::at(u2 * p.x + w.r, u2 * w.u * p.y + w.s * u2 * p.x + w.t);
}

std::optional<CurveIsomorphism> curve_isomorphism_over_q(const WeierstrassCurve& e1, const WeierstrassCurve& e2) {
    require_nonsingular_curve(e1, "isomorphism test");
    require_nonsingular_curve(e2, "isomorphism test");
    const std::optional<Rational> scale =
        isomorphism_scale(weierstrass_c4(e1), weierstrass_c6(e1), weierstrass_c4(e2), weierstrass_c6(e2));
    if (!scale) return std::nullopt;
    // With u fixed, a1', a2', a3' determine s, r, t in turn; the two signs of
    // u differ by the automorphism -1 and both are tried for the check.
    for (const Rational& u : {*scale, -*scale}) {
        CurveIsomorphism w;
        w.u = u;
        w.s = (u * e2.a1 - e1.a1) / Rational(2);
        w.r = (u * u * e2.a2 - e1.a2 + w.s * e1.a1 + w.s * w.s) / Rational(3);
        w.t = (u * u * u * e2.a3 - e1.a3 - w.r * e1.a1) / Rational(2);
        if (same_curve(change_coordinates(e1, w), e2)) return w;
    }
    return std::nullopt;
}

bool curves_isomorphic_over_q(const WeierstrassCurve& e1, const WeierstrassCurve& e2) {
    return curve_isomorphism_over_q(e1, e2).has_value();
}

}  // namespace tovalix
