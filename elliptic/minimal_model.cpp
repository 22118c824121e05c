// Changes of coordinates and global minimal models over Q.
#include "elliptic/minimal_model.h"

#include <map>
#include <optional>

#include "base/error.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {

WeierstrassCurve apply_isomorphism(const WeierstrassCurve& e, const CurveIsomorphism& iso) {
    const Rational &u = iso.u, &r = iso.r, &s = iso.s, &t = iso.t;
    if (u.is_zero()) throw Error(ErrorCode::kInvalidArgument, "change of coordinates with u = 0");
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

CurvePoint map_point(const CurveIsomorphism& iso, const CurvePoint& p) {
    if (p.infinity) return p;
    const Rational u2 = iso.u * iso.u;
    const Rational xr = p.x - iso.r;
    return CurvePoint::at(xr / u2, (p.y - iso.s * xr - iso.t) / (u2 * iso.u));
}

CurvePoint unmap_point(const CurveIsomorphism& iso, const CurvePoint& p) {
    if (p.infinity) return p;
    const Rational u2 = iso.u * iso.u;
    return CurvePoint::at(u2 * p.x + iso.r, u2 * iso.u * p.y + iso.s * u2 * p.x + iso.t);
}

namespace {

// First `a` (E -> E1), then `b` (E1 -> E2).
CurveIsomorphism compose_isomorphisms(const CurveIsomorphism& a, const CurveIsomorphism& b) {
    const Rational u1sq = a.u * a.u;
    return CurveIsomorphism{a.u * b.u, u1sq * b.r + a.r, a.u * b.s + a.s, u1sq * a.u * b.t + a.s * u1sq * b.r + a.t};
}

bool divide_exactly(const mpz_class& n, long d, mpz_class& q) {
    if (!mpz_divisible_ui_p(n.get_mpz_t(), static_cast<unsigned long>(d))) return false;
    mpz_divexact_ui(q.get_mpz_t(), n.get_mpz_t(), static_cast<unsigned long>(d));
    return true;
}

// The reduced integral model with invariants c4, c6 (a1, a3 in {0, 1}, a2 in
// {-1, 0, 1}), when one exists. b2 mod 12 is an invariant of integral models,
// so trying the twelve residues in [-5, 6] finds it.
std::optional<WeierstrassCurve> model_from_c4_c6(const mpz_class& c4, const mpz_class& c6) {
    for (long b2v = -5; b2v <= 6; ++b2v) {
        const mpz_class b2 = b2v;
        mpz_class b4, b6, a2, a4, a6;
        if (!divide_exactly(b2 * b2 - c4, 24, b4)) continue;
        if (!divide_exactly(-b2 * b2 * b2 + 36 * b2 * b4 - c6, 216, b6)) continue;
        const long a1 = ((b2v % 2) + 2) % 2;
        const long a3 = mpz_odd_p(b6.get_mpz_t()) ? 1 : 0;
        if (!divide_exactly(b2 - a1, 4, a2)) continue;
        if (!divide_exactly(b4 - a1 * a3, 2, a4)) continue;
        if (!divide_exactly(b6 - a3, 4, a6)) continue;
        WeierstrassCurve e{Rational(a1), Rational(a2), Rational(a3), Rational(a4), Rational(a6)};
        if (weierstrass_c4(e) == Rational(c4) && weierstrass_c6(e) == Rational(c6)) return e;
    }
    return std::nullopt;
}

// The smallest m >= 1 with m^4 c4 and m^6 c6 integral.
mpz_class integralising_scale(const Rational& c4, const Rational& c6) {
    mpz_class m = 1;
    const mpz_class den = lcm(c4.denominator(), c6.denominator());
    if (den == 1) return m;
    for (const auto& [p, e] : factor_integer(den)) {
        const int k4 = (integer_valuation(c4.denominator(), p) + 3) / 4;
        const int k6 = (integer_valuation(c6.denominator(), p) + 5) / 6;
        mpz_class pk;
        mpz_pow_ui(pk.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(std::max(k4, k6)));
        m *= pk;
        (void)e;
    }
    return m;
}

// The change of coordinates from e to e2, given that c4(e2) = c4(e)/u^4 for u = ±1/lambda.
CurveIsomorphism isomorphism_with_scale(const WeierstrassCurve& e, const WeierstrassCurve& e2, const Rational& lambda) {
    for (int sign : {1, -1}) {
        const Rational u = Rational(sign) / lambda;
        CurveIsomorphism iso;
        iso.u = u;
        iso.s = (u * e2.a1 - e.a1) / Rational(2);
        iso.r = (u * u * e2.a2 - e.a2 + iso.s * e.a1 + iso.s * iso.s) / Rational(3);
        iso.t = (u * u * u * e2.a3 - e.a3 - iso.r * e.a1) / Rational(2);
        const WeierstrassCurve image = apply_isomorphism(e, iso);
        if (image.a1 == e2.a1 && image.a2 == e2.a2 && image.a3 == e2.a3 && image.a4 == e2.a4 && image.a6 == e2.a6)
            return iso;
    }
    throw Error(ErrorCode::kInternalError, "minimal model: no change of coordinates to " + curve_to_string(e2));
}

mpz_class power_of(const mpz_class& p, int k) {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(k));
    return r;
}

}  // namespace

MinimalModel minimal_model(const WeierstrassCurve& e) {
    require_nonsingular_curve(e, "minimal model");
    const Rational c4 = weierstrass_c4(e), c6 = weierstrass_c6(e);
    // 6^4 m^4 c4 and 6^6 m^6 c6 are the invariants of the integral short model
    // y^2 = x^3 - 27 (m^4 c4) x - 54 (m^6 c6).
    const mpz_class lambda0 = 6 * integralising_scale(c4, c6);
    const mpz_class C4 = (c4 * Rational(power_of(lambda0, 4))).numerator();
    const mpz_class C6 = (c6 * Rational(power_of(lambda0, 6))).numerator();
    mpz_class delta = C4 * C4 * C4 - C6 * C6;
    mpz_divexact_ui(delta.get_mpz_t(), delta.get_mpz_t(), 1728);

    mpz_class scale_odd = 1;  // the part of the scaling at primes >= 5
    int d2 = 0, d3 = 0;
    for (const auto& [p, e12] : factor_integer(delta)) {
        const int d = std::min({integer_valuation(C4, p) / 4, integer_valuation(C6, p) / 6, static_cast<int>(e12) / 12});
        if (p == 2) d2 = d;
        else if (p == 3) d3 = d;
        else scale_odd *= power_of(p, d);
    }
    // Kraus's conditions at 2 and at 3 are independent, so the first success
    // scanning both exponents downwards has each as large as it can be.
    for (int k2 = d2; k2 >= 0; --k2) {
        for (int k3 = d3; k3 >= 0; --k3) {
            const mpz_class U = scale_odd * power_of(mpz_class(2), k2) * power_of(mpz_class(3), k3);
            const mpz_class U2 = U * U, U4 = U2 * U2, U6 = U4 * U2;
            if (!mpz_divisible_p(C4.get_mpz_t(), U4.get_mpz_t()) || !mpz_divisible_p(C6.get_mpz_t(), U6.get_mpz_t()))
                continue;
            const auto model = model_from_c4_c6(C4 / U4, C6 / U6);
            if (!model) continue;
            MinimalModel out;
            out.curve = *model;
            out.to_minimal = isomorphism_with_scale(e, out.curve, Rational(lambda0, U));
            return out;
        }
    }
    throw Error(ErrorCode::kInternalError, "minimal model: no integral model for " + curve_to_string(e));
}

MinimalModel integral_short_model(const WeierstrassCurve& e) {
    const MinimalModel m = minimal_model(e);
    const WeierstrassCurve& em = m.curve;
    // X = 36 x + 3 b2, Y = 108 (2 y + a1 x + a3).
    CurveIsomorphism to_short;
    to_short.u = Rational(1, 6);
    to_short.r = -weierstrass_b2(em) / Rational(12);
    to_short.s = -em.a1 / Rational(2);
    to_short.t = -(em.a1 * to_short.r + em.a3) / Rational(2);
    MinimalModel out;
    out.curve = apply_isomorphism(em, to_short);
    out.to_minimal = compose_isomorphisms(m.to_minimal, to_short);
    return out;
}

}  // namespace tovalix
