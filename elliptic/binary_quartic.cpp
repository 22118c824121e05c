// Binary quartics of the 2-descent: invariants, roots, equivalence, reduced
// enumeration and the covering map.
#include "elliptic/binary_quartic.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/error.h"
#include "base/scratch_mpz.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/sturm.h"

namespace tovalix {

namespace {

using Real = long double;

// Trials of the exact step the enumeration may make before it gives up.
constexpr double kEnumerationBudget = 4.0e8;

// Goes through double, so the result carries only double precision; values past 1e300 or not
// finite are refused with ErrorCode::kResourceLimit, and `what` names the value in the message.
Real mpz_to_real(const mpz_class& n, const char* what) {
    const double d = mpz_get_d(n.get_mpz_t());
    if (!std::isfinite(d) || std::fabs(d) > 1e300)
        throw Error(ErrorCode::kResourceLimit, std::string("quartic enumeration: ") + what + " is beyond double range");
    return static_cast<Real>(d);
}

// One Newton step or two on a root of X^3 - 3 I X + J found by a closed formula.
Real polish_resolvent_root(Real x, Real I, Real J) {
    // At most three Newton steps on X^3 - 3 I X + J. It stops at a zero derivative, a double root,
    // or a non-finite step, and keeps the last good x.
    for (int i = 0; i < 3; ++i) {
        const Real f = (x * x - 3 * I) * x + J, df = 3 * x * x - 3 * I;
        if (df == 0) break;
        const Real step = f / df;
        if (!std::isfinite(step)) break;
        x -= step;
    }
    return x;
}

// floor and ceil already give integral values, so the conversion through double to mpz is exact
// while the value fits a double.
mpz_class floor_of(Real v) {
    mpz_class out;
    mpz_set_d(out.get_mpz_t(), static_cast<double>(std::floor(v)));
    return out;
}
mpz_class ceil_of(Real v) {
    mpz_class out;
    mpz_set_d(out.get_mpz_t(), static_cast<double>(std::ceil(v)));
    return out;
}

// Cheap residue filters reject most non-squares before any square root. On a true result, root
// holds the integer square root.
bool is_square_128(__int128 n, __int128& root) {
    if (n < 0) return false;
    // Squares mod 64 end in one of 12 residues.
    constexpr std::uint64_t kSquaresMod64 = 0x0202021202030213ull;
    // Tests the bit of n mod 64 in the mask; a clear bit means n is not a square modulo 64.
    if (!((kSquaresMod64 >> static_cast<unsigned>(n & 63)) & 1)) return false;
    // and modulo 63, 65 and 11 in 16, 21 and 6 residues: together they pass about one in 120.
    static const auto residue_filter = [] {
        std::array<bool, 45045> ok{};
        for (long r = 0; r < 45045; ++r) {
            bool s63 = false, s65 = false, s11 = false;
            for (long i = 0; i < 65; ++i) {
                s63 = s63 || (i * i) % 63 == r % 63;
                s65 = s65 || (i * i) % 65 == r % 65;
                s11 = s11 || (i * i) % 11 == r % 11;
            }
            ok[static_cast<std::size_t>(r)] = s63 && s65 && s11;
        }
        return ok;
    }();
    // n is nonnegative here, so n % 45045 is a valid index.
    if (!residue_filter[static_cast<std::size_t>(n % 45045)]) return false;
    // The long double square root may be off for large n; the two loops correct r to the exact
    // floor of sqrt(n).
    __int128 r = static_cast<__int128>(std::sqrt(static_cast<long double>(n)));
    while (r > 0 && r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    root = r;
    return r * r == n;
}

// The c in [cfirst, clast] with 27 | X(c) and -X/27 a square, X = (H^2 - 48 I a^2) H + 64 J a^3 and
// H = 8 a c - 3 b^2, in 128-bit arithmetic (the caller has bounded |X| below 10^35). X mod 27
// depends on c mod 27 only, so the residues that fail are skipped.
void search_c_128(long a, long b, long cfirst, long clast, __int128 I, __int128 J,
                  const std::function<void(const mpz_class&, const mpz_class&, const mpz_class&, const mpz_class&)>& report) {
    // x_of(r) for r = 0..26 decides which residues of c mod 27 can give 27 | X. For each passing
    // r, c starts at the least value at or above cfirst congruent to r. With cfirst = -5 and r =
    // 3, c starts at -5 + 8 = 3; with cfirst = 30 it starts at 30.
    const __int128 A = a, B = b;
    const auto x_of = [&](__int128 c) {
        const __int128 H = 8 * A * c - 3 * B * B;
        return (H * H - 48 * I * A * A) * H + 64 * J * A * A * A;
    };
    for (long r = 0; r < 27; ++r) {
        if (x_of(r) % 27 != 0) continue;
        long c = cfirst + ((r - cfirst) % 27 + 27) % 27;
        for (; c <= clast; c += 27) {
            const __int128 X = x_of(c);
            __int128 R = 0;
            // 27 divides X, so -X / 27 is exact; a positive X gives a negative value, which
            // is_square_128 rejects.
            if (!is_square_128(-X / 27, R)) continue;
            report(mpz_class(a), mpz_class(b), mpz_class(c), mpz_from_int128(R));
        }
    }
}

// One interval of leading coefficients, with a function that gives the interval for H = 8 a c - 3
// b^2 at each a.
struct LeadingRange {
    Real first, last;                                   // a in [first, last], widened by the caller
    std::function<void(Real a, Real& h1, Real& h2)> h;  // H between h1 and h2
};

}  // namespace

mpz_class quartic_invariant_i(const IntegerQuartic& g) {
    const mpz_class &a = g[4], &b = g[3], &c = g[2], &d = g[1], &e = g[0];
    return 12 * a * e - 3 * b * d + c * c;
}

mpz_class quartic_invariant_j(const IntegerQuartic& g) {
    const mpz_class &a = g[4], &b = g[3], &c = g[2], &d = g[1], &e = g[0];
    return 72 * a * c * e + 9 * b * c * d - 27 * a * d * d - 27 * b * b * e - 2 * c * c * c;
}

// Horner in x, each lower coefficient multiplied by the next power of z. For x^4 + 1 at x = 1, z =
// 2 the steps give 1, 1, 1, 1, then 1 + 1 * 16 = 17.
mpz_class quartic_form_value(const IntegerQuartic& g, const mpz_class& x, const mpz_class& z) {
    mpz_class v = g[4], zk = z;
    for (int i = 3; i >= 0; --i) {
        v = v * x + g[static_cast<std::size_t>(i)] * zk;
        zk *= z;
    }
    return v;
}

// Sturm count over the interval from -bound to bound, with bound taken from real_root_bound.
int quartic_real_root_count(const IntegerQuartic& g) {
    const Poly<Rational> p = univariate_from_integers({g[0], g[1], g[2], g[3], g[4]}, {"x"});
    const mpz_class bound = real_root_bound(p);
    return static_cast<int>(sturm_count_real_roots(p, Rational(mpz_class(-bound)), Rational(bound)));
}

bool quartic_has_rational_root(const IntegerQuartic& g) {
    // A zero constant term makes x = 0 a root, so no factoring is needed.
    if (g[0] == 0) return true;
    const Poly<Rational> p = univariate_from_integers({g[0], g[1], g[2], g[3], g[4]}, {"x"});
    for (const auto& f : factor_univariate(p))
        if (total_degree(f) == 1) return true;
    return false;
}

bool quartics_equivalent(const IntegerQuartic& g1, const IntegerQuartic& g2, const mpz_class& I, const mpz_class& J) {
    // Equivalent quartics have the same number of real roots, so differing counts reject at once.
    if (quartic_real_root_count(g1) != quartic_real_root_count(g2)) return false;
    const mpz_class &a1 = g1[4], &b1 = g1[3], &c1 = g1[2], &d1 = g1[1];
    const mpz_class &a2 = g2[4], &b2 = g2[3], &c2 = g2[2], &d2 = g2[1];
    const mpz_class G1 = 3 * b1 * b1 - 8 * a1 * c1, G2 = 3 * b2 * b2 - 8 * a2 * c2;
    const mpz_class R1 = b1 * b1 * b1 + 8 * a1 * a1 * d1 - 4 * a1 * b1 * c1;
    const mpz_class R2 = b2 * b2 * b2 + 8 * a2 * a2 * d2 - 4 * a2 * b2 * c2;
    const Rational alpha(mpz_class(32 * a1 * a2 * I + G1 * G2), mpz_class(3));
    const Rational gamma(mpz_class(64 * I * (a2 * a2 * G1 * G1 + a1 * a1 * G2 * G2 + a1 * a2 * G1 * G2) -
                                   256 * J * a1 * a2 * (a1 * G2 + a2 * G1) - G1 * G1 * G2 * G2),
                         mpz_class(27));
    const mpz_class beta = R1 * R2;
    // A zero gamma makes t = 0 a root of F.
    if (gamma.is_zero()) return true;
    // F(t) = t^4 - 2 alpha t^2 - 8 beta t + gamma, made integral.
    const mpz_class den = 27;
    const std::vector<mpz_class> coeffs{(gamma * Rational(den)).numerator(), mpz_class(-8 * beta * den),
                                        (Rational(-2) * alpha * Rational(den)).numerator(), mpz_class(0), den};
    for (const auto& f : factor_univariate(univariate_from_integers(coeffs, {"t"})))
        if (total_degree(f) == 1) return true;
    return false;
}

void enumerate_quartics(const mpz_class& I, const mpz_class& J, const std::function<void(const IntegerQuartic&)>& found) {
    // The sign of 4 I^3 - J^2 picks three real resolvent roots or one; zero means a singular
    // curve.
    const mpz_class disc = 4 * I * I * I - J * J;
    if (disc == 0) throw Error(ErrorCode::kInvalidArgument, "quartic enumeration: 4 I^3 = J^2 (singular curve)");
    const Real Id = mpz_to_real(I, "I"), Jd = mpz_to_real(J, "J");

    std::vector<LeadingRange> ranges;
    Real scale = 1;
    if (disc > 0) {
        // Three real roots of X^3 - 3 I X + J (then I > 0): X = 2 sqrt(I) cos(t).
        const Real r = std::sqrt(Id);
        // Rounding can push the cosine slightly outside [-1, 1], and acos would then give NaN,
        // hence the clamp.
        Real cos3t = -Jd / (2 * Id * r);
        cos3t = std::clamp<Real>(cos3t, -1, 1);
        const Real t = std::acos(cos3t) / 3;
        std::array<Real, 3> x{};
        for (int k = 0; k < 3; ++k)
            x[static_cast<std::size_t>(k)] =
                polish_resolvent_root(2 * r * std::cos(t - 2 * std::numbers::pi_v<Real> * k / 3), Id, Jd);
        // Sorted descending, so x1 >= x2 >= x3.
        std::sort(x.begin(), x.end(), std::greater<Real>());
        const Real x1 = x[0], x2 = x[1], x3 = x[2];
        // scale is the largest root size, sqrt|I| or 1, whichever is most; it sizes the slack on
        // every bound.
        scale = std::max({std::fabs(x1), std::fabs(x3), std::sqrt(std::fabs(Id)), Real(1)});
        ranges.push_back({1, (x1 - x3) / 9, [=](Real a, Real& h1, Real& h2) {
                              h1 = 4 * a * x2;
                              h2 = std::min(4 * a * x1, 4 * a * x3 + 4 * (x3 * x3 - Id) / 3);
                          }});
        // x3 < x2, so this second range can reach negative a.
        ranges.push_back({(x3 - x2) / 9, (x1 - x2) / 9, [=](Real a, Real& h1, Real& h2) {
                              h1 = 4 * a * x2 + 4 * (x2 * x2 - Id) / 3;
                              h2 = 4 * a * x3;
                          }});
    } else {
        // One real root x1 (Cardano: x1 = u + v, u v = I, u^3 + v^3 = -J) and z, conj(z).
        const Real root = std::sqrt(mpz_to_real(mpz_class(-disc), "J^2 - 4 I^3"));
        // Picking the sign that matches -J adds two numbers of like sign, so u^3 avoids
        // cancellation.
        const Real u3 = (-Jd + (Jd <= 0 ? root : -root)) / 2;  // the larger of the two in size
        const Real u = std::cbrt(u3);
        // The other Cardano term is v = I / u, since u v = I; u = 0 starts Newton from 0.
        const Real x1 = polish_resolvent_root(u == 0 ? 0 : u + Id / u, Id, Jd);
        // The other roots solve X^2 + x1 X + x1^2 - 3 I: -x1/2 +- i w/2.
        const Real w = std::sqrt(std::max<Real>(0, 3 * x1 * x1 - 12 * Id));
        // dz1 is the distance from x1 to -x1/2 + i w/2, and dz12 is the distance between the two
        // complex roots.
        const Real dz1 = std::hypot(Real(1.5) * x1, w / 2), dz12 = w;
        const Real K = (2 * dz1 + dz12) / 18;
        const Real s = x1 * x1 - 4 * Id > 0 ? std::sqrt(x1 * x1 - 4 * Id) : 0;
        const Real sqrt27 = std::sqrt(Real(27));
        Real lo, hi;
        // The sign of x1 decides which end L and s tighten; x1 = 0 keeps the symmetric [-K, K].
        if (x1 > 0) {
            const Real L = 2 * (x1 * x1 - Id) / (9 * x1);
            lo = std::max(-K, -s / sqrt27);
            hi = std::min(K, std::max(L, (x1 + s) / 6));
        } else if (x1 < 0) {
            const Real L = 2 * (x1 * x1 - Id) / (9 * x1);
            lo = std::max(-K, std::min(L, (x1 - s) / 6));
            hi = std::min(K, s / sqrt27);
        } else {
            lo = -K;
            hi = K;
        }
        scale = std::max({std::fabs(x1), w, std::sqrt(std::fabs(Id)), Real(1)});
        ranges.push_back({lo, hi, [=](Real a, Real& h1, Real& h2) {
                              const Real q = (4 * (x1 * x1 - Id) - 27 * a * a) * (x1 * x1 - 4 * Id);
                              // A negative q leaves no width, so D is 0.
                              const Real D = q >= 0 ? Real(2) / 3 * std::sqrt(q) : 0;
                              h1 = std::max(-2 * a * x1 - D, 4 * a * x1 - 4 * (x1 * x1 - Id) / 3);
                              h2 = std::min(-2 * a * x1 + D, 4 * a * x1);
                          }});
    }

    // Bounds computed in floating point are widened by far more than their
    // rounding error, so that no quartic on a boundary is lost.
    const Real slack = Real(1e-6);
    // J mod 3, made nonnegative, for the c filter in the exact loop.
    const mpz_class j3 = ((J % 3) + 3) % 3;
    double trials = 0;
    // (a, b, c) and R >= 0 with 27 R^2 = -X determine d and e; the quartic counts when they are integers.
    const auto report = [&](const mpz_class& a, const mpz_class& b, const mpz_class& c, const mpz_class& R) {
        const mpz_class dnum = R - b * b * b + 4 * a * b * c, dden = 8 * a * a;
        if (!mpz_divisible_p(dnum.get_mpz_t(), dden.get_mpz_t())) return;
        const mpz_class d = dnum / dden;
        const mpz_class enumer = I - c * c + 3 * b * d, eden = 12 * a;
        if (!mpz_divisible_p(enumer.get_mpz_t(), eden.get_mpz_t())) return;
        const IntegerQuartic g{mpz_class(enumer / eden), d, c, b, a};
        if (quartic_invariant_i(g) == I && quartic_invariant_j(g) == J) found(g);
    };
    const bool fits_128 = mpz_fits_slong_p(I.get_mpz_t()) && mpz_fits_slong_p(J.get_mpz_t());
    const __int128 I128 = fits_128 ? I.get_si() : 0, J128 = fits_128 ? J.get_si() : 0;
    for (const auto& range : ranges) {
        const mpz_class first = ceil_of(range.first - slack * scale), last = floor_of(range.last + slack * scale);
        // More than 10^8 candidate leading coefficients is refused before the loop starts.
        if (last - first > 100000000)
            throw Error(ErrorCode::kResourceLimit, "quartic enumeration: too many leading coefficients");
        for (mpz_class a = first; a <= last; ++a) {
            // a = 0 is skipped: reduced quartics have a nonzero leading coefficient, and a is a
            // divisor below.
            if (a == 0) continue;
            const Real ad = static_cast<Real>(a.get_d());
            Real h1 = 0, h2 = 0;
            range.h(ad, h1, h2);
            // The H slack grows with |a| scale and scale^2, the sizes of the terms of H.
            const Real hslack = slack * (1 + std::fabs(ad) * scale + scale * scale);
            const Real hmin = std::min(h1, h2) - hslack, hmax = std::max(h1, h2) + hslack;
            if (hmin > hmax) continue;
            const mpz_class a_abs = abs(a);
            for (mpz_class b = -2 * a_abs; b <= 2 * a_abs; ++b) {
                const Real bd = static_cast<Real>(b.get_d());
                // From H = 8 a c - 3 b^2, c = (3 b^2 + H) / (8 a); a negative a reverses the ends.
                // For a = 1, b = 1 and H in [-3, 13], c runs from 0 to 2.
                Real c_lo = (3 * bd * bd + hmin) / (8 * ad), c_hi = (3 * bd * bd + hmax) / (8 * ad);
                if (c_lo > c_hi) std::swap(c_lo, c_hi);
                const mpz_class cfirst = ceil_of(c_lo), clast = floor_of(c_hi);
                if (clast < cfirst) continue;
                // Every candidate c counts against the budget before it is searched.
                trials += mpz_class(clast - cfirst + 1).get_d();
                if (trials > kEnumerationBudget)
                    throw Error(ErrorCode::kResourceLimit, "quartic enumeration: the search for quartics with I = " +
                                                               I.get_str() + ", J = " + J.get_str() + " is too large");
                if (fits_128) {
                    // hb bounds |H| from the larger end of c, plus a margin of 8; the sum bounds
                    // |X|, kept below 10^35 so the 128-bit products cannot overflow.
                    const Real hb = 8 * std::fabs(ad) * std::max(std::fabs(c_lo), std::fabs(c_hi)) + 3 * bd * bd + 8;
                    if (hb * hb * hb + 48 * std::fabs(Id) * ad * ad * hb + 64 * std::fabs(Jd * ad * ad * ad) < Real(1e35)) {
                        search_c_128(a.get_si(), b.get_si(), cfirst.get_si(), clast.get_si(), I128, J128, report);
                        continue;
                    }
                }
                for (mpz_class c = cfirst; c <= clast; ++c) {
                    // J = -2 c^3 = c (mod 3).
                    if (((c % 3) + 3) % 3 != j3) continue;
                    const mpz_class H = 8 * a * c - 3 * b * b;
                    const mpz_class X = (H * H - 48 * I * a * a) * H + 64 * J * a * a * a;
                    if (!mpz_divisible_ui_p(X.get_mpz_t(), 27)) continue;
                    const mpz_class R2 = -X / 27;
                    if (R2 < 0 || !mpz_perfect_square_p(R2.get_mpz_t())) continue;
                    mpz_class R;
                    mpz_sqrt(R.get_mpz_t(), R2.get_mpz_t());
                    report(a, b, c, R);
                }
            }
        }
    }
}

// y^2 = g(x, z) must be a positive perfect square, so points with y = 0 are excluded. g4 is the
// quartic covariant, coefficients listed from the constant up. With X = 3 Xp / 4, the curve gives
// Y^2 = 27 / 64 (Xp^3 - 48 I Xp - 64 J) = 729 s / 64, so Y = 27 sqrt(s) / 8.
std::optional<CurvePoint> quartic_point_on_jacobian(const IntegerQuartic& g, const mpz_class& x, const mpz_class& z) {
    const mpz_class y2 = quartic_form_value(g, x, z);
    mpz_class y;
    if (y2 <= 0 || !exact_sqrt(y2, y)) return std::nullopt;
    const mpz_class &a = g[4], &b = g[3], &c = g[2], &d = g[1], &e = g[0];
    const IntegerQuartic g4{3 * d * d - 8 * c * e, 4 * (c * d - 6 * b * e), 2 * (2 * c * c - 24 * a * e - 3 * b * d),
                            4 * (b * c - 6 * a * d), 3 * b * b - 8 * a * c};
    const Rational Xp(quartic_form_value(g4, x, z), y2);
    const Rational I(quartic_invariant_i(g)), J(quartic_invariant_j(g));
    const Rational s = (Xp * Xp * Xp - Rational(48) * I * Xp - Rational(64) * J) / Rational(27);
    mpz_class num, den;
    if (s.is_negative() || !exact_sqrt(s.numerator(), num) || !exact_sqrt(s.denominator(), den)) return std::nullopt;
    return CurvePoint::at(Rational(3) * Xp / Rational(4), Rational(27) * Rational(num, den) / Rational(8));
}

std::optional<std::array<mpz_class, 2>> quartic_small_point(const IntegerQuartic& g, long bound) {
    // Values below 2^120 are formed in 128 bits: |g(x, z)| <= 5 max|c_i| h^4.
    bool small = true;
    // Coefficients under 2^60 in size, with the h^4 bound, keep every value within the 128-bit
    // range.
    for (const auto& c : g) small = small && mpz_sizeinbase(c.get_mpz_t(), 2) < 60;
    const Real hb = static_cast<Real>(std::max(bound, 1l));
    small = small && 5 * std::ldexp(Real(1), 60) * hb * hb * hb * hb < std::ldexp(Real(1), 120);
    std::array<__int128, 5> c128{};
    if (small)
        for (std::size_t i = 0; i < 5; ++i) c128[i] = g[i].get_si();
    const auto square_at = [&](long x, long z) {
        // g is homogeneous of degree 4, so scaling (x, z) by k multiplies g by k^4 and keeps it a
        // square; only coprime pairs need testing. gcd(x, 0) = |x| lets (1, 0) through.
        if (std::gcd(x, z) != 1) return false;
        if (small) {
            __int128 v = c128[4], zk = z;
            for (int i = 3; i >= 0; --i) {
                v = v * x + c128[static_cast<std::size_t>(i)] * zk;
                zk *= z;
            }
            __int128 root = 0;
            return v > 0 && is_square_128(v, root);
        }
        const mpz_class v = quartic_form_value(g, mpz_class(x), mpz_class(z));
        return v > 0 && mpz_perfect_square_p(v.get_mpz_t());
    };
    // (1, 0) is the point at infinity, where g equals the leading coefficient.
    if (square_at(1, 0)) return std::array<mpz_class, 2>{mpz_class(1), mpz_class(0)};
    // h grows, so the first hit has the least max(|x|, z). At h = 2 the order is z = 2 with x from
    // -2 to 2 (only odd x are coprime), then z = 1 with x = -2 and x = 2.
    for (long h = 1; h <= bound; ++h) {
        // The pairs with max(|x|, z) = h: z = h and |x| <= h, then |x| = h and 0 < z < h.
        for (long x = -h; x <= h; ++x)
            if (square_at(x, h)) return std::array<mpz_class, 2>{mpz_class(x), mpz_class(h)};
        for (long z = 1; z < h; ++z)
            for (long x : {-h, h})
                if (square_at(x, z)) return std::array<mpz_class, 2>{mpz_class(x), mpz_class(z)};
    }
    return std::nullopt;
}

}  // namespace tovalix
