// 2-isogenies by Vélu's formulas and the 2-power part of an isogeny class;
// isogenies of odd prime degree from division polynomials, and the class.
#include "elliptic/isogeny.h"

#include <algorithm>

#include "base/deadline.h"
#include "base/error.h"
#include "elliptic/curve_isomorphism.h"
#include "elliptic/point_count.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/primes.h"
#include "poly/factor_univariate.h"
#include "poly/poly.h"
#include "poly/poly_mul.h"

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

namespace {

// Dense polynomials, lowest coefficient first, no trailing zeros.
using IntPoly = std::vector<mpz_class>;
using RatPoly = std::vector<Rational>;

template <typename C>
void dense_trim(std::vector<C>& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

template <typename C>
std::vector<C> dense_mul(const std::vector<C>& a, const std::vector<C>& b) {
    if (a.empty() || b.empty()) return {};
    std::vector<C> r(a.size() + b.size() - 1, C(0));
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0) continue;
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    }
    dense_trim(r);
    return r;
}

template <typename C>
std::vector<C> dense_sub(std::vector<C> a, const std::vector<C>& b) {
    if (a.size() < b.size()) a.resize(b.size(), C(0));
    for (std::size_t i = 0; i < b.size(); ++i) a[i] -= b[i];
    dense_trim(a);
    return a;
}

// a mod m for a monic m.
RatPoly dense_remainder_monic(RatPoly a, const RatPoly& m) {
    const std::size_t d = m.size() - 1;
    for (std::size_t k = a.size(); k-- > d;) {
        if (a[k] == 0) continue;
        const Rational c = a[k];
        for (std::size_t i = 0; i <= d; ++i) a[k - d + i] -= c * m[i];
    }
    dense_trim(a);
    return a;
}

Poly<Rational> dense_to_poly(const IntPoly& a) {
    Poly<Rational> p(Rational(0), {"x"});
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != 0) p.add_term(Monomial({static_cast<uint32_t>(i)}), Rational(a[i]));
    return p;
}

// The monic dense form of a univariate Poly.
RatPoly dense_monic_of(const Poly<Rational>& p) {
    RatPoly r;
    for (const auto& t : p.terms) {
        const std::size_t e = t.monomial.exponent(0);
        if (r.size() <= e) r.resize(e + 1, Rational(0));
        r[e] = t.coefficient;
    }
    dense_trim(r);
    const Rational lead = r.back();
    for (Rational& c : r) c = c / lead;
    return r;
}

// Whether the roots of the monic h are closed under x -> x(2P) on
// y^2 = x^3 + A x + B: h(N/D) D^d = 0 mod h with x(2P) = N/D,
// N = x^4 - 2A x^2 - 8B x + A^2, D = 4 (x^3 + A x + B).
bool roots_closed_under_doubling(const RatPoly& h, const Rational& A, const Rational& B) {
    const std::size_t d = h.size() - 1;
    const RatPoly n = dense_remainder_monic({A * A, Rational(-8) * B, Rational(-2) * A, Rational(0), Rational(1)}, h);
    const RatPoly den = dense_remainder_monic({Rational(4) * B, Rational(4) * A, Rational(0), Rational(4)}, h);
    // Horner in the homogenised form: sum h_i N^i D^(d-i).
    std::vector<RatPoly> den_powers{RatPoly{Rational(1)}};
    for (std::size_t i = 1; i <= d; ++i) den_powers.push_back(dense_remainder_monic(dense_mul(den_powers.back(), den), h));
    RatPoly sum, n_power{Rational(1)};
    for (std::size_t i = 0; i <= d; ++i) {
        RatPoly term = dense_remainder_monic(dense_mul(n_power, den_powers[d - i]), h);
        for (Rational& c : term) c = c * h[i];
        sum = dense_sub(sum, term);
        n_power = dense_remainder_monic(dense_mul(n_power, n), h);
    }
    return dense_remainder_monic(sum, h).empty();
}

// Vélu for a kernel of odd order 2d + 1 on y^2 = x^3 + A x + B:
// v = sum over the d pairs ±Q of 2 (3 x_Q^2 + A), w = sum of
// 10 x_Q^3 + 6 A x_Q + 4 B; the codomain is A - 5 v, B - 7 w. The power sums
// come from the kernel polynomial's top coefficients by Newton's identities.
WeierstrassCurve velu_codomain_odd(const RatPoly& h, const Rational& A, const Rational& B) {
    const std::size_t d = h.size() - 1;
    auto coef = [&](std::size_t k) { return k <= d ? h[d - k] : Rational(0); };  // of x^(d-k)
    const Rational e1 = -coef(1), e2 = coef(2), e3 = -coef(3);
    const Rational p1 = e1, p2 = e1 * e1 - Rational(2) * e2, p3 = e1 * e1 * e1 - Rational(3) * e1 * e2 + Rational(3) * e3;
    const Rational dd(static_cast<long>(d));
    const Rational v = Rational(6) * p2 + Rational(2) * A * dd;
    const Rational w = Rational(10) * p3 + Rational(6) * A * p1 + Rational(4) * B * dd;
    return short_weierstrass_curve(A - Rational(5) * v, B - Rational(7) * w);
}

// Few good primes suffice to catch a wrong codomain; isogenous curves have
// equal a_p at every good prime.
constexpr long kCodomainCheckPrimes = 12;
// The sieve looks at the good primes below this.
constexpr long kIsogenySievePrimeBound = 500;

// y^2 = x^3 + A x + B with A = -27 c4 u^4, B = -54 c6 u^6 and u clearing the
// denominators: integral and isomorphic to e, found without factoring (the
// minimal model would need the discriminant's primes, which can take long).
struct IntegralShortModel {
    mpz_class A, B, disc;  // disc = 4 A^3 + 27 B^2
    WeierstrassCurve curve;
};

IntegralShortModel integral_short_model_unfactored(const WeierstrassCurve& e) {
    const Rational c4 = weierstrass_c4(e), c6 = weierstrass_c6(e);
    const mpz_class u = c4.denominator() * c6.denominator();
    const mpz_class u2 = u * u, u4 = u2 * u2, u6 = u4 * u2;
    IntegralShortModel m;
    m.A = (Rational(-27) * c4 * Rational(u4)).numerator();
    m.B = (Rational(-54) * c6 * Rational(u6)).numerator();
    m.disc = 4 * m.A * m.A * m.A + 27 * m.B * m.B;
    m.curve = short_weierstrass_curve(Rational(m.A), Rational(m.B));
    return m;
}

// a_p at a prime p >= 5 of good reduction of the model (p not dividing disc).
mpz_class short_model_trace(const IntegralShortModel& m, long p) {
    return mpz_class(p) + 1 - point_count_naive(m.curve, static_cast<std::uint64_t>(p));
}

bool good_sieve_prime(const IntegralShortModel& m, long p) {
    return is_prime_u64_deterministic(static_cast<std::uint64_t>(p)) && !mpz_divisible_ui_p(m.disc.get_mpz_t(), p);
}

bool same_traces(const IntegralShortModel& m1, const IntegralShortModel& m2) {
    long checked = 0;
    for (long p = 5; checked < kCodomainCheckPrimes; p += 2) {
        if (!good_sieve_prime(m1, p) || !good_sieve_prime(m2, p)) continue;
        if (short_model_trace(m1, p) != short_model_trace(m2, p)) return false;
        ++checked;
    }
    return true;
}

// A model (0, A, B) of the curve, integral and scaled down as far as it goes.
CurveCoefficients3 small_a2_a4_a6_model(const WeierstrassCurve& e) {
    const IntegralShortModel m = integral_short_model_unfactored(e);
    CurveCoefficients3 c = {mpz_class(0), m.A, m.B};
    reduce_scale(c);
    return c;
}

bool is_searched_odd_degree(long l) {
    return std::find(std::begin(kSearchedOddIsogenyDegrees), std::end(kSearchedOddIsogenyDegrees), l) !=
           std::end(kSearchedOddIsogenyDegrees);
}

bool isogeny_degree_possible(const IntegralShortModel& m, long l) {
    const mpz_class ml(l);
    for (long p = 5; p < kIsogenySievePrimeBound; p += 2) {
        if (p == l || !good_sieve_prime(m, p)) continue;
        const mpz_class ap = short_model_trace(m, p);
        const mpz_class disc = ap * ap - 4 * p;
        if (mpz_kronecker(disc.get_mpz_t(), ml.get_mpz_t()) == -1) return false;
    }
    return true;
}

}  // namespace

std::vector<mpz_class> division_polynomial_odd(const mpz_class& A, const mpz_class& B, long n) {
    if (n < 1 || n % 2 == 0)
        throw Error(ErrorCode::kInvalidArgument, "division polynomial: the index must be odd and positive, not " +
                                                     std::to_string(n));
    // g_k = psi_k for odd k, psi_k / (2y) for even k; F = (2y)^2 = 4 (x^3 + A x + B).
    const IntPoly F = {4 * B, 4 * A, mpz_class(0), mpz_class(4)};
    const IntPoly F2 = dense_mul(F, F);
    std::vector<IntPoly> g(static_cast<std::size_t>(std::max<long>(n, 4)) + 3);
    g[0] = {};
    g[1] = {mpz_class(1)};
    g[2] = {mpz_class(1)};
    g[3] = {-A * A, 12 * B, 6 * A, mpz_class(0), mpz_class(3)};
    g[4] = {-2 * (8 * B * B + A * A * A), -8 * A * B, -10 * A * A, 40 * B, 10 * A, mpz_class(0), mpz_class(2)};
    for (long k = 5; k <= n; ++k) {
        check_wall_clock_limit();
        const long m = k / 2;
        auto at = [&](long i) -> const IntPoly& { return g[static_cast<std::size_t>(i)]; };
        auto cube = [&](const IntPoly& a) { return dense_mul(dense_mul(a, a), a); };
        if (k % 2 == 1) {
            // psi_{2m+1} = psi_{m+2} psi_m^3 - psi_{m-1} psi_{m+1}^3
            IntPoly left = dense_mul(at(m + 2), cube(at(m))), right = dense_mul(at(m - 1), cube(at(m + 1)));
            if (m % 2 == 0) {
                left = dense_mul(left, F2);
            } else {
                right = dense_mul(right, F2);
            }
            g[static_cast<std::size_t>(k)] = dense_sub(left, right);
        } else {
            // psi_{2m} = psi_m (psi_{m+2} psi_{m-1}^2 - psi_{m-2} psi_{m+1}^2) / (2y)
            const IntPoly inner = dense_sub(dense_mul(at(m + 2), dense_mul(at(m - 1), at(m - 1))),
                                           dense_mul(at(m - 2), dense_mul(at(m + 1), at(m + 1))));
            g[static_cast<std::size_t>(k)] = dense_mul(at(m), inner);
        }
    }
    return g[static_cast<std::size_t>(n)];
}

bool isogeny_degree_possible(const WeierstrassCurve& e, long l) {
    if (l < 2 || !is_prime_u64_deterministic(static_cast<std::uint64_t>(l)))
        throw Error(ErrorCode::kInvalidArgument, "isogeny degree: " + std::to_string(l) + " is not a prime");
    require_nonsingular_curve(e, "isogeny degree");
    return isogeny_degree_possible(integral_short_model_unfactored(e), l);
}

std::vector<OddPrimeIsogeny> odd_prime_isogenies(const WeierstrassCurve& e, long l) {
    if (!is_searched_odd_degree(l))
        throw Error(ErrorCode::kInvalidArgument,
                    "odd isogenies: degree " + std::to_string(l) + " is not one of 3, 5, 7, 11, 13");
    require_nonsingular_curve(e, "odd isogenies");
    const IntegralShortModel m = integral_short_model_unfactored(e);
    if (!isogeny_degree_possible(m, l)) return {};
    const WeierstrassCurve& shortm = m.curve;
    const Rational A = shortm.a4, B = shortm.a6;
    const std::vector<Poly<Rational>> factors =
        factor_univariate(dense_to_poly(division_polynomial_odd(A.numerator(), B.numerator(), l)));
    const std::size_t d = static_cast<std::size_t>((l - 1) / 2);
    std::vector<RatPoly> small;
    for (const Poly<Rational>& f : factors) {
        RatPoly m = dense_monic_of(f);
        if (m.size() >= 2 && m.size() - 1 <= d) small.push_back(std::move(m));
    }
    // A subgroup's abscissae are Galois-stable: its kernel polynomial is a
    // product of rational factors of degree at most d.
    constexpr std::size_t kMaxSmallFactors = 20;
    if (small.size() > kMaxSmallFactors)
        throw Error(ErrorCode::kResourceLimit, "odd isogenies: too many small factors of the division polynomial");
    std::vector<OddPrimeIsogeny> out;
    for (unsigned long mask = 1; mask < (1UL << small.size()); ++mask) {
        std::size_t degree = 0;
        for (std::size_t i = 0; i < small.size(); ++i)
            if (mask >> i & 1) degree += small[i].size() - 1;
        if (degree != d) continue;
        RatPoly h{Rational(1)};
        for (std::size_t i = 0; i < small.size(); ++i)
            if (mask >> i & 1) h = dense_mul(h, small[i]);
        if (!roots_closed_under_doubling(h, A, B)) continue;
        OddPrimeIsogeny phi;
        phi.degree = l;
        phi.domain = shortm;
        phi.codomain = velu_codomain_odd(h, A, B);
        phi.kernel = std::move(h);
        if (!same_traces(m, integral_short_model_unfactored(phi.codomain)))
            throw Error(ErrorCode::kInternalError, "odd isogenies: the codomain of degree " + std::to_string(l) +
                                                       " is not isogenous to " + curve_to_string(e));
        out.push_back(std::move(phi));
    }
    return out;
}

IsogenyClassResult elliptic_isogeny_class(const CurveCoefficients3& curve) {
    require_nonsingular_curve(curve_from_a2_a4_a6(curve), "isogeny class");
    IsogenyClassResult out;
    std::vector<CurveCoefficients3>& curves = out.curves;
    curves = {curve};
    std::vector<WeierstrassCurve> models = {curve_from_a2_a4_a6(curve)};
    auto add = [&](const CurveCoefficients3& image) {
        const WeierstrassCurve model = curve_from_a2_a4_a6(image);
        const bool known = std::any_of(models.begin(), models.end(),
                                       [&](const WeierstrassCurve& m) { return curves_isomorphic_over_q(m, model); });
        if (known) return;
        if (curves.size() == kMaxTwoPowerClassSize)
            throw Error(ErrorCode::kInternalError, "isogeny class: more than " + std::to_string(kMaxTwoPowerClassSize) +
                                                       " curves, beyond Kenku's bound");
        curves.push_back(image);
        models.push_back(model);
    };
    for (std::size_t i = 0; i < curves.size(); ++i) {
        check_wall_clock_limit();
        const CurveCoefficients3 c = curves[i];
        for (const mpz_class& x0 : monic_cubic_integer_roots(c[0], c[1], c[2])) {
            const mpz_class s = 3 * x0 + c[0], t = (3 * x0 + 2 * c[0]) * x0 + c[1];
            CurveCoefficients3 image = {-2 * s, s * s - 4 * t, mpz_class(0)};
            reduce_scale(image);
            add(image);
        }
        const WeierstrassCurve e = curve_from_a2_a4_a6(c);
        const IntegralShortModel m = integral_short_model_unfactored(e);
        for (long l : kSearchedOddIsogenyDegrees) {
            if (!isogeny_degree_possible(m, l)) continue;
            for (const OddPrimeIsogeny& phi : odd_prime_isogenies(e, l)) add(small_a2_a4_a6_model(phi.codomain));
        }
        for (long l : kSievedOnlyIsogenyDegrees)
            if (isogeny_degree_possible(m, l) &&
                std::find(out.unsearched.begin(), out.unsearched.end(), l) == out.unsearched.end())
                out.unsearched.push_back(l);
    }
    return out;
}

}  // namespace tovalix
