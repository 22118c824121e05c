#include "algebra/singularities/plane_curves.h"

#include <cstdlib>
#include <utility>

#include "algebra/ideals/decomposition.h"
#include "base/deadline.h"
#include "base/error.h"
#include "poly/coefficients.h"
#include "poly/multivariate_division.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

// Points blown up in one resolution before the run is refused: a reduced
// curve of degree d needs at most about d^2/2 (its delta invariants are
// bounded by the arithmetic genus plus d), so this is only reached by curves
// far beyond what the Groebner bases underneath could handle.
constexpr std::size_t kMaxBlowUps = 100000;

// Shears y -> y + c*x tried for shape position and a chart that sees every
// tangent: the bad c are finitely many (the tangent slopes and the slopes of
// lines through two conjugates), so a few dozen integers always suffice for
// the curves this code can handle.
constexpr long kMaxShear = 64;

void require_plane_curve(const Poly<Rational>& f) {
    if (f.variables.size() != 2) throw Error(ErrorCode::kInvalidArgument, "requires a plane curve (2 variables)");
}

Poly<Rational> curve_variable(const Poly<Rational>& f, std::size_t i) { return Poly<Rational>(i, f.variables); }

Poly<Rational> curve_constant(const Poly<Rational>& f, const Rational& c) { return Poly<Rational>(c, f.variables); }

// f, f_x, f_y (the zero ones left out) and the extra generators.
Ideal curve_singular_ideal(const Poly<Rational>& f, const Ideal& extra) {
    Ideal S = hypersurface_singular_ideal(f);
    for (const auto& e : extra) S.push_back(e);
    return S;
}

// A reduced curve has finitely many singular points; a repeated factor p
// divides f, f_x and f_y (and conversely an irreducible p dividing all three
// divides f twice, since p does not divide both of its own derivatives).
void require_reduced(const Poly<Rational>& f) {
    if (f.is_zero()) throw Error(ErrorCode::kDomainError, "the zero polynomial defines no curve");
    if (hypersurface_repeated_factor(f))
        throw Error(ErrorCode::kDomainError, "the curve has a multiple component: its singular points are not isolated");
}

// y -> y + c*x.
Poly<Rational> shear_curve(const Poly<Rational>& p, long c) {
    if (c == 0) return p;
    return substitute_polynomial(p, 1, curve_variable(p, 1) + scale(curve_variable(p, 0), Rational(c)));
}

struct OrbitShape {
    Poly<Rational> g;  // the eliminant in y
    Poly<Rational> h;  // x = h(y) on the orbit
};

// The lex basis [g(y), x - h(y)] of a zero-dimensional prime, when the
// second coordinate separates its points.
bool orbit_shape(const Ideal& P, OrbitShape& out) {
    const Ideal B = ideal_basis(P, Lex);
    if (B.size() != 2) return false;
    for (int k = 0; k < 2; ++k) {
        const Poly<Rational>& g = B[static_cast<std::size_t>(k)];
        const Poly<Rational>& q = B[static_cast<std::size_t>(1 - k)];
        if (degree_in(g, 0) != 0 || degree_in(q, 0) != 1) continue;
        Poly<Rational> h = curve_variable(q, 0) - q;
        if (degree_in(h, 0) != 0) return false;  // q is not monic x - h(y)
        out.g = g;
        out.h = std::move(h);
        return true;
    }
    return false;
}

struct OrbitTally {
    std::vector<InfinitelyNearPoint> points;  // counts of geometric points over the whole orbit
    std::size_t blow_ups = 0;
};

// Blows up the orbit of singular points P of f and, recursively, the singular
// points of the strict transform over it.  In the chart x = h(y) + g(y)*s
// (s takes the name of x) the total transform is g^m times the strict one, m
// the multiplicity at every conjugate; the chart misses only the direction
// g = 0 of each point, so a shear_curve is chosen for which the strict transform
// meets the exceptional divisor in m points counted with multiplicity.
void blow_up_orbit(const Poly<Rational>& f, const Ideal& P, OrbitTally& tally) {
    check_wall_clock_limit();
    for (long k = 0; k <= 2 * kMaxShear; ++k) {
        const long c = (k % 2 == 1) ? (k + 1) / 2 : -(k / 2);
        Ideal Pc;
        for (const auto& p : P) Pc.push_back(shear_curve(p, c));
        OrbitShape S;
        if (!orbit_shape(Pc, S)) continue;
        const Poly<Rational> fc = shear_curve(f, c);
        Poly<Rational> F = substitute_polynomial(fc, 0, S.h + S.g * curve_variable(fc, 0));
        uint32_t m = 0;
        while (auto q = try_exact_divide_multivariate(F, S.g)) {
            F = std::move(*q);
            ++m;
        }
        if (m < 2) throw Error(ErrorCode::kInternalError, "blow-up: the orbit is not singular on the curve");
        // The restriction to the exceptional divisor has degree m in s exactly
        // when no tangent is the missed direction.
        if (divide_univariate(coefficient_of_power(F, 0, m), S.g).second.is_zero()) continue;
        const uint32_t degree = degree_in(S.g, 1);
        tally.points.push_back({m, degree});
        tally.blow_ups += degree;
        if (tally.blow_ups > kMaxBlowUps)
            throw Error(ErrorCode::kResourceLimit, "the resolution needs more than " + std::to_string(kMaxBlowUps) +
                                                       " blow-ups");
        const Ideal over = curve_singular_ideal(F, {S.g});
        const Ideal G = ideal_basis(over);
        if (contains_unit(G)) return;
        for (const Ideal& Q : minimal_primes(G)) blow_up_orbit(F, Q, tally);
        return;
    }
    throw Error(ErrorCode::kInternalError, "blow-up: no coordinates found that separate the conjugate points");
}

SingularPointOrbit resolve_orbit(const Poly<Rational>& f, Ideal P) {
    SingularPointOrbit o;
    o.prime = std::move(P);
    OrbitTally tally;
    blow_up_orbit(f, o.prime, tally);
    o.degree = tally.points.front().count;
    o.multiplicity = tally.points.front().multiplicity;
    for (InfinitelyNearPoint p : tally.points) {
        p.count /= o.degree;  // conjugate orbits spread evenly over the conjugates below
        o.resolution.push_back(p);
        o.delta += uint64_t(p.count) * p.multiplicity * (p.multiplicity - 1) / 2;
    }
    if (o.degree == 1) {
        OrbitShape S;
        if (orbit_shape(o.prime, S)) {
            const Rational b = -constant_term(S.g) / leading_coefficient(S.g);
            o.point = {evaluate_polynomial(S.h, {Rational(0), b}), b};
        }
    }
    return o;
}

// Orbits of singular points of f lying on V(extra).
std::vector<SingularPointOrbit> singular_orbits_on(const Poly<Rational>& f, const Ideal& extra) {
    std::vector<SingularPointOrbit> out;
    const Ideal G = ideal_basis(curve_singular_ideal(f, extra));
    if (contains_unit(G)) return out;
    for (Ideal& Q : minimal_primes(G)) out.push_back(resolve_orbit(f, std::move(Q)));
    return out;
}

}  // namespace

Ideal hypersurface_singular_ideal(const Poly<Rational>& f) {
    Ideal S = {f};
    for (std::size_t i = 0; i < f.variables.size(); ++i) {
        Poly<Rational> d = partial_derivative(f, i);
        if (!d.is_zero()) S.push_back(std::move(d));
    }
    return S;
}

bool is_smooth_hypersurface(const Poly<Rational>& f) {
    if (f.is_zero()) return false;
    return contains_unit(ideal_basis(hypersurface_singular_ideal(f)));
}

std::optional<Poly<Rational>> hypersurface_repeated_factor(const Poly<Rational>& f) {
    Poly<Rational> g = f;
    for (std::size_t i = 0; i < f.variables.size(); ++i) {
        const Poly<Rational> d = partial_derivative(f, i);
        if (!d.is_zero()) g = gcd_multivariate(g, d);
    }
    if (is_constant_polynomial(g)) return std::nullopt;
    return g;
}

std::vector<SingularPointOrbit> plane_curve_singular_orbits(const Poly<Rational>& f) {
    require_plane_curve(f);
    require_reduced(f);
    return singular_orbits_on(f, {});
}

std::vector<std::vector<Rational>> plane_curve_singular_points(const Poly<Rational>& f) {
    std::vector<std::vector<Rational>> out;
    for (const auto& o : plane_curve_singular_orbits(f))
        if (o.degree == 1) out.push_back(o.point);
    return out;
}

std::vector<uint32_t> blow_up_multiplicities(const Poly<Rational>& f, const Rational& a, const Rational& b) {
    require_plane_curve(f);
    if (evaluate_polynomial(f, {a, b}) != Rational(0))
        throw Error(ErrorCode::kDomainError,
                    "the point (" + a.to_string() + ", " + b.to_string() + ") is not on the curve");
    require_reduced(f);
    const Ideal point = {curve_variable(f, 0) - curve_constant(f, a), curve_variable(f, 1) - curve_constant(f, b)};
    std::vector<uint32_t> mults;
    const Ideal G = ideal_basis(curve_singular_ideal(f, point));
    if (contains_unit(G)) return mults;
    const SingularPointOrbit o = resolve_orbit(f, ideal_basis(point));
    for (const auto& p : o.resolution)
        for (uint32_t k = 0; k < p.count; ++k) mults.push_back(p.multiplicity);
    return mults;
}

int64_t plane_curve_genus(const Poly<Rational>& f) {
    require_plane_curve(f);
    if (f.is_zero() || is_constant_polynomial(f)) throw Error(ErrorCode::kDomainError, "a constant defines no curve");
    require_reduced(f);
    const int64_t d = total_degree(f);
    int64_t genus = (d - 1) * (d - 2) / 2;
    if (d <= 1) return 0;
    auto subtract = [&genus](const std::vector<SingularPointOrbit>& orbits) {
        for (const auto& o : orbits) genus -= int64_t(o.degree) * int64_t(o.delta);
    };
    subtract(singular_orbits_on(f, {}));
    // The projective closure F(x, y, z); its points at infinity in the chart
    // x = 1 (coordinates y, z: those on z = 0) and the one point (0 : 1 : 0).
    const Poly<Rational> F = homogenize(f, fresh_variable_name(f.variables, "z"), static_cast<uint32_t>(d));
    const Poly<Rational> chart_x = dehomogenize(F, 0);
    subtract(singular_orbits_on(chart_x, {curve_variable(chart_x, 1)}));
    const Poly<Rational> chart_y = dehomogenize(F, 1);
    subtract(singular_orbits_on(chart_y, {curve_variable(chart_y, 0), curve_variable(chart_y, 1)}));
    return genus;
}

}  // namespace tovalix
