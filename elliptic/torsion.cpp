// Torsion points by Nagell-Lutz, with the candidates cut down by the orders of
// the reductions modulo good primes.
#include "elliptic/torsion.h"

#include <algorithm>
#include <numeric>

#include "base/error.h"
#include "elliptic/minimal_model.h"
#include "elliptic/point_count.h"

namespace tovalix {

namespace {

mpz_class cubic_value(const mpz_class& x, const mpz_class& a, const mpz_class& c) { return (x * x + a) * x + c; }

// The root of the monotone piece [lo, hi] of x^3 + a x + c, if it is an integer.
void root_in_monotone_piece(mpz_class lo, mpz_class hi, bool increasing, const mpz_class& a, const mpz_class& c,
                            std::vector<mpz_class>& roots) {
    if (lo > hi) return;
    // The last x with f(x) <= 0 (increasing) or >= 0 (decreasing).
    auto on_left = [&](const mpz_class& x) {
        const int s = sgn(cubic_value(x, a, c));
        return increasing ? s <= 0 : s >= 0;
    };
    if (!on_left(lo)) return;
    while (lo < hi) {
        mpz_class mid = lo + (hi - lo + 1) / 2;
        if (on_left(mid)) lo = mid;
        else hi = mid - 1;
    }
    if (cubic_value(lo, a, c) == 0) roots.push_back(lo);
}

mpz_class power_of(const mpz_class& p, unsigned long k) {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), p.get_mpz_t(), k);
    return r;
}

// The gcd of #E(F_p) over good odd primes: E(Q)_tors embeds in each.
long torsion_order_bound(const GlobalReduction& g) {
    mpz_class bound = 0;
    int used = 0;
    for (unsigned long p = 3; used < 12 && p < 2000; p += 2) {
        const mpz_class P = p;
        if (mpz_probab_prime_p(P.get_mpz_t(), 25) == 0) continue;
        if (mpz_divisible_ui_p(g.minimal_discriminant.numerator().get_mpz_t(), p)) continue;
        bound = gcd(bound, elliptic_point_count(g, P));
        ++used;
        if (bound == 1) break;
    }
    return bound.get_si();
}

}  // namespace

std::vector<mpz_class> monic_cubic_integer_roots(const mpz_class& a, const mpz_class& c) {
    std::vector<mpz_class> roots;
    const mpz_class r = 1 + std::max(abs(a), abs(c));  // Cauchy's bound on the real roots
    if (a >= 0) {
        root_in_monotone_piece(-r, r, true, a, c, roots);
    } else {
        // Critical points ±sqrt(-a/3), which lie in [s, s + 1) for s = floor(sqrt(-a/3)).
        mpz_class s;
        mpz_class third = -a / 3;
        mpz_sqrt(s.get_mpz_t(), third.get_mpz_t());
        while ((s + 1) * (s + 1) * 3 <= -a) ++s;
        while (s * s * 3 > -a) --s;
        root_in_monotone_piece(-r, -s - 1, true, a, c, roots);
        root_in_monotone_piece(-s, s, false, a, c, roots);
        root_in_monotone_piece(s + 1, r, true, a, c, roots);
    }
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

TorsionSubgroup elliptic_torsion_subgroup(const WeierstrassCurve& e) {
    require_nonsingular_curve(e, "torsion");
    return elliptic_torsion_subgroup(e, global_reduction(e));
}

TorsionSubgroup elliptic_torsion_subgroup(const WeierstrassCurve& e, const GlobalReduction& g) {
    const long bound = torsion_order_bound(g);
    // The short model of the minimal model, and the change from e to it.
    const MinimalModel shortm = integral_short_model(e);
    const mpz_class A = shortm.curve.a4.numerator(), B = shortm.curve.a6.numerator();
    const WeierstrassCurve& es = shortm.curve;

    std::vector<CurvePoint> found{CurvePoint{}};
    auto consider = [&](const CurvePoint& p) {
        const std::int64_t order = elliptic_point_order_bounded(es, p, 12);
        if (order == 0 || bound % order != 0) return;
        if (std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
    };
    if (bound > 1) {
        for (const auto& x : monic_cubic_integer_roots(A, B)) consider(CurvePoint::at(Rational(x), Rational(0)));
        // y^2 | D = 4A^3 + 27B^2, whose primes are 2, 3 and those of the minimal discriminant.
        const mpz_class D = 4 * A * A * A + 27 * B * B;
        std::vector<std::pair<mpz_class, int>> halves;  // (p, floor(v_p(D)/2))
        std::vector<mpz_class> primes{mpz_class(2), mpz_class(3)};
        for (const auto& local : g.bad_primes)
            if (local.p > 3) primes.push_back(local.p);
        for (const auto& p : primes) {
            const int v = integer_valuation(D, p);
            if (v >= 2) halves.emplace_back(p, v / 2);
        }
        std::vector<mpz_class> ys{mpz_class(1)};
        for (const auto& [p, k] : halves) {
            const std::size_t before = ys.size();
            if (before * static_cast<std::size_t>(k + 1) > 2000000)
                throw Error(ErrorCode::kResourceLimit, "torsion: too many Nagell-Lutz candidates for " + curve_to_string(e));
            for (int i = 1; i <= k; ++i) {
                const mpz_class pi = power_of(p, static_cast<unsigned long>(i));
                for (std::size_t j = 0; j < before; ++j) ys.push_back(ys[j] * pi);
            }
        }
        // Small ordinates first; once as many points as the bound allows are
        // found, the group is complete.
        std::sort(ys.begin(), ys.end());
        for (const auto& y : ys) {
            if (static_cast<long>(found.size()) == bound) break;
            for (const auto& x : monic_cubic_integer_roots(A, B - y * y)) {
                consider(CurvePoint::at(Rational(x), Rational(y)));
                consider(CurvePoint::at(Rational(x), Rational(-y)));
            }
        }
    }

    TorsionSubgroup out;
    for (const auto& p : found) out.points.push_back(unmap_point(shortm.to_minimal, p));
    const long n = static_cast<long>(out.points.size());
    std::vector<std::int64_t> orders;
    long twos = 0;
    for (const auto& p : out.points) {
        orders.push_back(elliptic_point_order_bounded(e, p, 12));
        if (orders.back() == 2) ++twos;
    }
    if (n == 1) return out;
    if (twos == 3) {
        out.structure = {n / 2, 2};
        std::size_t big = 0;
        for (std::size_t i = 0; i < orders.size(); ++i)
            if (orders[i] == n / 2) big = i;
        out.generators.push_back(out.points[big]);
        const CurvePoint half = elliptic_point_multiply(e, mpz_class(n / 4), out.points[big]);
        for (std::size_t i = 0; i < orders.size(); ++i)
            if (orders[i] == 2 && !(out.points[i] == half) && (n / 2 % 2 == 0)) {
                out.generators.push_back(out.points[i]);
                break;
            }
    } else {
        out.structure = {n};
        for (std::size_t i = 0; i < orders.size(); ++i)
            if (orders[i] == n) {
                out.generators.push_back(out.points[i]);
                break;
            }
    }
    return out;
}

}  // namespace tovalix
