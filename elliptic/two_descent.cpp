// 2-descent by a rational 2-isogeny with exact local solubility of the quartics.
#include "elliptic/two_descent.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/error.h"
#include "elliptic/minimal_model.h"
#include "elliptic/point_search.h"
#include "elliptic/torsion.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {

namespace {

// Past this level a residue class counts as soluble (never reached for a
// squarefree quartic in practice: near a p-adic root the Hensel test decides).
constexpr long kMaxResidueLevel = 200;
// Above this prime a class that needs all p residues searched counts as soluble.
constexpr unsigned long kMaxSearchedPrime = 10000000;

mpz_class quartic_at(const IntegerQuartic& g, const mpz_class& x) {
    return (((g[4] * x + g[3]) * x + g[2]) * x + g[1]) * x + g[0];
}
mpz_class quartic_derivative_at(const IntegerQuartic& g, const mpz_class& x) {
    return ((4 * g[4] * x + 3 * g[3]) * x + 2 * g[2]) * x + g[1];
}

// 1: some x in x0 + p^n Z_p gives a square g(x); -1: none does; 0: undecided at this level.
int hensel_test(const IntegerQuartic& g, const mpz_class& p, const mpz_class& x0, long n) {
    const mpz_class gx = quartic_at(g, x0);
    if (gx == 0) return 1;
    mpz_class u;
    const long lambda = static_cast<long>(mpz_remove(u.get_mpz_t(), gx.get_mpz_t(), p.get_mpz_t()));
    const mpz_class gd = quartic_derivative_at(g, x0);
    const long mu = integer_valuation(gd, p);
    if (p == 2) {
        mpz_class r8;
        mpz_fdiv_r_ui(r8.get_mpz_t(), u.get_mpz_t(), 8);
        if (lambda % 2 == 0 && r8 == 1) return 1;
        const bool u1 = r8 == 1 || r8 == 5;
        if (mu < n) {
            // g(x) runs over g(x0) + 2^(n+μ) Z_2.
            if (lambda - mu >= n) return 1;
            if (lambda - mu == n - 1 && lambda % 2 == 0) return 1;
            if (lambda - mu == n - 2 && lambda % 2 == 0 && u1) return 1;
            return -1;
        }
        // g(x) = g(x0) mod 2^(2n).
        if (lambda >= 2 * n) return 0;
        if (lambda == 2 * n - 2 && u1) return 0;
        return -1;
    }
    if (lambda % 2 == 0 && mpz_legendre(u.get_mpz_t(), p.get_mpz_t()) == 1) return 1;
    if (mu < n) return lambda - mu >= n ? 1 : -1;
    return lambda >= 2 * n ? 0 : -1;
}

bool residue_class_soluble(const IntegerQuartic& g, const mpz_class& p, const mpz_class& x0, long n) {
    const int verdict = hensel_test(g, p, x0, n);
    if (verdict != 0) return verdict > 0;
    if (n >= kMaxResidueLevel || p > kMaxSearchedPrime) return true;
    mpz_class step;
    mpz_pow_ui(step.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(n));
    const unsigned long count = p.get_ui();
    for (unsigned long i = 0; i < count; ++i)
        if (residue_class_soluble(g, p, x0 + step * static_cast<long>(i), n + 1)) return true;
    return false;
}

// w^2 = d u^4 + a u^2 v^2 + e v^4 over R.
bool real_soluble(const mpz_class& d, const mpz_class& a, const mpz_class& e) {
    return d > 0 || e > 0 || (a > 0 && a * a - 4 * d * e >= 0);
}

// dim over F_2 of the Selmer group of the isogeny with kernel (0, 0) on y^2 = x^3 + a x^2 + b x.
long isogeny_selmer_dimension(const mpz_class& a, const mpz_class& b) {
    std::vector<mpz_class> primes_b, bad{mpz_class(2)};
    for (const auto& [p, e] : factor_integer(b)) {
        primes_b.push_back(p);
        (void)e;
    }
    for (const auto& [p, e] : factor_integer(2 * b * (a * a - 4 * b))) {
        if (p != 2) bad.push_back(p);
        (void)e;
    }
    long count = 0;
    const std::size_t k = primes_b.size();
    if (k > 24) throw Error(ErrorCode::kResourceLimit, "2-descent: b has more than 24 prime factors");
    for (unsigned long mask = 0; mask < (1ul << (k + 1)); ++mask) {
        mpz_class d = (mask & 1) ? -1 : 1;
        for (std::size_t i = 0; i < k; ++i)
            if (mask & (1ul << (i + 1))) d *= primes_b[i];
        const mpz_class e = b / d;
        if (!real_soluble(d, a, e)) continue;
        const IntegerQuartic g{e, mpz_class(0), a, mpz_class(0), d};
        bool everywhere = true;
        for (const auto& p : bad)
            if (!quartic_locally_soluble(g, p)) {
                everywhere = false;
                break;
            }
        if (everywhere) ++count;
    }
    // The Selmer group has 2^dim elements; round up should a class counted as
    // soluble for want of a decision break the power of two.
    long dim = 0;
    while ((1l << dim) < count) ++dim;
    return dim;
}

}  // namespace

bool quartic_locally_soluble(const IntegerQuartic& g, const mpz_class& p) {
    if (residue_class_soluble(g, p, mpz_class(0), 0)) return true;
    const IntegerQuartic reversed{g[4], g[3], g[2], g[1], g[0]};
    return residue_class_soluble(reversed, p, mpz_class(0), 1);
}

std::string RankBound::to_string() const {
    if (proved()) return "rank = " + std::to_string(upper);
    if (lower > 0) return std::to_string(lower) + " ≤ rank ≤ " + std::to_string(upper);
    return "rank ≤ " + std::to_string(upper);
}

namespace {

// Quartic points with coordinates up to this size are looked for, one class at a time.
constexpr long kQuarticPointSearchBound = 60;
// The box for a class that showed no point in the small one: about 3 h^2 values.
constexpr long kLargeQuarticPointSearchBound = 250;
// Height bound of the point search that shows rank >= 1 after a 2-isogeny descent.
constexpr std::uint64_t kCurvePointSearchBound = 60;

long bit_length(std::size_t n) {
    long k = 0;
    while (n != 0) {
        ++k;
        n >>= 1;
    }
    return k;
}

}  // namespace

RankBound full_two_descent(const WeierstrassCurve& e) {
    require_nonsingular_curve(e, "2-descent");
    const MinimalModel shortm = integral_short_model(e);
    const mpz_class A = shortm.curve.a4.numerator(), B = shortm.curve.a6.numerator();
    if (!monic_cubic_integer_roots(A, B).empty())
        throw Error(ErrorCode::kInvalidArgument,
                    "2-descent: " + curve_to_string(e) + " has a rational point of order 2 (use the 2-isogeny descent)");
    // The short model is y^2 = x^3 - 27 c4 x - 54 c6 of the minimal model, the
    // curve Y^2 = X^3 - 27 I X - 27 J of the quartics with I = c4, J = 2 c6.
    const mpz_class I = -A / 27, J = -B / 27;
    std::vector<mpz_class> primes{mpz_class(2), mpz_class(3)};
    const Rational disc = weierstrass_discriminant(minimal_model(e).curve);
    for (const auto& [p, k] : factor_integer(abs(disc.numerator()))) {
        (void)k;
        if (p > 3) primes.push_back(p);
    }

    std::vector<IntegerQuartic> candidates;
    enumerate_quartics(I, J, [&](const IntegerQuartic& g) {
        if (std::find(candidates.begin(), candidates.end(), g) == candidates.end()) candidates.push_back(g);
    });
    // Each class of everywhere locally soluble quartics, with every candidate in it.
    std::vector<std::vector<IntegerQuartic>> classes;
    for (const auto& g : candidates) {
        if (g[4] < 0 && quartic_real_root_count(g) == 0) continue;  // no real point
        bool soluble = true;
        for (const auto& p : primes)
            if (!quartic_locally_soluble(g, p)) {
                soluble = false;
                break;
            }
        if (!soluble || quartic_has_rational_root(g)) continue;
        bool placed = false;
        for (auto& cls : classes)
            if (quartics_equivalent(cls.front(), g, I, J)) {
                cls.push_back(g);
                placed = true;
                break;
            }
        if (!placed) classes.push_back({g});
    }

    RankBound out;
    out.method = "2-descent";
    // Sel2 = the classes found and the trivial one; E[2](Q) = 0.
    out.selmer = bit_length(classes.size());
    out.upper = out.selmer;
    std::vector<bool> has_point(classes.size(), false);
    std::size_t with_point = 0;
    const auto look_for_point = [&](std::size_t k, const IntegerQuartic& g, long bound) {
        const auto xz = quartic_small_point(g, bound);
        if (!xz) return;
        const auto q = quartic_point_on_jacobian(g, (*xz)[0], (*xz)[1]);
        if (!q || !is_on_curve(shortm.curve, *q)) return;
        const CurvePoint p = unmap_point(shortm.to_minimal, *q);
        if (!is_on_curve(e, p)) return;
        out.points.push_back(p);
        has_point[k] = true;
        ++with_point;
    };
    // A small box on every quartic of a class first, then a larger one on one
    // quartic of each class still without a point while the bounds differ.
    for (std::size_t k = 0; k < classes.size(); ++k)
        for (const auto& g : classes[k]) {
            if (has_point[k]) break;
            look_for_point(k, g, kQuarticPointSearchBound);
        }
    for (std::size_t k = 0; k < classes.size() && bit_length(with_point) < out.upper; ++k)
        if (!has_point[k]) look_for_point(k, classes[k].front(), kLargeQuarticPointSearchBound);
    // m distinct nonzero classes of the image of E(Q) span a space of dimension at least bit_length(m).
    out.lower = bit_length(with_point);
    return out;
}

RankBound elliptic_rank_bound(const WeierstrassCurve& e) {
    require_nonsingular_curve(e, "rank bound");
    const MinimalModel s = integral_short_model(e);
    const mpz_class A = s.curve.a4.numerator(), B = s.curve.a6.numerator();
    const auto roots = monic_cubic_integer_roots(A, B);
    if (roots.empty()) return full_two_descent(e);
    const mpz_class& x0 = roots.front();
    // y^2 = x^3 + a x^2 + b x after moving (x0, 0) to the origin; the dual isogeny's curve is
    // y^2 = x^3 - 2a x^2 + (a^2 - 4b) x.
    const mpz_class a = 3 * x0, b = 3 * x0 * x0 + A;
    RankBound out;
    out.selmer_phi = isogeny_selmer_dimension(a, b);
    out.selmer_dual = isogeny_selmer_dimension(-2 * a, a * a - 4 * b);
    out.upper = out.selmer_phi + out.selmer_dual - 2;
    out.method = "2-isogeny descent";
    if (out.upper < 0)
        throw Error(ErrorCode::kInternalError, "2-descent: Selmer groups of dimensions " + std::to_string(out.selmer_phi) +
                                                   " and " + std::to_string(out.selmer_dual) + " cannot both hold the torsion");
    if (out.upper > 0) {
        const auto points = search_points_of_infinite_order(minimal_model(e).curve, kCurvePointSearchBound);
        if (!points.empty()) {
            out.lower = 1;
            out.points.push_back(unmap_point(minimal_model(e).to_minimal, points.front()));
        }
    }
    return out;
}

}  // namespace tovalix
