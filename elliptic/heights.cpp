// Canonical heights as sums of local heights. Local heights here satisfy
// λ(2P) = 4λ(P) - log|2y + a1 x + a3|_v at every place, with λ_v = ½ max(0,
// log|x|_v) at points of nonsingular reduction; the terms in log|Δ| that other
// normalisations add cancel in the sum by the product formula.
#include "elliptic/heights.h"

#include <vector>

#include "base/error.h"
#include "elliptic/minimal_model.h"
#include "elliptic/real_period.h"

namespace tovalix {

namespace {

// λ_∞ by Tate's series (½ normalisation), on the model shifted by x = x' + r
// with r = e_min - 1, so that x' >= 1 on all of E(R) and z below stays away from 0.
BigFloat archimedean_local_height(const WeierstrassCurve& m, const CurvePoint& p, std::size_t prec) {
    const Rational b2 = weierstrass_b2(m), b4 = weierstrass_b4(m), b6 = weierstrass_b6(m), b8 = weierstrass_b8(m);
    // The abscissas of the 2-torsion points: x = (X - 3 b2)/36 for the roots X of X^3 - 27 c4 X - 54 c6.
    const auto roots = depressed_cubic_real_roots(Rational(-27) * weierstrass_c4(m), Rational(-54) * weierstrass_c6(m), prec);
    const BigFloat r = (roots.front() - BigFloat(Rational(3) * b2, prec)) / BigFloat(36L, prec) - BigFloat(1L, prec);
    const BigFloat B2 = BigFloat(b2, prec), B4 = BigFloat(b4, prec), B6 = BigFloat(b6, prec), B8 = BigFloat(b8, prec);
    const BigFloat s2 = B2 + BigFloat(12L, prec) * r;
    const BigFloat s4 = B4 + r * B2 + BigFloat(6L, prec) * r * r;
    const BigFloat s6 = B6 + BigFloat(2L, prec) * r * B4 + r * r * B2 + BigFloat(4L, prec) * r * r * r;
    const BigFloat s8 = B8 + BigFloat(3L, prec) * r * B6 + BigFloat(3L, prec) * r * r * B4 + r * r * r * B2 +
                        BigFloat(3L, prec) * r * r * r * r;
    const BigFloat x = BigFloat(p.x, prec) - r;
    BigFloat t = BigFloat(1L, prec) / x;
    BigFloat sum(0L, prec), weight(1L, prec);
    const BigFloat quarter(Rational(1, 4), prec);
    const std::size_t terms = prec / 2 + 8;  // the n-th term is O(4^-n)
    for (std::size_t n = 0; n < terms; ++n) {
        const BigFloat t2 = t * t, t3 = t2 * t, t4 = t2 * t2;
        const BigFloat z = BigFloat(1L, prec) - s4 * t2 - BigFloat(2L, prec) * s6 * t3 - s8 * t4;
        const BigFloat w = BigFloat(4L, prec) * t + s2 * t2 + BigFloat(2L, prec) * s4 * t3 + s6 * t4;
        sum += weight * log(abs(z));
        weight *= quarter;
        if (w.is_zero()) break;  // 2^n P reached a point of order 2: the rest of the series vanishes
        t = w / z;
    }
    return log(abs(x)) / BigFloat(2L, prec) + sum / BigFloat(8L, prec);
}

// λ_p minus ½ max(0, log|x|_p) at a bad prime p (½ normalisation): 0 at
// nonsingular reduction; -M(N - M)/(2N) log p on the component M = min(B, N/2)
// of a multiplicative fibre; -B/3 log p or -C/8 log p at an additive one
// (Silverman 1988, Theorem 5.2).
BigFloat singular_correction(const WeierstrassCurve& m, const CurvePoint& p, const LocalReduction& local,
                             std::size_t prec) {
    if (rational_valuation(p.x, local.p) < 0) return BigFloat(0L, prec);
    const Rational &x = p.x, &y = p.y;
    const int A = rational_valuation(Rational(3) * x * x + Rational(2) * m.a2 * x + m.a4 - m.a1 * y, local.p);
    const int B = rational_valuation(Rational(2) * y + m.a1 * x + m.a3, local.p);
    if (A <= 0 || B <= 0) return BigFloat(0L, prec);
    const BigFloat logp = log(BigFloat(Rational(local.p), prec));
    const int N = local.discriminant_valuation;
    if (local.type == ReductionType::split_multiplicative || local.type == ReductionType::nonsplit_multiplicative) {
        const Rational M = std::min(Rational(B), Rational(N, 2));
        return -BigFloat(M * (Rational(N) - M) / Rational(2 * N), prec) * logp;
    }
    const Rational psi3 = (((Rational(3) * x + weierstrass_b2(m)) * x + Rational(3) * weierstrass_b4(m)) * x +
                           Rational(3) * weierstrass_b6(m)) * x + weierstrass_b8(m);
    const int C = rational_valuation(psi3, local.p);
    if (C >= 3 * B) return -BigFloat(Rational(B, 3), prec) * logp;
    return -BigFloat(Rational(C, 8), prec) * logp;
}

}  // namespace

BigFloat elliptic_naive_height(const CurvePoint& p, std::size_t precision) {
    const std::size_t prec = precision == 0 ? BigFloat::kDefaultPrecision : precision;
    if (p.infinity) return BigFloat(0L, prec);
    const mpz_class m = std::max(mpz_class(abs(p.x.numerator())), p.x.denominator());
    return log(BigFloat(Rational(m), prec));
}

BigFloat elliptic_canonical_height(const WeierstrassCurve& e, const CurvePoint& p, std::size_t precision) {
    require_nonsingular_curve(e, "canonical height");
    return elliptic_canonical_height(global_reduction(e), e, p, precision);
}

BigFloat elliptic_canonical_height(const GlobalReduction& g, const WeierstrassCurve& e, const CurvePoint& p,
                                   std::size_t precision) {
    const std::size_t prec = precision == 0 ? BigFloat::kDefaultPrecision : precision;
    if (!is_on_curve(e, p))
        throw Error(ErrorCode::kInvalidArgument, "canonical height: " + point_to_string(p) + " is not on " + curve_to_string(e));
    if (p.infinity || elliptic_point_order_bounded(e, p, 12) != 0) return BigFloat(0L, prec);
    const std::size_t work = prec + 64;
    const WeierstrassCurve& m = g.minimal.curve;
    const CurvePoint q = map_point(g.minimal.to_minimal, p);
    BigFloat lambda = archimedean_local_height(m, q, work);
    // Σ over the primes where x is not integral of ½ v log p is ½ log den(x).
    lambda += log(BigFloat(Rational(q.x.denominator()), work)) / BigFloat(2L, work);
    for (const auto& local : g.bad_primes) lambda += singular_correction(m, q, local, work);
    BigFloat out(prec);
    mpfr_mul_ui(out.get(), lambda.get(), 2, MPFR_RNDN);
    return out;
}

}  // namespace tovalix
