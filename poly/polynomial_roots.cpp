// Numeric roots of polynomials in one variable: the Aberth-Ehrlich iteration in doubles, and roots certified in MPFR.
#include "poly/polynomial_roots.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/coefficients.h"
#include "poly/factor_univariate.h"

namespace tovalix {

namespace {

using cd = std::complex<double>;

// Passes of the double iteration; it stops earlier once every root has settled.
constexpr int kMaxDoublePasses = 300;
// Passes per precision of the MPFR iteration.
constexpr int kMaxMpfrPasses = 64;
// Highest working precision of the certification: beyond it the roots of a
// cluster are reported as not separable.
constexpr std::size_t kMaxCertifyPrecision = std::size_t{1} << 17;

bool finite(cd z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// p(z) / p'(z) for c highest degree first; for |z| > 1 through the reversed
// polynomial q(y) = y^n p(1/y), so that no power of z overflows:
// p'/p = y (n - y q'(y)/q(y)), y = 1/z.
cd newton_correction(const std::vector<double>& c, cd z) {
    const std::size_t n = c.size() - 1;
    if (std::abs(z) <= 1) {
        cd p = c[0], d = 0;
        for (std::size_t k = 1; k <= n; ++k) {
            d = d * z + p;
            p = p * z + c[k];
        }
        if (p == 0.0) return 0;
        return p / d;
    }
    const cd y = 1.0 / z;
    cd q = c[n], dq = 0;
    for (std::size_t k = n; k-- > 0;) {
        dq = dq * y + q;
        q = q * y + c[k];
    }
    if (q == 0.0) return 0;
    return 1.0 / (y * (static_cast<double>(n) - y * dq / q));
}

// Start points on the circles of the upper convex hull of (i, log|a_i|),
// a_i the coefficient of z^i: each hull edge from i to j puts j - i points
// on the circle whose radius is the geometric mean ratio of its ends.
std::vector<cd> start_points(const std::vector<double>& c, std::mt19937& gen) {
    const std::size_t n = c.size() - 1;
    std::vector<std::pair<double, double>> pts;  // (i, log|a_i|)
    for (std::size_t i = 0; i <= n; ++i) {
        check_wall_clock_limit();
        const double a = c[n - i];
        if (a != 0.0) pts.emplace_back(static_cast<double>(i), std::log(std::fabs(a)));
    }
    std::vector<std::pair<double, double>> hull;
    for (const auto& p : pts) {
        check_wall_clock_limit();
        while (hull.size() >= 2) {
            const auto& o = hull[hull.size() - 2];
            const auto& a = hull.back();
            const double cross = (a.first - o.first) * (p.second - o.second) - (a.second - o.second) * (p.first - o.first);
            if (cross >= 0) {
                hull.pop_back();
            } else {
                break;
            }
        }
        hull.push_back(p);
    }
    std::uniform_real_distribution<double> angle(0.0, 2 * M_PI);
    std::vector<cd> z;
    z.reserve(n);
    for (std::size_t e = 0; e + 1 < hull.size(); ++e) {
        const double m = hull[e + 1].first - hull[e].first;
        const double r = std::exp((hull[e].second - hull[e + 1].second) / m);
        const double phi = angle(gen);
        const auto count = static_cast<std::size_t>(m);
        for (std::size_t k = 0; k < count; ++k) {
            check_wall_clock_limit();
            const double t = phi + 2 * M_PI * static_cast<double>(k) / m;
            z.emplace_back(r * std::cos(t), r * std::sin(t));
        }
    }
    // Coefficients that underflowed to 0 at an end leave the hull short:
    // the rest start on the unit circle.
    for (std::size_t k = z.size(); k < n; ++k) {
        check_wall_clock_limit();
        const double t = angle(gen);
        z.emplace_back(std::cos(t), std::sin(t));
    }
    return z;
}

// The Aberth passes on a polynomial without zero roots (c[0], c[n] != 0).
std::vector<cd> aberth_core(const std::vector<double>& c) {
    const std::size_t n = c.size() - 1;
    std::mt19937 gen(42);
    std::vector<cd> z = start_points(c, gen);
    std::vector<char> done(n, 0);
    std::vector<cd> next = z;
    for (int pass = 0; pass < kMaxDoublePasses; ++pass) {
        bool all = true;
        for (std::size_t j = 0; j < n; ++j) {
            if (done[j]) continue;
            check_wall_clock_limit(2 * n);
            const cd w = newton_correction(c, z[j]);
            if (w == 0.0) {
                done[j] = 1;
                continue;
            }
            cd s = 0;
            for (std::size_t k = 0; k < n; ++k) {
                if (k != j) s += 1.0 / (z[j] - z[k]);
            }
            cd delta = w / (1.0 - w * s);
            // Coinciding approximations or an overflow: fall back to the
            // Newton step, else nudge the point off the bad spot.
            if (!finite(delta)) delta = finite(w) ? w : cd(1e-3 * (1 + std::abs(z[j])), 0);
            next[j] = z[j] - delta;
            if (std::abs(delta) <= 1e-15 * std::abs(next[j])) {
                done[j] = 1;
            } else {
                all = false;
            }
        }
        z = next;
        if (all) break;
    }
    return z;
}

// ---- MPFR stage -----------------------------------------------------------

// A square-free integer polynomial without the root 0, evaluated with its
// derivative in complex MPFR arithmetic at a chosen precision.
class MpfrPolynomial {
public:
    explicit MpfrPolynomial(std::vector<mpz_class> a) : a_(std::move(a)) {
        for (mpfr_ptr t : {pr_, pi_, dr_, di_, t1_, t2_}) mpfr_init2(t, 64);
    }
    ~MpfrPolynomial() {
        for (mpfr_ptr t : {pr_, pi_, dr_, di_, t1_, t2_}) mpfr_clear(t);
    }
    MpfrPolynomial(const MpfrPolynomial&) = delete;
    MpfrPolynomial& operator=(const MpfrPolynomial&) = delete;

    std::size_t degree() const { return a_.size() - 1; }

    void set_precision(std::size_t p) {
        prec_ = p;
        check_wall_clock_limit(2 * a_.size());
        for (mpfr_ptr t : {pr_, pi_, dr_, di_, t1_, t2_}) mpfr_set_prec(t, static_cast<mpfr_prec_t>(p));
        c_.clear();
        for (const mpz_class& v : a_) {
            check_wall_clock_limit();
            BigFloat b(p);
            mpfr_set_z(b.get(), v.get_mpz_t(), MPFR_RNDN);
            c_.push_back(std::move(b));
        }
        abs_.clear();
        for (const mpz_class& v : a_) {
            check_wall_clock_limit();
            BigFloat b(64);
            mpfr_set_z(b.get(), v.get_mpz_t(), MPFR_RNDU);
            mpfr_abs(b.get(), b.get(), MPFR_RNDU);
            abs_.push_back(std::move(b));
        }
    }
    std::size_t precision() const { return prec_; }

    // p(z) and p'(z) into (Pr, Pi) and (Dr, Di).
    void eval(const BigFloat& x, const BigFloat& y, BigFloat& Pr, BigFloat& Pi, BigFloat& Dr, BigFloat& Di) {
        const std::size_t n = degree();
        check_wall_clock_limit(8 * n);
        mpfr_set(pr_, c_[0].get(), MPFR_RNDN);
        mpfr_set_ui(pi_, 0, MPFR_RNDN);
        mpfr_set_ui(dr_, 0, MPFR_RNDN);
        mpfr_set_ui(di_, 0, MPFR_RNDN);
        const bool real = y.is_zero();
        for (std::size_t k = 1; k <= n; ++k) {
            // d = d z + p
            if (real) {
                mpfr_fma(dr_, dr_, x.get(), pr_, MPFR_RNDN);
                mpfr_fma(pr_, pr_, x.get(), c_[k].get(), MPFR_RNDN);
                continue;
            }
            mpfr_fmms(t1_, dr_, x.get(), di_, y.get(), MPFR_RNDN);
            mpfr_fmma(t2_, dr_, y.get(), di_, x.get(), MPFR_RNDN);
            mpfr_add(dr_, t1_, pr_, MPFR_RNDN);
            mpfr_add(di_, t2_, pi_, MPFR_RNDN);
            // p = p z + c_k
            mpfr_fmms(t1_, pr_, x.get(), pi_, y.get(), MPFR_RNDN);
            mpfr_fmma(t2_, pr_, y.get(), pi_, x.get(), MPFR_RNDN);
            mpfr_add(pr_, t1_, c_[k].get(), MPFR_RNDN);
            mpfr_set(pi_, t2_, MPFR_RNDN);
        }
        if (real) mpfr_set_ui(pi_, 0, MPFR_RNDN);
        if (real) mpfr_set_ui(di_, 0, MPFR_RNDN);
        set(Pr, pr_);
        set(Pi, pi_);
        set(Dr, dr_);
        set(Di, di_);
    }

    // Upper bounds of the rounding errors of eval at a point of modulus m:
    // (8n + 16) u sum |a_i| m^i for p and the same with i |a_i| m^(i-1) for
    // p' (Horner in complex arithmetic with correctly rounded fused steps
    // loses at most a few units per step, on the scale of these sums).
    std::pair<BigFloat, BigFloat> error_bounds(const BigFloat& m) const {
        const std::size_t n = degree();
        check_wall_clock_limit(4 * n);
        BigFloat mm(64), s(64), d(64), t(64);
        mpfr_set(mm.get(), m.get(), MPFR_RNDU);
        mpfr_set(s.get(), abs_[0].get(), MPFR_RNDU);
        mpfr_set_ui(d.get(), 0, MPFR_RNDU);
        for (std::size_t k = 1; k <= n; ++k) {
            mpfr_mul(d.get(), d.get(), mm.get(), MPFR_RNDU);
            mpfr_add(d.get(), d.get(), s.get(), MPFR_RNDU);
            mpfr_mul(s.get(), s.get(), mm.get(), MPFR_RNDU);
            mpfr_add(s.get(), s.get(), abs_[k].get(), MPFR_RNDU);
        }
        mpfr_set_ui_2exp(t.get(), 8 * n + 16, -static_cast<mpfr_exp_t>(prec_), MPFR_RNDU);
        mpfr_mul(s.get(), s.get(), t.get(), MPFR_RNDU);
        mpfr_mul(d.get(), d.get(), t.get(), MPFR_RNDU);
        return {std::move(s), std::move(d)};
    }

private:
    static void set(BigFloat& out, mpfr_srcptr v) {
        if (out.precision() != static_cast<std::size_t>(mpfr_get_prec(v))) out = BigFloat(static_cast<std::size_t>(mpfr_get_prec(v)));
        mpfr_set(out.get(), v, MPFR_RNDN);
    }

    std::vector<mpz_class> a_;
    std::vector<BigFloat> c_;
    std::vector<BigFloat> abs_;
    std::size_t prec_ = 64;
    mpfr_t pr_, pi_, dr_, di_, t1_, t2_;
};

struct Approx {
    BigFloat re, im;
};

BigFloat hypot_of(const BigFloat& a, const BigFloat& b, mpfr_rnd_t rnd) {
    BigFloat r(std::max(a.precision(), b.precision()));
    mpfr_hypot(r.get(), a.get(), b.get(), rnd);
    return r;
}

// One Aberth pass in MPFR; the sum over the other roots needs only relative
// accuracy, so it is formed in doubles unless two roots are too close for
// doubles to tell apart. Returns log2 of the largest step relative to its
// root (+inf when a step could not be made).
double mpfr_aberth_pass(MpfrPolynomial& poly, std::vector<Approx>& z) {
    const std::size_t n = z.size();
    const std::size_t p = poly.precision();
    std::vector<cd> zd(n);
    for (std::size_t j = 0; j < n; ++j) zd[j] = cd(z[j].re.to_double(), z[j].im.to_double());
    std::vector<Approx> next;
    next.reserve(n);
    BigFloat Pr(p), Pi(p), Dr(p), Di(p);
    double worst = -std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < n; ++j) {
        check_wall_clock_limit(n);
        poly.eval(z[j].re, z[j].im, Pr, Pi, Dr, Di);
        // w = p / p'
        BigFloat den = Dr * Dr + Di * Di;
        if (den.is_zero()) {
            next.push_back(z[j]);
            worst = std::numeric_limits<double>::infinity();
            continue;
        }
        BigFloat wr = (Pr * Dr + Pi * Di) / den;
        BigFloat wi = (Pi * Dr - Pr * Di) / den;
        cd s = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (k == j) continue;
            cd diff = zd[j] - zd[k];
            if (std::abs(diff) <= 1e-9 * (std::abs(zd[j]) + std::abs(zd[k]))) {
                BigFloat a = z[j].re - z[k].re, b = z[j].im - z[k].im;
                BigFloat m = a * a + b * b;
                if (m.is_zero()) continue;
                // 1/(a + bi) = (a - bi)/m, only to double accuracy
                s += cd((a / m).to_double(), (-b / m).to_double());
                continue;
            }
            s += 1.0 / diff;
        }
        // delta = w / (1 - w s)
        BigFloat sr(p), si(p);
        mpfr_set_d(sr.get(), s.real(), MPFR_RNDN);
        mpfr_set_d(si.get(), s.imag(), MPFR_RNDN);
        BigFloat one(1L, p);
        BigFloat qr = one - (wr * sr - wi * si), qi = -(wr * si + wi * sr);
        BigFloat qd = qr * qr + qi * qi;
        BigFloat dr(p), di(p);
        if (qd.is_zero() || !qd.is_finite()) {
            dr = wr;
            di = wi;
        } else {
            dr = (wr * qr + wi * qi) / qd;
            di = (wi * qr - wr * qi) / qd;
        }
        Approx a{z[j].re - dr, z[j].im - di};
        BigFloat step = hypot_of(dr, di, MPFR_RNDU), size = hypot_of(a.re, a.im, MPFR_RNDN);
        if (!step.is_zero()) {
            const double rel = (size.is_zero() || !step.is_finite())
                                   ? std::numeric_limits<double>::infinity()
                                   : static_cast<double>(mpfr_get_exp(step.get()) - mpfr_get_exp(size.get()));
            worst = std::max(worst, rel);
        }
        next.push_back(std::move(a));
    }
    z = std::move(next);
    return worst;
}

// Discs with centres (re, im) and radius r, as doubles for the quick test.
bool discs_disjoint(const Approx& a, const BigFloat& ra, const Approx& b, const BigFloat& rb) {
    const double dx = a.re.to_double() - b.re.to_double(), dy = a.im.to_double() - b.im.to_double();
    const double dist = std::hypot(dx, dy);
    const double scale = std::hypot(a.re.to_double(), a.im.to_double()) + std::hypot(b.re.to_double(), b.im.to_double());
    const double rsum = ra.to_double() + rb.to_double();
    if (dist > rsum * (1 + 1e-9) + 1e-14 * scale) return true;
    // close centres: compare in MPFR, rounding the distance down and the radii up
    const std::size_t p = a.re.precision();
    BigFloat x = a.re - b.re, y = a.im - b.im;
    BigFloat d(p);
    mpfr_hypot(d.get(), x.get(), y.get(), MPFR_RNDD);
    BigFloat s(p);
    mpfr_add(s.get(), ra.get(), rb.get(), MPFR_RNDU);
    mpfr_mul_d(s.get(), s.get(), 1 + 1e-12, MPFR_RNDU);
    return d > s;
}

// The inclusion radius n |p(z)| / |p'(z)| with the rounding errors of both
// evaluations taken against it; none when |p'| is not separated from 0.
std::optional<BigFloat> inclusion_radius(MpfrPolynomial& poly, const BigFloat& re, const BigFloat& im) {
    const std::size_t p = poly.precision();
    BigFloat Pr(p), Pi(p), Dr(p), Di(p);
    poly.eval(re, im, Pr, Pi, Dr, Di);
    const BigFloat m = hypot_of(re, im, MPFR_RNDU);
    auto [ep, ed] = poly.error_bounds(m);
    BigFloat num = hypot_of(Pr, Pi, MPFR_RNDU), den = hypot_of(Dr, Di, MPFR_RNDD);
    mpfr_add(num.get(), num.get(), ep.get(), MPFR_RNDU);
    mpfr_sub(den.get(), den.get(), ed.get(), MPFR_RNDD);
    if (den.sign() <= 0 || !num.is_finite()) return std::nullopt;
    BigFloat r(p);
    mpfr_div(r.get(), num.get(), den.get(), MPFR_RNDU);
    mpfr_mul_ui(r.get(), r.get(), static_cast<unsigned long>(poly.degree()), MPFR_RNDU);
    return r;
}

// The discs of the approximations z (all roots of poly), each small enough
// for the relative radius `want`, pairwise disjoint, with realness decided;
// nothing when any of this fails at the current precision.
std::optional<std::vector<CertifiedRoot>> certify(MpfrPolynomial& poly, const std::vector<Approx>& z,
                                                  const BigFloat& want) {
    const std::size_t n = z.size();
    const std::size_t prec = poly.precision();
    std::vector<BigFloat> r;
    for (const Approx& ap : z) {
        std::optional<BigFloat> rad = inclusion_radius(poly, ap.re, ap.im);
        if (!rad || *rad > hypot_of(ap.re, ap.im, MPFR_RNDD) * want) return std::nullopt;
        r.push_back(std::move(*rad));
    }
    for (std::size_t j = 0; j < n; ++j) {
        check_wall_clock_limit(n - j);
        for (std::size_t k = j + 1; k < n; ++k) {
            if (!discs_disjoint(z[j], r[j], z[k], r[k])) return std::nullopt;
        }
    }
    std::vector<CertifiedRoot> out;
    for (std::size_t j = 0; j < n; ++j) {
        CertifiedRoot root{z[j].re, z[j].im, r[j], false, 1};
        if (abs(z[j].im) > r[j]) {
            out.push_back(std::move(root));
            continue;
        }
        // A disc about the real centre that still misses every other disc
        // holds one root, and with it its conjugate: a real root.
        const Approx centre{z[j].re, BigFloat(prec)};
        std::optional<BigFloat> rr = inclusion_radius(poly, centre.re, centre.im);
        if (!rr || *rr > abs(centre.re) * want) return std::nullopt;
        check_wall_clock_limit(n);
        for (std::size_t k = 0; k < n; ++k) {
            if (k != j && !discs_disjoint(centre, *rr, z[k], r[k])) return std::nullopt;
        }
        root.im = BigFloat(prec);
        root.radius = *rr;
        root.real = true;
        out.push_back(std::move(root));
    }
    return out;
}

// The roots of one square-free integer polynomial without the root 0, of
// degree at least 2, certified to `digits` digits.
std::vector<CertifiedRoot> certify_factor(const std::vector<mpz_class>& a, std::size_t digits) {
    // Doubles with a common power of 2 taken out, so that huge coefficients
    // neither overflow nor lose their ratios.
    long emax = std::numeric_limits<long>::min();
    for (const mpz_class& v : a) {
        check_wall_clock_limit();
        if (v != 0) emax = std::max(emax, static_cast<long>(mpz_sizeinbase(v.get_mpz_t(), 2)));
    }
    std::vector<double> c;
    c.reserve(a.size());
    for (const mpz_class& v : a) {
        check_wall_clock_limit();
        long e = 0;
        const double m = mpz_get_d_2exp(&e, v.get_mpz_t());
        c.push_back(std::ldexp(m, static_cast<int>(std::max<long>(e - emax, -2000))));
    }
    std::vector<cd> start = aberth_core(c);
    MpfrPolynomial poly(a);
    std::size_t prec = 128 + 4 * digits;
    std::vector<Approx> z;
    for (const cd& s : start) {
        Approx ap{BigFloat(prec), BigFloat(prec)};
        mpfr_set_d(ap.re.get(), finite(s) ? s.real() : 1.0, MPFR_RNDN);
        mpfr_set_d(ap.im.get(), finite(s) ? s.imag() : 0.0, MPFR_RNDN);
        z.push_back(std::move(ap));
    }
    BigFloat want(64);  // the relative radius that confirms `digits` digits
    mpfr_set_ui(want.get(), 10, MPFR_RNDN);
    mpfr_pow_si(want.get(), want.get(), -static_cast<long>(digits) - 1, MPFR_RNDD);
    // The steps shrink to the rounding noise of the evaluation and no
    // further; certification is tried once they are small enough for the
    // digits asked, and the precision doubles when it fails.
    const double enough = -(static_cast<double>(digits) * 3.33 + 24);
    for (; prec <= kMaxCertifyPrecision; prec *= 2) {
        poly.set_precision(prec);
        for (Approx& ap : z) {
            ap.re.set_precision(prec);
            ap.im.set_precision(prec);
        }
        for (int pass = 0; pass < kMaxMpfrPasses; ++pass) {
            const double worst = mpfr_aberth_pass(poly, z);
            if (worst > enough) continue;
            if (std::optional<std::vector<CertifiedRoot>> out = certify(poly, z, want)) return std::move(*out);
            if (worst < -static_cast<double>(prec - 16)) break;
        }
    }
    throw Error(ErrorCode::kPrecisionLoss, "the roots of a cluster could not be separated");
}

// The integer coefficients of a polynomial in its first variable, highest
// degree first, scaled to integers.
std::vector<mpz_class> integer_coefficients(const Poly<Rational>& f) {
    std::vector<mpz_class> a = dense_integer_coefficients(f);
    std::reverse(a.begin(), a.end());
    return a;
}

// Conjugate approximations agree in their real parts only to the working
// precision: ordered by the real part as a double, so that each pair stays
// together, the upper root first.
bool root_less(const CertifiedRoot& a, const CertifiedRoot& b) {
    if (a.real != b.real) return a.real;
    if (a.real) return a.re < b.re;
    const double ra = a.re.to_double(), rb = b.re.to_double();
    if (ra != rb) return ra < rb;
    return a.im > b.im;
}

// The general format of a stream with precision d.
std::string general_text(const BigFloat& v, std::size_t d) {
    char* s = nullptr;
    if (mpfr_asprintf(&s, "%.*Rg", static_cast<int>(d), v.get()) < 0 || !s) return {};
    std::string out(s);
    mpfr_free_str(s);
    return out;
}

// The part v with its radius r: at most `digits` digits that both ends of
// [v - r, v + r] share; "0" when the interval holds 0 and is below the
// resolution `zero` of the whole root.
std::string part_text(const BigFloat& v, const BigFloat& r, std::size_t digits, const BigFloat& zero) {
    const std::size_t p = v.precision() + 8;
    BigFloat lo(p), hi(p);
    mpfr_sub(lo.get(), v.get(), r.get(), MPFR_RNDD);
    mpfr_add(hi.get(), v.get(), r.get(), MPFR_RNDU);
    if (lo.sign() <= 0 && hi.sign() >= 0) {
        if (r.is_zero() && v.is_zero()) return "0";
        if (r <= zero && abs(v) <= zero) return "0";
    }
    for (std::size_t d = digits; d >= 1; --d) {
        std::string a = general_text(lo, d);
        if (a == general_text(hi, d)) return a;
    }
    return general_text(v, 1);
}

}  // namespace

std::vector<cd> aberth_roots(const std::vector<double>& coefficients) {
    for (double v : coefficients) {
        if (!std::isfinite(v)) throw Error(ErrorCode::kInvalidArgument, "polynomial coefficients must be finite");
    }
    std::size_t first = 0;
    while (first < coefficients.size() && coefficients[first] == 0.0) ++first;
    if (first == coefficients.size()) {
        if (coefficients.size() <= 1) return {};
        throw Error(ErrorCode::kInvalidArgument, "every number is a root of the zero polynomial");
    }
    std::vector<double> c(coefficients.begin() + static_cast<std::ptrdiff_t>(first), coefficients.end());
    std::size_t zeros = 0;
    while (c.size() > 1 && c.back() == 0.0) {
        c.pop_back();
        ++zeros;
    }
    const double lead = c[0];
    for (double& v : c) v /= lead;
    std::vector<cd> roots;
    if (c.size() >= 2) roots = aberth_core(c);
    roots.insert(roots.end(), zeros, cd(0, 0));
    return roots;
}

std::vector<CertifiedRoot> certified_polynomial_roots(const Poly<Rational>& p, std::size_t digits) {
    if (p.is_zero()) throw Error(ErrorCode::kInvalidArgument, "every number is a root of the zero polynomial");
    if (digits == 0) digits = 1;
    // x^(2*10^8) - 1 is a few terms, its coefficient list and its roots are
    // not: both are weighed from the degree before either is made.
    std::size_t degree = 0;
    for (const auto& t : p.terms) degree = std::max<std::size_t>(degree, t.monomial.exponent_or_zero(0));
    require_memory(memory_product(degree + 1, sizeof(mpz_class)), "the dense coefficient list");
    const std::size_t limbs = (128 + 4 * digits) / 64 + 1;
    require_memory(memory_product(degree, sizeof(CertifiedRoot) + 3 * limbs * sizeof(mp_limb_t)), "the table of roots");
    std::vector<CertifiedRoot> out;
    for (const auto& [factor, multiplicity] : square_free_factorization(p)) {
        std::vector<mpz_class> a = integer_coefficients(factor);
        if (a.size() < 2) continue;
        const std::size_t prec = 128 + 4 * digits;
        std::vector<CertifiedRoot> roots;
        if (a.back() == 0) {
            // square-free: the root 0 at most once
            roots.push_back({BigFloat(prec), BigFloat(prec), BigFloat(prec), true, multiplicity});
            a.pop_back();
        }
        if (a.size() == 2) {
            // a0 x + a1: the exact rational root, rounded
            BigFloat v(Rational(-a[1], a[0]), prec);
            BigFloat rad = abs(v).epsilon();
            roots.push_back({std::move(v), BigFloat(prec), std::move(rad), true, multiplicity});
        } else if (a.size() > 2) {
            for (CertifiedRoot& r : certify_factor(a, digits)) {
                r.multiplicity = multiplicity;
                roots.push_back(std::move(r));
            }
        }
        for (CertifiedRoot& r : roots) out.push_back(std::move(r));
    }
    std::sort(out.begin(), out.end(), root_less);
    return out;
}

std::string certified_root_text(const CertifiedRoot& root, std::size_t digits, const char* unit) {
    BigFloat zero = hypot_of(root.re, root.im, MPFR_RNDN);
    BigFloat scale(64);
    mpfr_set_ui(scale.get(), 10, MPFR_RNDN);
    mpfr_pow_si(scale.get(), scale.get(), -static_cast<long>(digits), MPFR_RNDN);
    zero = zero * scale;
    std::string re = part_text(root.re, root.radius, digits, zero);
    if (root.real) return re;
    std::string im = part_text(abs(root.im), root.radius, digits, zero);
    return re + (root.im.sign() >= 0 ? " + " : " - ") + im + unit;
}

std::vector<cd> poly_roots_numeric(const Poly<Rational>& p) {
    std::vector<cd> out;
    if (p.is_zero()) throw Error(ErrorCode::kInvalidArgument, "every number is a root of the zero polynomial");
    for (const CertifiedRoot& r : certified_polynomial_roots(p, 17)) {
        const cd v(r.re.to_double(), r.im.to_double());
        out.insert(out.end(), static_cast<std::size_t>(r.multiplicity), v);
    }
    return out;
}

}  // namespace tovalix
