// 2-isogenies by Vélu's formulas and the 2-power part of an isogeny class.
#include "elliptic/isogeny.h"

#include <algorithm>

#include "base/error.h"
#include "elliptic/curve_isomorphism.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {

namespace {

// Kenku: an isogeny class over Q has at most eight curves, so its 2-power
// part too; more means the search itself went wrong.
constexpr std::size_t kMaxTwoPowerClassSize = 8;

mpz_class cubic_value(const mpz_class& a2, const mpz_class& a4, const mpz_class& a6, const mpz_class& x) {
    return ((x + a2) * x + a4) * x + a6;
}

// The integer root of the cubic in [lo, hi] where it is monotone (rising when
// sign > 0, falling when sign < 0), if there is one.
void monotone_root(const mpz_class& a2, const mpz_class& a4, const mpz_class& a6, mpz_class lo, mpz_class hi,
                   int sign, std::vector<mpz_class>& roots) {
    if (lo > hi) return;
    auto f = [&](const mpz_class& x) { return sign * sgn(cubic_value(a2, a4, a6, x)); };
    if (f(lo) > 0 || f(hi) < 0) return;
    // The least x in [lo, hi] with f(x) >= 0.
    while (lo < hi) {
        mpz_class mid = lo + hi;
        mpz_fdiv_q_2exp(mid.get_mpz_t(), mid.get_mpz_t(), 1);
        if (f(mid) >= 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    if (f(lo) == 0) roots.push_back(lo);
}

mpz_class floor_div3(const mpz_class& a) {
    mpz_class q;
    mpz_fdiv_q_ui(q.get_mpz_t(), a.get_mpz_t(), 3);
    return q;
}

mpz_class ceil_div3(const mpz_class& a) {
    mpz_class q;
    mpz_cdiv_q_ui(q.get_mpz_t(), a.get_mpz_t(), 3);
    return q;
}

// Divides a2, a4, a6 by u^2, u^4, u^6 for the largest such integer u.
void reduce_scale(CurveCoefficients3& c) {
    static constexpr int kWeight[3] = {2, 4, 6};
    mpz_class g = 0;
    for (const mpz_class& a : c) mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), a.get_mpz_t());
    if (g == 0 || g == 1) return;
    // Small primes by trial division: factor_integer's start-up costs far
    // more than the small contents met here; only a large cofactor goes to it.
    std::vector<mpz_class> primes;
    mpz_class rest = g;
    for (unsigned long p = 2; p < 1000 && rest > 1; ++p) {
        if (!mpz_divisible_ui_p(rest.get_mpz_t(), p)) continue;
        primes.emplace_back(p);
        while (mpz_divisible_ui_p(rest.get_mpz_t(), p)) mpz_divexact_ui(rest.get_mpz_t(), rest.get_mpz_t(), p);
    }
    if (rest > 1)
        for (const auto& factor : factor_integer(rest)) primes.push_back(factor.first);
    mpz_class u = 1;
    for (const mpz_class& p : primes) {
        int m = -1;
        for (std::size_t i = 0; i < 3; ++i) {
            if (c[i] == 0) continue;
            const int v = static_cast<int>(mpz_remove(mpz_class().get_mpz_t(), c[i].get_mpz_t(), p.get_mpz_t()));
            const int bound = v / kWeight[i];
            if (m < 0 || bound < m) m = bound;
        }
        for (int k = 0; k < m; ++k) u *= p;
    }
    if (u == 1) return;
    mpz_class power = u * u;
    for (std::size_t i = 0; i < 3; ++i, power *= u * u) mpz_divexact(c[i].get_mpz_t(), c[i].get_mpz_t(), power.get_mpz_t());
}

}  // namespace

WeierstrassCurve curve_from_a2_a4_a6(const CurveCoefficients3& c) {
    WeierstrassCurve e;
    e.a2 = Rational(c[0]);
    e.a4 = Rational(c[1]);
    e.a6 = Rational(c[2]);
    return e;
}

CurvePoint TwoIsogeny::image(const CurvePoint& p) const {
    if (p.infinity) return p;
    const Rational X = p.x - x0;
    if (X.is_zero()) return CurvePoint{};
    const Rational X2 = X * X;
    return CurvePoint::at(p.y * p.y / X2, p.y * (t - X2) / X2);
}

CurvePoint TwoIsogeny::dual_image(const CurvePoint& q) const {
    if (q.infinity || q.x.is_zero()) return CurvePoint{};
    // The 2-isogeny of E' from (0, 0): s' = -2s, t' = s^2 - 4t.
    const Rational X2 = q.x * q.x;
    const Rational tp = s * s - Rational(4) * t;
    const Rational x = q.y * q.y / X2, y = q.y * (tp - X2) / X2;
    return CurvePoint::at(x / Rational(4) + x0, y / Rational(8));
}

TwoIsogeny elliptic_curve_2_isogeny(const WeierstrassCurve& e, const CurvePoint& p2) {
    if (!e.a1.is_zero() || !e.a3.is_zero())
        throw Error(ErrorCode::kInvalidArgument, "2-isogeny requires a1=a3=0 (standard Weierstrass)");
    require_nonsingular_curve(e, "2-isogeny");
    if (p2.infinity || !p2.y.is_zero())
        throw Error(ErrorCode::kInvalidArgument, "P2 must be a rational 2-torsion point (y=0)");
    if (!is_on_curve(e, p2)) throw Error(ErrorCode::kInvalidArgument, "P2 not on curve");
    TwoIsogeny phi;
    phi.domain = e;
    phi.x0 = p2.x;
    phi.s = Rational(3) * p2.x + e.a2;
    phi.t = (Rational(3) * p2.x + Rational(2) * e.a2) * p2.x + e.a4;
    phi.codomain.a2 = Rational(-2) * phi.s;
    phi.codomain.a4 = phi.s * phi.s - Rational(4) * phi.t;
    return phi;
}

std::vector<mpz_class> monic_cubic_integer_roots(const mpz_class& a2, const mpz_class& a4, const mpz_class& a6) {
    // Every real root lies in [-B, B] with B = 1 + max |a_i| (Cauchy).
    mpz_class bound = 0;
    for (const mpz_class* a : {&a2, &a4, &a6}) bound = std::max(bound, mpz_class(abs(*a)));
    bound += 1;
    std::vector<mpz_class> roots;
    // f' = 3x^2 + 2 a2 x + a4 has the roots (-a2 -+ sqrt(d))/3, d = a2^2 - 3 a4.
    const mpz_class d = a2 * a2 - 3 * a4;
    if (d <= 0) {
        monotone_root(a2, a4, a6, -bound, bound, 1, roots);
    } else {
        mpz_class s;
        mpz_sqrt(s.get_mpz_t(), d.get_mpz_t());
        // lo1 <= c- <= hi1 and lo2 <= c+ <= hi2 with sqrt(d) in [s, s + 1].
        const mpz_class lo1 = floor_div3(-a2 - s - 1), hi1 = ceil_div3(-a2 - s);
        const mpz_class lo2 = floor_div3(-a2 + s), hi2 = ceil_div3(-a2 + s + 1);
        monotone_root(a2, a4, a6, -bound, lo1, 1, roots);
        monotone_root(a2, a4, a6, hi1, lo2, -1, roots);
        monotone_root(a2, a4, a6, hi2, bound, 1, roots);
        // The few integers around the turning points, where f is not monotone.
        for (mpz_class x = lo1; x <= hi1; ++x)
            if (cubic_value(a2, a4, a6, x) == 0) roots.push_back(x);
        for (mpz_class x = lo2; x <= hi2; ++x)
            if (cubic_value(a2, a4, a6, x) == 0) roots.push_back(x);
    }
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

std::vector<CurveCoefficients3> elliptic_isogeny_class_2power(const CurveCoefficients3& curve) {
    require_nonsingular_curve(curve_from_a2_a4_a6(curve), "isogeny class");
    std::vector<CurveCoefficients3> curves = {curve};
    std::vector<WeierstrassCurve> models = {curve_from_a2_a4_a6(curve)};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const CurveCoefficients3 c = curves[i];
        for (const mpz_class& x0 : monic_cubic_integer_roots(c[0], c[1], c[2])) {
            // Vélu's codomain in integers (see TwoIsogeny).
            const mpz_class s = 3 * x0 + c[0], t = (3 * x0 + 2 * c[0]) * x0 + c[1];
            CurveCoefficients3 image = {-2 * s, s * s - 4 * t, mpz_class(0)};
            reduce_scale(image);
            const WeierstrassCurve model = curve_from_a2_a4_a6(image);
            const bool known = std::any_of(models.begin(), models.end(), [&](const WeierstrassCurve& m) {
                return curves_isomorphic_over_q(m, model);
            });
            if (known) continue;
            if (curves.size() == kMaxTwoPowerClassSize)
                throw Error(ErrorCode::kInternalError,
                            "isogeny class: more than " + std::to_string(kMaxTwoPowerClassSize) +
                                " curves, beyond Kenku's bound");
            curves.push_back(image);
            models.push_back(model);
        }
    }
    return curves;
}

}  // namespace tovalix
