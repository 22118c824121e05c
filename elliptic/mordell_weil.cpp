// Mordell-Weil generators from a box search, measured by the height pairing.
#include "elliptic/mordell_weil.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gmpxx.h>

#include "base/bigfloat.h"
#include "base/deadline.h"
#include "base/error.h"
#include "elliptic/curve_mod_p.h"
#include "elliptic/heights.h"
#include "elliptic/minimal_model.h"
#include "elliptic/point_count.h"
#include "elliptic/point_search.h"
#include "elliptic/torsion.h"
#include "elliptic/two_descent.h"
#include "numbertheory/lattice_reduction.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

// Heights are computed to this many bits; the pairing's differences cancel
// at most a few of them, so the doubles of the matrix are exact to rounding.
constexpr std::size_t kHeightBits = 128;
// A point is independent of a lattice when its squared distance from the
// lattice's span (the Schur complement in the height matrix) exceeds this
// part of its height: the doubles are good to far below it.
constexpr double kIndependence = 1e-12;
// A combination with coordinates this close to integers lies in the lattice
// (up to torsion).
constexpr double kIntegralCoordinates = 1e-6;
// The Gram matrix handed to LLL is the height matrix times 2^kGramBits over
// its largest entry, rounded: well inside a double's 53 bits.
constexpr int kGramBits = 48;
// A reduced row whose height is below this part of the largest is a
// dependence (it must be torsion, which is then checked exactly).
constexpr double kDependentRow = 1e-9;
constexpr uint64_t kLllPassLimit = 100000;
// The saturation test gives up on a prime p after this many useful reduction
// primes beyond the dimension it must reach, or beyond this reduction prime.
constexpr std::size_t kSpareReductionPrimes = 40;
constexpr std::uint64_t kLargestReductionPrime = 200000;
constexpr std::size_t kReductionTriesPerPrime = 40;

struct PairingContext {
    const GlobalReduction& g;
    const WeierstrassCurve& e;

    BigFloat height(const CurvePoint& p) const { return elliptic_canonical_height(g, e, p, kHeightBits); }
    // <p, q> given the heights of p and q.
    double pairing(const CurvePoint& p, const CurvePoint& q, const BigFloat& hp, const BigFloat& hq) const {
        const BigFloat sum = height(elliptic_point_add(e, p, q));
        return ((sum - hp - hq) / BigFloat(2L, kHeightBits)).to_double();
    }
};

CurvePoint combination(const WeierstrassCurve& e, const std::vector<mpz_class>& coefficients,
                       const std::vector<CurvePoint>& points) {
    CurvePoint sum;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (coefficients[i] == 0) continue;
        sum = elliptic_point_add(e, sum, elliptic_point_multiply(e, coefficients[i], points[i]));
    }
    return sum;
}

bool is_torsion_point(const WeierstrassCurve& e, const CurvePoint& p) {
    return elliptic_point_order_bounded(e, p, 12) != 0;
}

// Solves h x = v for a positive definite h (Gaussian elimination, partial pivoting).
std::vector<long double> solve_height_system(const HeightMatrix& h, const std::vector<double>& v) {
    const std::size_t n = h.size();
    std::vector<std::vector<long double>> a(n, std::vector<long double>(n + 1));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) a[i][j] = h[i][j];
        a[i][n] = v[i];
    }
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const long double f = a[r][c] / a[c][c];
            for (std::size_t k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
        }
    }
    std::vector<long double> x(n);
    for (std::size_t i = n; i-- > 0;) {
        long double s = a[i][n];
        for (std::size_t k = i + 1; k < n; ++k) s -= a[i][k] * x[k];
        x[i] = s / a[i][i];
    }
    return x;
}

// A rational residue mod l; false when l divides the denominator.
bool rational_residue(const Rational& r, std::uint64_t l, std::uint64_t& out) {
    const std::uint64_t den = modp::residue_of(r.denominator(), l);
    if (den == 0) return false;
    out = mulmod_u64(modp::residue_of(r.numerator(), l), invmod_u64(den, l), l);
    return true;
}

// Row echelon form over F_p, one pivot column per row.
struct EchelonModP {
    std::uint64_t p;
    std::vector<std::vector<std::uint64_t>> rows;
    std::vector<std::size_t> pivots;

    void insert(std::vector<std::uint64_t> v) {
        using namespace modp;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::uint64_t f = v[pivots[i]];
            if (f == 0) continue;
            for (std::size_t c = 0; c < v.size(); ++c) v[c] = submod_u64(v[c], mulmod_u64(f, rows[i][c], p), p);
        }
        const auto nz = std::find_if(v.begin(), v.end(), [](std::uint64_t c) { return c != 0; });
        if (nz == v.end()) return;
        const std::size_t col = static_cast<std::size_t>(nz - v.begin());
        const std::uint64_t inv = invmod_u64(*nz, p);
        for (auto& c : v) c = mulmod_u64(c, inv, p);
        // Keep the rows reduced at the new pivot so later insertions need one pass.
        for (auto& r : rows) {
            const std::uint64_t f = r[col];
            if (f == 0) continue;
            for (std::size_t c = 0; c < v.size(); ++c) r[c] = submod_u64(r[c], mulmod_u64(f, v[c], p), p);
        }
        rows.push_back(std::move(v));
        pivots.push_back(col);
    }
};

}  // namespace

HeightMatrix height_pairing_matrix(const GlobalReduction& g, const WeierstrassCurve& e,
                                   const std::vector<CurvePoint>& points) {
    const PairingContext ctx{g, e};
    const std::size_t n = points.size();
    HeightMatrix h(n, std::vector<double>(n, 0.0));
    std::vector<BigFloat> diagonal;
    diagonal.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        diagonal.push_back(ctx.height(points[i]));
        h[i][i] = diagonal[i].to_double();
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j) h[i][j] = h[j][i] = ctx.pairing(points[i], points[j], diagonal[i], diagonal[j]);
    return h;
}

HeightMatrix height_pairing_matrix(const WeierstrassCurve& e, const std::vector<CurvePoint>& points) {
    if (points.empty()) return {};
    return height_pairing_matrix(global_reduction(e), e, points);
}

double height_matrix_determinant(const HeightMatrix& h) {
    const std::size_t n = h.size();
    std::vector<std::vector<long double>> a(n, std::vector<long double>(n));
    for (std::size_t i = 0; i < n; ++i) {
        if (h[i].size() != n) throw Error(ErrorCode::kNonSquareMatrix, "height matrix determinant: the matrix is not square");
        for (std::size_t j = 0; j < n; ++j) a[i][j] = h[i][j];
    }
    long double det = 1;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (a[pivot][c] == 0) return 0;
        if (pivot != c) {
            std::swap(a[c], a[pivot]);
            det = -det;
        }
        det *= a[c][c];
        for (std::size_t r = c + 1; r < n; ++r) {
            const long double f = a[r][c] / a[c][c];
            for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
        }
    }
    return static_cast<double>(det);
}

double elliptic_regulator(const WeierstrassCurve& e, const std::vector<CurvePoint>& points) {
    return height_matrix_determinant(height_pairing_matrix(e, points));
}

std::vector<CurvePoint> reduce_generators_lll(const WeierstrassCurve& e, const std::vector<CurvePoint>& points) {
    std::vector<CurvePoint> kept;
    for (const CurvePoint& p : points) {
        if (!is_on_curve(e, p))
            throw Error(ErrorCode::kInvalidArgument, "generator reduction: " + point_to_string(p) + " is not on the curve");
        if (!is_torsion_point(e, p)) kept.push_back(p);
    }
    if (kept.size() <= 1) return kept;
    const HeightMatrix h = height_pairing_matrix(e, kept);
    const std::size_t m = kept.size();
    double largest = 0;
    for (std::size_t i = 0; i < m; ++i) largest = std::max(largest, h[i][i]);
    const double scale = std::ldexp(1.0, kGramBits) / largest;
    std::vector<IntegerRow> gram(m, IntegerRow(m));
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < m; ++j) gram[i][j] = std::nearbyint(h[i][j] * scale);
        // Rounding moves the eigenvalues by less than m/2: a dependence must
        // not turn into an indefinite form.
        gram[i][i] += static_cast<unsigned long>(m);
    }
    std::vector<IntegerRow> transform;
    lll_reduce_gram(gram, transform, 990000, kLllPassLimit);
    std::vector<CurvePoint> reduced;
    for (std::size_t l = 0; l < m; ++l) {
        // The reduced row's squared length T_l G T_l^T, in units of the largest height.
        mpz_class norm = 0;
        for (std::size_t a = 0; a < m; ++a)
            for (std::size_t b = 0; b < m; ++b) norm += transform[l][a] * gram[a][b] * transform[l][b];
        const CurvePoint p = combination(e, transform[l], kept);
        if (norm.get_d() < kDependentRow * std::ldexp(1.0, kGramBits)) {
            if (!is_torsion_point(e, p))
                throw Error(ErrorCode::kInternalError,
                            "generator reduction: a combination of tiny height is no torsion point; the heights are "
                            "too coarse for these points");
            continue;
        }
        reduced.push_back(p);
    }
    // LLL does not promise a smaller trace than every input basis; an input
    // that is already better is kept.
    if (reduced.size() == m) {
        const HeightMatrix after = height_pairing_matrix(e, reduced);
        double before_trace = 0, after_trace = 0;
        for (std::size_t i = 0; i < m; ++i) {
            before_trace += h[i][i];
            after_trace += after[i][i];
        }
        if (after_trace >= before_trace) return kept;
    }
    return reduced;
}

namespace {

// For each prime p below `prime_bound`, whether the group generated by
// `points` and the torsion is proved p-saturated; the unproved primes.
std::vector<unsigned long> saturation_unproved(const GlobalReduction& g, const WeierstrassCurve& e,
                                               const std::vector<CurvePoint>& points, unsigned long prime_bound) {
    const TorsionSubgroup torsion = elliptic_torsion_subgroup(e, g);
    const MinimalModel shortm = integral_short_model(e);
    const mpz_class A = shortm.curve.a4.numerator(), B = shortm.curve.a6.numerator();
    std::vector<CurvePoint> free_points, torsion_points;
    for (const CurvePoint& p : points) free_points.push_back(map_point(shortm.to_minimal, p));
    std::vector<long> torsion_orders;
    for (std::size_t i = 0; i < torsion.generators.size(); ++i) {
        torsion_points.push_back(map_point(shortm.to_minimal, torsion.generators[i]));
        torsion_orders.push_back(torsion.structure[i]);
    }
    const mpz_class disc = 4 * A * A * A + 27 * B * B;

    struct PrimeState {
        unsigned long p;
        std::vector<std::size_t> columns;  // indices into the point list (free, then torsion)
        EchelonModP echelon;
        std::size_t useful = 0, tried = 0;
        bool done = false, proved = false;
    };
    std::vector<CurvePoint> all = free_points;
    all.insert(all.end(), torsion_points.begin(), torsion_points.end());
    std::vector<PrimeState> states;
    for (unsigned long p = 2; p < prime_bound; ++p) {
        if (!is_prime_u64_deterministic(p)) continue;
        PrimeState s{p, {}, EchelonModP{p, {}, {}}};
        for (std::size_t i = 0; i < free_points.size(); ++i) s.columns.push_back(i);
        for (std::size_t i = 0; i < torsion_points.size(); ++i)
            if (torsion_orders[i] % static_cast<long>(p) == 0) s.columns.push_back(free_points.size() + i);
        if (s.columns.empty()) s.done = s.proved = true;
        // With E[p] rational, E(F_l)/p is never cyclic: this test cannot decide p.
        if (std::count_if(torsion_orders.begin(), torsion_orders.end(),
                          [p](long n) { return n % static_cast<long>(p) == 0; }) == 2)
            s.done = true;
        states.push_back(std::move(s));
    }
    auto open = [&] { return std::any_of(states.begin(), states.end(), [](const PrimeState& s) { return !s.done; }); };
    for (std::uint64_t l = 5; l <= kLargestReductionPrime && open(); l += 2) {
        if (!is_prime_u64_deterministic(l) || modp::residue_of(disc, l) == 0) continue;
        check_wall_clock_limit();
        std::vector<PointModP> reduced(all.size());
        bool usable = true;
        for (std::size_t i = 0; i < all.size() && usable; ++i) {
            PointModP& r = reduced[i];
            r.inf = false;
            usable = rational_residue(all[i].x, l, r.x) && rational_residue(all[i].y, l, r.y);
        }
        if (!usable) continue;
        const std::uint64_t n = elliptic_point_count(g, mpz_class(static_cast<unsigned long>(l))).get_ui();
        const ShortCurveModP curve{l, modp::residue_of(A, l), modp::residue_of(B, l)};
        for (PrimeState& s : states) {
            if (s.done) continue;
            // p || #E(F_l) holds for about one l in p; beyond many times that
            // the p-part is too often larger, and p stays undecided.
            if (++s.tried > kReductionTriesPerPrime * s.p + kSpareReductionPrimes) s.done = true;
            if (s.done || n % s.p != 0 || (n / s.p) % s.p == 0) continue;
            // p || #E(F_l): the p-part is cyclic of order p, and P -> (n/p) P
            // maps E(F_l)/p isomorphically onto it; coordinates are discrete
            // logarithms to a nonzero image.
            std::vector<PointModP> images;
            for (std::size_t c : s.columns) images.push_back(multiply_mod_p(curve, n / s.p, reduced[c]));
            const auto base = std::find_if(images.begin(), images.end(), [](const PointModP& q) { return !q.inf; });
            std::vector<std::uint64_t> row(images.size(), 0);
            if (base != images.end()) {
                for (std::size_t c = 0; c < images.size(); ++c) {
                    PointModP multiple;
                    for (std::uint64_t k = 0; k < s.p; ++k) {
                        if (multiple == images[c]) {
                            row[c] = k;
                            break;
                        }
                        multiple = add_mod_p(curve, multiple, *base);
                    }
                }
            }
            s.echelon.insert(std::move(row));
            ++s.useful;
            if (s.echelon.rows.size() == s.columns.size()) s.done = s.proved = true;
            else if (s.useful > s.columns.size() + kSpareReductionPrimes) s.done = true;
        }
    }
    std::vector<unsigned long> unproved;
    for (const PrimeState& s : states)
        if (!s.proved) unproved.push_back(s.p);
    return unproved;
}

}  // namespace

bool lattice_p_saturated(const GlobalReduction& g, const WeierstrassCurve& e, const std::vector<CurvePoint>& points,
                         unsigned long p) {
    if (p < 2 || !is_prime_u64_deterministic(p))
        throw Error(ErrorCode::kInvalidArgument, "saturation test: " + std::to_string(p) + " is not a prime");
    for (const CurvePoint& q : points)
        if (!is_on_curve(e, q))
            throw Error(ErrorCode::kInvalidArgument, "saturation test: " + point_to_string(q) + " is not on the curve");
    const std::vector<unsigned long> unproved = saturation_unproved(g, e, points, p + 1);
    return std::find(unproved.begin(), unproved.end(), p) == unproved.end();
}

MordellWeilVerification verify_mordell_weil_rank(const WeierstrassCurve& e, std::uint64_t bound) {
    require_nonsingular_curve(e, "Mordell-Weil verification");
    long rank_bound = -1;
    try {
        rank_bound = elliptic_rank_bound(e).upper;
    } catch (const Error& err) {
        // No descent for this curve yet: the points are still found and measured.
        if (!err.has_code(ErrorCode::kNotImplemented)) throw;
    }
    return verify_mordell_weil_rank(e, bound, rank_bound);
}

MordellWeilVerification verify_mordell_weil_rank(const WeierstrassCurve& e, std::uint64_t bound, long rank_bound) {
    require_nonsingular_curve(e, "Mordell-Weil verification");
    MordellWeilVerification out;
    out.rank_bound = rank_bound < 0 ? -1 : rank_bound;
    const std::vector<CurvePoint> candidates = search_points_of_infinite_order(e, bound);
    // The heights need the minimal model and the bad primes, which factor the
    // discriminant: not done when the box holds no point of infinite order.
    if (candidates.empty()) return out;
    const GlobalReduction g = global_reduction(e);
    const PairingContext ctx{g, e};
    std::vector<CurvePoint>& gens = out.generators;
    std::vector<BigFloat> gen_heights;
    HeightMatrix h;
    auto remeasure = [&] {
        gen_heights.clear();
        for (const CurvePoint& p : gens) gen_heights.push_back(ctx.height(p));
        h = height_pairing_matrix(g, e, gens);
    };
    for (const CurvePoint& q : candidates) {
        check_wall_clock_limit();
        const std::size_t r = gens.size();
        const BigFloat hq = ctx.height(q);
        std::vector<double> v(r);
        for (std::size_t j = 0; j < r; ++j) v[j] = ctx.pairing(q, gens[j], hq, gen_heights[j]);
        const std::vector<long double> x = solve_height_system(h, v);
        long double schur = hq.to_double();
        for (std::size_t j = 0; j < r; ++j) schur -= x[j] * v[j];
        if (schur > kIndependence * hq.to_double()) {
            if (out.rank_bound >= 0 && static_cast<long>(r) == out.rank_bound)
                throw Error(ErrorCode::kInternalError,
                            "Mordell-Weil verification: more independent points than the 2-descent bound " +
                                std::to_string(out.rank_bound) + " allows");
            gens.push_back(q);
            gen_heights.push_back(hq);
            for (std::size_t j = 0; j < r; ++j) h[j].push_back(v[j]);
            v.push_back(hq.to_double());
            h.push_back(std::move(v));
            continue;
        }
        const bool in_lattice = std::all_of(x.begin(), x.end(), [](long double c) {
            return std::fabs(c - std::nearbyint(c)) < kIntegralCoordinates;
        });
        if (in_lattice) continue;
        // q lies in the span but not in the lattice: the lattice grows.
        gens.push_back(q);
        gens = reduce_generators_lll(e, gens);
        remeasure();
    }
    gens = reduce_generators_lll(e, gens);
    out.heights = height_pairing_matrix(g, e, gens);
    out.regulator = height_matrix_determinant(out.heights);
    out.unsaturated_primes = saturation_unproved(g, e, gens, kSaturationPrimeBound);
    return out;
}

}  // namespace tovalix
