// Real periods: the real roots of the cubic by closed forms polished with Newton's
// method, then the real AGM; all in MPFR with guard bits, since the coefficients
// may be far beyond double range.
#include "elliptic/real_period.h"

#include <algorithm>
#include <vector>

#include "base/error.h"

namespace tovalix {

namespace {

BigFloat agm(BigFloat a, BigFloat b, std::size_t prec) {
    const BigFloat half(Rational(1, 2), prec);
    for (int i = 0; i < 10000; ++i) {
        const BigFloat next_a = (a + b) * half;
        b = sqrt(a * b);
        a = next_a;
        BigFloat diff = abs(a - b);
        if (diff.is_zero() || diff <= a.epsilon() * BigFloat(4L, prec)) break;
    }
    return a;
}

// x -> x^3 + a x + b and its derivative, one Newton step.
BigFloat newton_polish(const BigFloat& x0, const BigFloat& a, const BigFloat& b, std::size_t prec) {
    BigFloat x = x0;
    const BigFloat three(3L, prec);
    for (int i = 0; i < 6; ++i) {
        const BigFloat f = (x * x + a) * x + b;
        const BigFloat df = three * x * x + a;
        if (df.is_zero()) break;
        x = x - f / df;
    }
    return x;
}

BigFloat cube_root(const BigFloat& x, std::size_t prec) {
    BigFloat r(prec);
    mpfr_cbrt(r.get(), x.get(), MPFR_RNDN);
    return r;
}

// The short-model period for y^2 = x^3 + a x + b (a, b exact, Δ != 0).
BigFloat short_model_period(const Rational& ra, const Rational& rb, std::size_t prec) {
    const BigFloat pi = BigFloat::pi(prec);
    const std::vector<BigFloat> roots = depressed_cubic_real_roots(ra, rb, prec);
    if (roots.size() == 3) return pi / agm(sqrt(roots[2] - roots[0]), sqrt(roots[2] - roots[1]), prec);
    const BigFloat& e1 = roots[0];
    const BigFloat beta = sqrt(BigFloat(3L, prec) * e1 * e1 + BigFloat(ra, prec));
    return BigFloat(2L, prec) * pi /
           agm(BigFloat(2L, prec) * sqrt(beta), sqrt(BigFloat(2L, prec) * beta + BigFloat(3L, prec) * e1), prec);
}

}  // namespace

std::vector<BigFloat> depressed_cubic_real_roots(const Rational& ra, const Rational& rb, std::size_t prec) {
    const BigFloat a(ra, prec), b(rb, prec);
    const BigFloat pi = BigFloat::pi(prec);
    const Rational disc = Rational(4) * ra * ra * ra + Rational(27) * rb * rb;  // -Δ/16
    if (disc.is_zero()) throw Error(ErrorCode::kDomainError, "cubic with a multiple root");
    std::vector<BigFloat> roots;
    if (disc.is_negative()) {
        // Three real roots: x_k = 2 sqrt(-a/3) cos(θ/3 - 2πk/3), cos θ = (3b/2a) sqrt(-3/a).
        const BigFloat m = sqrt(-a / BigFloat(3L, prec));
        BigFloat c = (BigFloat(3L, prec) * b) / (BigFloat(2L, prec) * a) * sqrt(BigFloat(-3L, prec) / a);
        if (c > BigFloat(1L, prec)) c = BigFloat(1L, prec);
        if (c < BigFloat(-1L, prec)) c = BigFloat(-1L, prec);
        BigFloat theta(prec);
        mpfr_acos(theta.get(), c.get(), MPFR_RNDN);
        for (long k = 0; k < 3; ++k) {
            const BigFloat angle = theta / BigFloat(3L, prec) - BigFloat(2L * k, prec) * pi / BigFloat(3L, prec);
            roots.push_back(newton_polish(BigFloat(2L, prec) * m * cos(angle), a, b, prec));
        }
        std::sort(roots.begin(), roots.end());
        return roots;
    }
    // One real root, by Cardano. The larger cube root comes first and the other
    // from their product -a/3, so that no cancellation loses the root.
    const BigFloat half_b = b / BigFloat(2L, prec);
    const BigFloat s = sqrt(half_b * half_b + a * a * a / BigFloat(27L, prec));
    const BigFloat u = half_b.sign() > 0 ? -cube_root(half_b + s, prec) : cube_root(s - half_b, prec);
    const BigFloat e1 = u.is_zero() ? BigFloat(0L, prec) : u - a / (BigFloat(3L, prec) * u);
    roots.push_back(newton_polish(e1, a, b, prec));
    return roots;
}

int real_component_count(const WeierstrassCurve& e) {
    return weierstrass_discriminant(e).is_positive() ? 2 : 1;
}

BigFloat elliptic_real_period(const WeierstrassCurve& e, std::size_t precision) {
    require_nonsingular_curve(e, "real period");
    const std::size_t prec = precision == 0 ? BigFloat::kDefaultPrecision : precision;
    const std::size_t work = prec + 64;
    BigFloat omega(work);
    if (is_short_weierstrass(e)) {
        omega = short_model_period(e.a4, e.a6, work);
    } else {
        const Rational c4 = weierstrass_c4(e), c6 = weierstrass_c6(e);
        omega = BigFloat(6L, work) * short_model_period(Rational(-27) * c4, Rational(-54) * c6, work);
    }
    BigFloat out(prec);
    mpfr_set(out.get(), omega.get(), MPFR_RNDN);
    return out;
}

}  // namespace tovalix
