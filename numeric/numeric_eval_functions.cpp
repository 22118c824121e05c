// The special functions of the real evaluator: zeta, Airy, Lambert W, the exponential and trigonometric integrals, polylogarithms, Bessel, 2F1 and the orthogonal polynomials.
#include "numeric/numeric_eval_detail.h"

namespace tovalix::numeric_eval_detail {

namespace {

constexpr std::size_t kMaxGuardBits = std::size_t{1} << 20;
constexpr long kMaxPolynomialDegree = 100000;
constexpr long kMaxJacobiDegree = 1000;
// Indices up to which Fibonacci and Bernoulli numbers are computed exactly
// (the bounds of the sequence pass).
constexpr long kMaxFibonacciIndex = 100000;
constexpr long kMaxBernoulliIndex = 2000;
constexpr long kMaxBesselOrder = 1000000;
// Largest |x| for which the Airy (and, four times it, Bessel) power series
// are summed.
constexpr unsigned long kMaxSeriesArgument = 300;
// Largest |x| for which Si, Ci and Ei are summed from their power series:
// about 1.4 |x| bits of cancellation and e |x| / 2 terms.
constexpr unsigned long kMaxIntegralArgument = 4096;
// Largest |x| for the Fresnel series: z = pi x^2/2 plays the part of the
// argument above.
constexpr unsigned long kMaxFresnelArgument = 50;
// Largest order n of Li_(-n), a rational function whose numerator holds the
// n Eulerian numbers of row n.
constexpr long kMaxNegativePolylogOrder = 2000;

bool is_integer_value(const F& x) { return mpfr_integer_p(x.get()) != 0; }

// The value as a long when it is an integer within range.
std::optional<long> long_value(const F& x) {
    if (!x.is_finite() || !is_integer_value(x) || !mpfr_fits_slong_p(x.get(), MPFR_RNDN)) return std::nullopt;
    return mpfr_get_si(x.get(), MPFR_RNDN);
}

mpz_class fibonacci_integer(unsigned long n) {
    mpz_class f;
    mpz_fib_ui(f.get_mpz_t(), n);
    return f;
}

double to_double_upper(const F& x) { return std::fabs(mpfr_get_d(x.get(), MPFR_RNDA)); }

}  // namespace

// Runs `sum(prec, max_term_exponent)` at the working precision plus guard
// bits; when its terms were much larger than the result (cancellation),
// runs it again with that many more bits.
template <class Sum>
F Evaluator::guarded_series(Sum sum) {
    long max_term = 0;
    std::size_t prec = w_ + 16;
    F s = sum(prec, max_term);
    for (int round = 0; round < 4; ++round) {
        if (!s.is_finite()) return s;
        long lost = max_term - exponent_of(s);
        if (s.is_zero()) lost = static_cast<long>(prec);
        if (lost <= 8) break;
        std::size_t next = w_ + 16 + static_cast<std::size_t>(lost) + 8;
        if (next <= prec) break;
        if (next - w_ > kMaxGuardBits) precision_lost();
        prec = next;
        s = sum(prec, max_term);
    }
    F r(w_);
    mpfr_set(r.get(), s.get(), MPFR_RNDN);
    return r;
}

void Evaluator::count_term(long k) {
    if (k > kMaxSeriesTerms) no_convergence();
    if ((k & 1023) == 0) check_wall_clock_limit();
}

F Evaluator::zeta(const F& s) {
    if (double_zeta_) {
        // The double evaluator's domain: integers from 2 up.
        if (!s.is_finite() || !is_integer_value(s) || mpfr_cmp_ui(s.get(), 2) < 0) return nan_value(w_);
    }
    if (mpfr_cmp_ui(s.get(), 1) == 0) return nan_value(w_);
    return tovalix::zeta(s, w_);
}

F Evaluator::erfi(const F& x) {
    if (!x.is_finite()) return nan_value(w_);
    if (x.is_zero()) return F(0L, w_);
    // erfi(x) = 2/sqrt(pi) sum x^(2k+1) / (k! (2k+1)); all terms of one sign.
    F s = guarded_series([&](std::size_t p, long& max_term) {
        F x2 = F(p);
        mpfr_sqr(x2.get(), x.get(), MPFR_RNDN);
        F t(p), sum(0L, p), c(p);
        mpfr_set(t.get(), x.get(), MPFR_RNDN);  // x^(2k+1)/k!
        const double x2d = mpfr_get_d(x2.get(), MPFR_RNDU);
        for (long k = 0;; ++k) {
            count_term(k);
            mpfr_div_ui(c.get(), t.get(), static_cast<unsigned long>(2 * k + 1), MPFR_RNDN);
            sum += c;
            mpfr_mul(t.get(), t.get(), x2.get(), MPFR_RNDN);
            mpfr_div_ui(t.get(), t.get(), static_cast<unsigned long>(k + 1), MPFR_RNDN);
            // next term ratio <= x^2/(k+1); once below 1/2 the tail is at most the next term
            if (x2d / static_cast<double>(k + 1) < 0.5 && exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4)
                break;
        }
        max_term = exponent_of(sum);
        return sum;
    });
    F c(w_);
    mpfr_const_pi(c.get(), MPFR_RNDN);
    mpfr_rec_sqrt(c.get(), c.get(), MPFR_RNDN);
    mpfr_mul_2ui(c.get(), c.get(), 1, MPFR_RNDN);
    return s * c;
}

Evaluator::AirySeriesStart Evaluator::airy_series_start(const F& x, std::size_t p) {
    F x3(p);
    mpfr_pow_ui(x3.get(), x.get(), 3, MPFR_RNDN);
    const double x3d = std::fabs(mpfr_get_d(x3.get(), MPFR_RNDA));
    F third(p), g13(p), g23(p), three(3L, p);
    mpfr_set_ui(third.get(), 1, MPFR_RNDN);
    mpfr_div_ui(third.get(), third.get(), 3, MPFR_RNDN);
    mpfr_gamma(g13.get(), third.get(), MPFR_RNDN);
    F two_thirds = third + third;
    mpfr_gamma(g23.get(), two_thirds.get(), MPFR_RNDN);
    F p23(p), p13(p);
    mpfr_pow(p23.get(), three.get(), two_thirds.get(), MPFR_RNDN);
    mpfr_pow(p13.get(), three.get(), third.get(), MPFR_RNDN);
    return {std::move(x3), x3d, F(1L, p) / (p23 * g23), F(1L, p) / (p13 * g13)};
}

F Evaluator::sqrt_three(std::size_t p) {
    F s3(3L, p);
    mpfr_sqrt(s3.get(), s3.get(), MPFR_RNDN);
    return s3;
}

F Evaluator::airy_bi(const F& x) {
    if (!x.is_finite()) return nan_value(w_);
    // The Maclaurin terms grow like exp(2/3 |x|^(3/2)) before they fall:
    // beyond this bound their number and the bits lost to cancellation
    // are out of proportion.
    if (mpfr_cmpabs_ui(x.get(), kMaxSeriesArgument) > 0) no_convergence();
    // Bi(x) = sqrt(3) (c1 f(x) + c2 g(x)), c1 = 1/(3^(2/3) Gamma(2/3)),
    // c2 = 1/(3^(1/3) Gamma(1/3)); f, g the Maclaurin series.
    return guarded_series([&](std::size_t p, long& max_term) {
        auto [x3, x3d, c1, c2] = airy_series_start(x, p);
        F f(1L, p), g(p), tf(1L, p), tg(p), sum(p);
        mpfr_set(tg.get(), x.get(), MPFR_RNDN);
        g = tg;
        max_term = std::max(exponent_of(c1), exponent_of(c2 * tg));
        for (long k = 0;; ++k) {
            count_term(k);
            mpfr_mul(tf.get(), tf.get(), x3.get(), MPFR_RNDN);
            mpfr_div_ui(tf.get(), tf.get(), static_cast<unsigned long>((3 * k + 2) * (3 * k + 3)), MPFR_RNDN);
            mpfr_mul(tg.get(), tg.get(), x3.get(), MPFR_RNDN);
            mpfr_div_ui(tg.get(), tg.get(), static_cast<unsigned long>((3 * k + 3) * (3 * k + 4)), MPFR_RNDN);
            f += tf;
            g += tg;
            max_term = std::max(max_term, std::max(exponent_of(c1 * tf), exponent_of(c2 * tg)));
            sum = c1 * f + c2 * g;
            double ratio = x3d / (static_cast<double>(3 * k + 5) * static_cast<double>(3 * k + 6));
            long limit = exponent_of(sum) - static_cast<long>(p) - 4;
            if (ratio < 0.5 && exponent_of(c1 * tf) < limit && exponent_of(c2 * tg) < limit) break;
            if (sum.is_zero() && tf.is_zero() && tg.is_zero()) break;
        }
        return sum * sqrt_three(p);
    });
}

// Ai'(x) = c1 f'(x) - c2 g'(x) and Bi'(x) = sqrt(3) (c1 f'(x) + c2 g'(x)),
// with f, g and c1, c2 those of airy_bi; the same bound on |x|.
F Evaluator::airy_derivative(const F& x, bool bi) {
    if (!x.is_finite()) return nan_value(w_);
    if (mpfr_cmpabs_ui(x.get(), kMaxSeriesArgument) > 0) no_convergence();
    return guarded_series([&](std::size_t p, long& max_term) {
        auto [x3, x3d, c1, c2] = airy_series_start(x, p);
        if (!bi) mpfr_neg(c2.get(), c2.get(), MPFR_RNDN);
        // f' = sum_{k>=1} u_k, u_1 = x^2/2, u_{k+1} = u_k x^3/(3k (3k+2));
        // g' = sum_{k>=0} v_k, v_0 = 1, v_{k+1} = v_k x^3/((3k+1)(3k+3)).
        F u(p), v(1L, p), fd(p), gd(1L, p), sum(p);
        mpfr_sqr(u.get(), x.get(), MPFR_RNDN);
        mpfr_div_ui(u.get(), u.get(), 2, MPFR_RNDN);
        fd = u;
        max_term = std::max(exponent_of(c1 * u), exponent_of(c2));
        mpfr_mul(v.get(), v.get(), x3.get(), MPFR_RNDN);
        mpfr_div_ui(v.get(), v.get(), 3, MPFR_RNDN);
        gd += v;
        for (long k = 1;; ++k) {
            count_term(k);
            mpfr_mul(u.get(), u.get(), x3.get(), MPFR_RNDN);
            mpfr_div_ui(u.get(), u.get(), static_cast<unsigned long>((3 * k) * (3 * k + 2)), MPFR_RNDN);
            mpfr_mul(v.get(), v.get(), x3.get(), MPFR_RNDN);
            mpfr_div_ui(v.get(), v.get(), static_cast<unsigned long>((3 * k + 1) * (3 * k + 3)), MPFR_RNDN);
            fd += u;
            gd += v;
            max_term = std::max(max_term, std::max(exponent_of(c1 * u), exponent_of(c2 * v)));
            sum = c1 * fd + c2 * gd;
            double ratio = x3d / (static_cast<double>(3 * k + 3) * static_cast<double>(3 * k + 5));
            long limit = exponent_of(sum) - static_cast<long>(p) - 4;
            if (ratio < 0.5 && exponent_of(c1 * u) < limit && exponent_of(c2 * v) < limit) break;
            if (sum.is_zero() && u.is_zero() && v.is_zero()) break;
        }
        if (!bi) return sum;
        return sum * sqrt_three(p);
    });
}

// The principal branch W0 of Lambert's W, the real w >= -1 with
// w e^w = x, for x >= -1/e (NaN below). Halley's iteration from a start
// that is already close: the branch-point expansion near -1/e, log(1 + x)
// up to e, log x - log log x beyond. Halley converges cubically, so once a
// step falls below the working precision (relative to w) the value is
// settled; the comparison of two precisions confirms it.
F Evaluator::lambert_w(const F& x) {
    if (x.is_nan()) return nan_value(w_);
    if (x.is_zero()) return F(0L, w_);
    if (x.is_inf()) return x.sign() > 0 ? x : nan_value(w_);
    const std::size_t p = w_ + 32;
    F xp(p);
    mpfr_set(xp.get(), x.get(), MPFR_RNDN);
    F one(1L, p), e1(p);
    mpfr_set_ui(e1.get(), 1, MPFR_RNDN);
    mpfr_exp(e1.get(), e1.get(), MPFR_RNDN);
    // q = 1 + e x: 0 at the branch point, negative below it
    F q = one + e1 * xp;
    if (q.sign() < 0) return nan_value(w_);
    F w(p);
    const double xd = xp.to_double();
    if (q.is_zero()) {
        return from_long(-1, w_);
    } else if (xd < -0.25) {
        // W = -1 + s - s^2/3 + 11 s^3/72, s = sqrt(2 q)
        F s = q + q;
        mpfr_sqrt(s.get(), s.get(), MPFR_RNDN);
        F s2 = s * s;
        w = -one + s - s2 / F(3L, p) + s2 * s * F(11L, p) / F(72L, p);
    } else if (xd < 3) {
        F t = one + xp;
        mpfr_log(w.get(), t.get(), MPFR_RNDN);
    } else {
        F l1(p), l2(p);
        mpfr_log(l1.get(), xp.get(), MPFR_RNDN);
        mpfr_log(l2.get(), l1.get(), MPFR_RNDN);
        w = l1 - l2;
    }
    F two(2L, p);
    for (long k = 0;; ++k) {
        if (k > 64 + static_cast<long>(p)) no_convergence();
        F ew(p);
        mpfr_exp(ew.get(), w.get(), MPFR_RNDN);
        F f = w * ew - xp;
        if (f.is_zero()) break;
        F w1 = w + one;
        if (w1.is_zero()) break;  // at the branch point itself
        // Halley: d = f / (e^w (w + 1) - (w + 2) f / (2 w + 2))
        F d = f / (ew * w1 - (w + two) * f / (two * w1));
        if (!d.is_finite()) return nan_value(w_);
        w -= d;
        if (d.is_zero() || (!w.is_zero() && exponent_of(d) < exponent_of(w) - static_cast<long>(p) + 4)) break;
    }
    F r(w_);
    mpfr_set(r.get(), w.get(), MPFR_RNDN);
    return r;
}

// Si(x) = sum (-1)^k x^(2k+1) / ((2k+1) (2k+1)!) and
// Ci(x) = gamma + log x + sum_{k>=1} (-1)^k x^(2k) / (2k (2k)!) (real
// for x > 0); Shi and Chi are the same series without the signs. The
// alternating terms grow like e^|x| before they fall; the guard bits of
// the series machinery cover the cancellation, and arguments beyond
// kMaxIntegralArgument would need more terms and bits than is
// proportionate.
F Evaluator::sine_cosine_integral(bool sine, bool hyperbolic, const F& x) {
    if (x.is_nan()) return nan_value(w_);
    if (!sine && x.sign() <= 0) return x.is_zero() ? minus_infinity() : nan_value(w_);
    if (sine && x.is_zero()) return F(0L, w_);
    if (x.is_inf()) {
        if (hyperbolic) return x;
        if (!sine) return F(0L, w_);
        F r(w_);
        mpfr_const_pi(r.get(), MPFR_RNDN);
        mpfr_div_2ui(r.get(), r.get(), 1, MPFR_RNDN);
        if (x.sign() < 0) r = -r;
        return r;
    }
    if (mpfr_cmpabs_ui(x.get(), kMaxIntegralArgument) > 0) no_convergence();
    const long sign = hyperbolic ? 1 : -1;
    F s = guarded_series([&](std::size_t p, long& max_term) {
        F x2(p), t(p), sum(0L, p), c(p);
        mpfr_sqr(x2.get(), x.get(), MPFR_RNDN);
        const double x2d = mpfr_get_d(x2.get(), MPFR_RNDU);
        // t = (+-1)^k x^m / m!, m = 2k+1 (Si) or 2k (Ci, from k = 1)
        long m = sine ? 1 : 2;
        if (sine) {
            mpfr_set(t.get(), x.get(), MPFR_RNDN);
        } else {
            mpfr_div_si(t.get(), x2.get(), 2 * sign, MPFR_RNDN);
        }
        max_term = exponent_of(t);
        for (long k = 0;; ++k) {
            count_term(k);
            mpfr_div_si(c.get(), t.get(), m, MPFR_RNDN);
            sum += c;
            max_term = std::max(max_term, exponent_of(c));
            mpfr_mul(t.get(), t.get(), x2.get(), MPFR_RNDN);
            mpfr_div_si(t.get(), t.get(), sign * (m + 1) * (m + 2), MPFR_RNDN);
            m += 2;
            // later term ratios are at most x^2 / ((m+1)(m+2)) < 1/2:
            // the tail is below twice the next term
            const double ratio = x2d / (static_cast<double>(m + 1) * static_cast<double>(m + 2));
            if (ratio < 0.5 && (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4)) break;
        }
        if (sine) return sum;
        // gamma + log x + sum
        F g(p), l(p), xp(p);
        mpfr_const_euler(g.get(), MPFR_RNDN);
        mpfr_set(xp.get(), x.get(), MPFR_RNDN);
        mpfr_log(l.get(), xp.get(), MPFR_RNDN);
        max_term = std::max({max_term, exponent_of(g), exponent_of(l)});
        return g + l + sum;
    });
    return s;
}

// li(x) = Ei(log x) for x > 0: -inf at 1, 0 at 0, not real below 0.
F Evaluator::logarithmic_integral(const F& x) {
    if (x.is_nan() || x.sign() < 0) return nan_value(w_);
    if (x.is_zero()) return F(0L, w_);
    if (x.is_inf()) return x;
    F l(w_ + 32);
    mpfr_log(l.get(), x.get(), MPFR_RNDN);
    return exponential_integral(l);
}

// The normalised Fresnel integrals S(x) = int_0^x sin(pi t^2/2) dt and
// C(x) = int_0^x cos(pi t^2/2) dt. With z = pi x^2/2:
// S = x sum (-1)^k z^(2k+1) / ((2k+1)! (4k+3)),
// C = x sum (-1)^k z^(2k) / ((2k)! (4k+1)); the alternating terms grow
// like e^z before they fall, as for Si and Ci.
F Evaluator::fresnel(bool sine, const F& x) {
    if (x.is_nan()) return nan_value(w_);
    if (x.is_zero()) return F(0L, w_);
    if (x.is_inf()) {
        F r(w_);
        mpfr_set_d(r.get(), x.sign() > 0 ? 0.5 : -0.5, MPFR_RNDN);
        return r;
    }
    if (mpfr_cmpabs_ui(x.get(), kMaxFresnelArgument) > 0) no_convergence();
    return guarded_series([&](std::size_t p, long& max_term) {
        F z(p), z2(p), t(p), sum(0L, p), c(p), xp(p);
        mpfr_set(xp.get(), x.get(), MPFR_RNDN);
        mpfr_const_pi(z.get(), MPFR_RNDN);
        mpfr_mul(z.get(), z.get(), xp.get(), MPFR_RNDN);
        mpfr_mul(z.get(), z.get(), xp.get(), MPFR_RNDN);
        mpfr_div_2ui(z.get(), z.get(), 1, MPFR_RNDN);
        mpfr_sqr(z2.get(), z.get(), MPFR_RNDN);
        const double z2d = mpfr_get_d(z2.get(), MPFR_RNDU);
        // t = (-1)^k z^m / m!, m = 2k+1 (S) or 2k (C)
        long m = sine ? 1 : 0;
        if (sine) {
            mpfr_set(t.get(), z.get(), MPFR_RNDN);
        } else {
            mpfr_set_ui(t.get(), 1, MPFR_RNDN);
        }
        max_term = exponent_of(t);
        for (long k = 0;; ++k) {
            count_term(k);
            mpfr_div_si(c.get(), t.get(), 2 * m + 1, MPFR_RNDN);
            sum += c;
            max_term = std::max(max_term, exponent_of(c));
            mpfr_mul(t.get(), t.get(), z2.get(), MPFR_RNDN);
            mpfr_div_si(t.get(), t.get(), -(m + 1) * (m + 2), MPFR_RNDN);
            m += 2;
            const double ratio = z2d / (static_cast<double>(m + 1) * static_cast<double>(m + 2));
            if (ratio < 0.5 && (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4)) break;
        }
        return sum * xp;
    });
}

// Ei(x) = gamma + log |x| + sum_{k>=1} x^k / (k k!), the principal value
// for x > 0; Ei(0) = -inf. For x < 0 the terms alternate and cancel,
// which the guard bits cover.
F Evaluator::exponential_integral(const F& x) {
    if (x.is_nan()) return nan_value(w_);
    if (x.is_zero()) return minus_infinity();
    if (x.is_inf()) return x.sign() > 0 ? x : F(0L, w_);
    if (mpfr_cmpabs_ui(x.get(), kMaxIntegralArgument) > 0) no_convergence();
    return guarded_series([&](std::size_t p, long& max_term) {
        F xp(p), t(p), sum(0L, p), c(p);
        mpfr_set(xp.get(), x.get(), MPFR_RNDN);
        mpfr_set(t.get(), x.get(), MPFR_RNDN);  // x^k / k!
        const double xd = std::fabs(mpfr_get_d(xp.get(), MPFR_RNDA));
        max_term = exponent_of(t);
        for (long k = 1;; ++k) {
            count_term(k);
            mpfr_div_si(c.get(), t.get(), k, MPFR_RNDN);
            sum += c;
            max_term = std::max(max_term, exponent_of(c));
            mpfr_mul(t.get(), t.get(), xp.get(), MPFR_RNDN);
            mpfr_div_si(t.get(), t.get(), k + 1, MPFR_RNDN);
            if (xd / static_cast<double>(k + 2) < 0.5 &&
                (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4))
                break;
        }
        F g(p), l(p), ax = abs(xp);
        mpfr_const_euler(g.get(), MPFR_RNDN);
        mpfr_log(l.get(), ax.get(), MPFR_RNDN);
        max_term = std::max({max_term, exponent_of(g), exponent_of(l)});
        return g + l + sum;
    });
}

F Evaluator::minus_infinity() const {
    F r(w_);
    mpfr_set_inf(r.get(), -1);
    return r;
}

F Evaluator::step(const std::string& name, const F& x) {
    if (x.is_nan()) return nan_value(w_);
    int s = x.sign();
    if (name == fn::Heaviside) {
        F r(w_);
        if (s == 0) {
            mpfr_set_d(r.get(), 0.5, MPFR_RNDN);
        } else {
            mpfr_set_si(r.get(), s > 0 ? 1 : 0, MPFR_RNDN);
        }
        return r;
    }
    if (name == fn::Sign) return from_long(s, w_);
    if (s == 0) return nan_value(w_);  // Dirac at 0 has no value
    return from_long(0, w_);
}

F Evaluator::fibonacci(const F& x) {
    if (std::optional<long> n = long_value(x)) {
        if (*n >= 0 && *n <= kMaxFibonacciIndex) {
            mpz_class f = fibonacci_integer(static_cast<unsigned long>(*n));
            F r(w_);
            mpfr_set_z(r.get(), f.get_mpz_t(), MPFR_RNDN);
            return r;
        }
        if (*n < 0 && *n >= -kMaxFibonacciIndex) {
            mpz_class f = fibonacci_integer(static_cast<unsigned long>(-*n));
            if ((-*n) % 2 == 0) f = -f;  // F_{-n} = (-1)^(n+1) F_n
            F r(w_);
            mpfr_set_z(r.get(), f.get_mpz_t(), MPFR_RNDN);
            return r;
        }
    }
    if (!x.is_finite()) return nan_value(w_);
    // F_x = (phi^x - cos(pi x) phi^-x) / sqrt 5
    std::size_t p = w_ + 32;
    F s5(5L, p);
    mpfr_sqrt(s5.get(), s5.get(), MPFR_RNDN);
    F phi = (F(1L, p) + s5);
    mpfr_div_2ui(phi.get(), phi.get(), 1, MPFR_RNDN);
    F xp(p);
    mpfr_set(xp.get(), x.get(), MPFR_RNDN);
    F a(p), b(p), c(p), pix(p);
    mpfr_pow(a.get(), phi.get(), xp.get(), MPFR_RNDN);
    mpfr_const_pi(pix.get(), MPFR_RNDN);
    pix *= xp;
    mpfr_cos(c.get(), pix.get(), MPFR_RNDN);
    b = c / a;
    F v = (a - b) / s5;
    F r(w_);
    mpfr_set(r.get(), v.get(), MPFR_RNDN);
    return r;
}

F Evaluator::bernoulli(const F& x) {
    std::optional<long> n = long_value(x);
    if (!n || *n < 0 || *n > kMaxBernoulliIndex) unsupported();
    return F(tovalix::bernoulli(static_cast<unsigned long>(*n)), w_);
}

F Evaluator::polygamma(const F& nv, const F& x) {
    std::optional<long> n = long_value(nv);
    if (!n || *n < 0) unsupported();
    if (!x.is_finite()) return nan_value(w_);
    if (*n == 0) return apply(mpfr_digamma, x);
    if (x.sign() <= 0) {
        if (is_integer_value(x)) return nan_value(w_);  // pole
        unsupported();
    }
    // psi^(n)(x) = (-1)^(n+1) n! zeta(n + 1, x)
    F s(*n + 1, w_);
    F z = hurwitz_zeta(s, x);
    F f(w_);
    mpfr_fac_ui(f.get(), static_cast<unsigned long>(*n), MPFR_RNDN);
    F r = z * f;
    if (*n % 2 == 0) r = -r;
    return r;
}

F Evaluator::dirichlet_eta(const F& s) {
    if (mpfr_cmp_ui(s.get(), 1) == 0) {
        F r(w_);
        mpfr_const_log2(r.get(), MPFR_RNDN);
        return r;
    }
    // (1 - 2^(1-s)) zeta(s)
    F one(1L, w_);
    F e = one - s;
    F two(2L, w_), t(w_);
    mpfr_pow(t.get(), two.get(), e.get(), MPFR_RNDN);
    return (one - t) * tovalix::zeta(s, w_);
}

F Evaluator::dirichlet_beta(const F& s) {
    if (s.is_zero()) {
        F r(w_);
        mpfr_set_d(r.get(), 0.5, MPFR_RNDN);
        return r;
    }
    if (mpfr_cmp_ui(s.get(), 1) == 0) {
        F r(w_);
        mpfr_const_pi(r.get(), MPFR_RNDN);
        mpfr_div_2ui(r.get(), r.get(), 2, MPFR_RNDN);
        return r;
    }
    if (!s.is_finite() || mpfr_cmp_ui(s.get(), 1) <= 0) unsupported();
    // 4^-s (zeta(s, 1/4) - zeta(s, 3/4))
    F q1(w_), q3(w_);
    mpfr_set_d(q1.get(), 0.25, MPFR_RNDN);
    mpfr_set_d(q3.get(), 0.75, MPFR_RNDN);
    F d = hurwitz_zeta(s, q1) - hurwitz_zeta(s, q3);
    F four(4L, w_), t(w_);
    F ms = -s;
    mpfr_pow(t.get(), four.get(), ms.get(), MPFR_RNDN);
    return d * t;
}

F Evaluator::dilog(const F& x) {
    if (!x.is_finite() || mpfr_cmp_ui(x.get(), 1) > 0) return nan_value(w_);  // complex beyond 1
    return apply(mpfr_li2, x);
}

// Li_s(x) for an integer order s at every real x where it is real (all
// x for s <= 0 except the pole 1, x <= 1 otherwise; beyond 1 the value is
// complex and NaN here).
F Evaluator::polylog(const F& sv, const F& x) {
    std::optional<long> s = long_value(sv);
    if (!s) unsupported();
    if (!x.is_finite()) return nan_value(w_);
    F one(1L, w_);
    if (*s <= 0) {
        if (mpfr_cmp_ui(x.get(), 1) == 0) return nan_value(w_);
        if (*s == 0) return x / (one - x);
        return polylog_negative_order(-*s, x);
    }
    if (*s == 1) {
        if (mpfr_cmp_ui(x.get(), 1) >= 0) return nan_value(w_);
        F y = one - x;
        return -apply(mpfr_log, y);
    }
    if (*s == 2) return dilog(x);
    if (mpfr_cmp_ui(x.get(), 1) > 0) return nan_value(w_);
    if (mpfr_cmp_ui(x.get(), 1) == 0) return tovalix::zeta(sv, w_);
    if (mpfr_cmp_si(x.get(), -1) == 0) {
        // Li_s(-1) = -(1 - 2^(1 - s)) zeta(s)
        F t(w_);
        mpfr_set_ui_2exp(t.get(), 1, 1 - *s, MPFR_RNDN);
        return -((one - t) * tovalix::zeta(sv, w_));
    }
    const std::size_t p = w_ + 32;
    F xp(p);
    mpfr_set(xp.get(), x.get(), MPFR_RNDN);
    F v = polylog_real(*s, xp, p);
    F r(w_);
    mpfr_set(r.get(), v.get(), MPFR_RNDN);
    return r;
}

// Li_s(x), s >= 3, x < 1 and x != -1, at precision p.
F Evaluator::polylog_real(long s, const F& x, std::size_t p) {
    if (mpfr_cmp_si(x.get(), -1) < 0) {
        // Inversion, L = log(-x) > 0: Li_s(x) + (-1)^s Li_s(1/x) =
        // -L^s/s! + 2 sum_{k=1}^{s/2} L^(s-2k)/(s-2k)! Li_2k(-1), with
        // Li_2k(-1) = -(1 - 2^(1-2k)) zeta(2k).
        F y = F(1L, p) / x;
        F inner = polylog_real(s, y, p);
        F neg(p), L(p);
        mpfr_neg(neg.get(), x.get(), MPFR_RNDN);
        mpfr_log(L.get(), neg.get(), MPFR_RNDN);
        F r = s % 2 == 0 ? -inner : inner;
        r = r - power_over_factorial(L, s, p);
        for (long k = 1; 2 * k <= s; ++k) {
            F t(p), z = tovalix::zeta(static_cast<unsigned long>(2 * k), p);
            mpfr_set_ui_2exp(t.get(), 1, 1 - 2 * k, MPFR_RNDN);
            F li_minus_one = -((F(1L, p) - t) * z);
            F term = power_over_factorial(L, s - 2 * k, p) * li_minus_one;
            mpfr_mul_2ui(term.get(), term.get(), 1, MPFR_RNDN);
            r = r + term;
        }
        return r;
    }
    if (x.sign() < 0) {
        // Li_s(x) = 2^(1-s) Li_s(x^2) - Li_s(-x), both arguments in (0, 1).
        F x2 = x * x, neg(p);
        mpfr_neg(neg.get(), x.get(), MPFR_RNDN);
        F a = polylog_real(s, x2, p);
        mpfr_mul_2si(a.get(), a.get(), 1 - s, MPFR_RNDN);
        return a - polylog_real(s, neg, p);
    }
    if (x.is_zero()) return F(0L, p);
    if (mpfr_cmp_d(x.get(), 0.5) <= 0) {
        // sum x^k / k^s: term ratios below 1/2, the tail below the last term.
        F sum(0L, p), pw(p), t(p), kk(p);
        mpfr_set(pw.get(), x.get(), MPFR_RNDN);
        for (long k = 1;; ++k) {
            count_term(k);
            mpfr_set_si(kk.get(), k, MPFR_RNDN);
            mpfr_pow_si(kk.get(), kk.get(), s, MPFR_RNDN);
            t = pw / kk;
            sum += t;
            if (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 2) break;
            pw *= x;
        }
        return sum;
    }
    // 1/2 < x < 1, mu = log x in (-0.7, 0): Li_s(e^mu) =
    // mu^(s-1)/(s-1)! (H_(s-1) - log(-mu)) + sum_{k != s-1} zeta(s-k) mu^k/k!;
    // |zeta(s-k)| mu^k/k! falls like (|mu|/2pi)^k, below 2^-3 per term.
    F mu(p);
    mpfr_log(mu.get(), x.get(), MPFR_RNDN);
    F neg_mu = -mu;
    F harmonic(0L, p), lg(p);
    for (long j = 1; j < s; ++j) harmonic = harmonic + F(1L, p) / F(j, p);
    mpfr_log(lg.get(), neg_mu.get(), MPFR_RNDN);
    F sum = power_over_factorial(mu, s - 1, p) * (harmonic - lg);
    const long last = s + 8 + static_cast<long>(p) / 3;
    F pw(1L, p);  // mu^k / k!
    for (long k = 0; k <= last; ++k) {
        count_term(k);
        if (k != s - 1) sum = sum + zeta_at_integer(s - k, p) * pw;
        pw *= mu;
        mpfr_div_si(pw.get(), pw.get(), k + 1, MPFR_RNDN);
    }
    return sum;
}

// zeta(n) for an integer n != 1: MPFR's integer routine from 2 up,
// zeta(0) = -1/2 and zeta(-m) = -B(m+1)/(m+1) below (cached Bernoulli
// numbers; MPFR's general zeta is slow at negative arguments).
F Evaluator::zeta_at_integer(long n, std::size_t p) {
    if (n >= 2) return tovalix::zeta(static_cast<unsigned long>(n), p);
    if (n == 0) return F(Rational(-1, 2), p);
    const unsigned long m = static_cast<unsigned long>(-n);
    if (m % 2 == 0) return F(0L, p);
    return F(-(tovalix::bernoulli(m + 1) / Rational(static_cast<long>(m + 1))), p);
}

F Evaluator::power_over_factorial(const F& base, long n, std::size_t p) {
    F r(1L, p);
    for (long j = 1; j <= n; ++j) {
        r *= base;
        mpfr_div_si(r.get(), r.get(), j, MPFR_RNDN);
    }
    return r;
}

// Li_(-n)(x) = x sum_{m<n} A(n, m) x^m / (1 - x)^(n+1), A the Eulerian
// numbers, for n >= 1.
F Evaluator::polylog_negative_order(long n, const F& x) {
    if (n > kMaxNegativePolylogOrder) unsupported();
    std::vector<mpz_class> row{1};  // A(1, 0)
    for (long k = 2; k <= n; ++k) {
        std::vector<mpz_class> next(static_cast<std::size_t>(k));
        for (long m = 0; m < k; ++m) {
            mpz_class v = 0;
            if (m < k - 1) v += (m + 1) * row[static_cast<std::size_t>(m)];
            if (m >= 1) v += (k - m) * row[static_cast<std::size_t>(m - 1)];
            next[static_cast<std::size_t>(m)] = std::move(v);
        }
        row = std::move(next);
    }
    const std::size_t p = w_ + 32;
    F xp(p), acc(0L, p), c(p);
    mpfr_set(xp.get(), x.get(), MPFR_RNDN);
    for (std::size_t m = row.size(); m-- > 0;) {  // Horner
        acc *= xp;
        mpfr_set_z(c.get(), row[m].get_mpz_t(), MPFR_RNDN);
        acc += c;
    }
    F d = F(1L, p) - xp, dn(p);
    mpfr_pow_si(dn.get(), d.get(), n + 1, MPFR_RNDN);
    F v = xp * acc / dn;
    F r(w_);
    mpfr_set(r.get(), v.get(), MPFR_RNDN);
    return r;
}

F Evaluator::bessel(const std::string& name, const F& nu, const F& x) {
    if (!nu.is_finite() || !x.is_finite()) return nan_value(w_);
    // An order beyond the bound, integer or not (10^20 fits no long), would
    // run the series for as many terms before they decrease.
    if (mpfr_cmpabs_ui(nu.get(), static_cast<unsigned long>(kMaxBesselOrder)) > 0) unsupported();
    std::optional<long> n = long_value(nu);
    F r(w_);
    if (n && name == fn::BesselJ) {
        mpfr_jn(r.get(), *n, x.get(), MPFR_RNDN);
        return r;
    }
    if (n && name == fn::BesselY) {
        if (x.sign() < 0) return nan_value(w_);
        mpfr_yn(r.get(), *n, x.get(), MPFR_RNDN);
        return r;
    }
    if (n && name == fn::BesselI) return bessel_series(std::labs(*n), x, true);
    if (n) unsupported();  // K of integer order
    if (x.sign() < 0) return nan_value(w_);  // complex for non-integer orders
    if (name == fn::BesselJ) return bessel_series(nu, x, false);
    if (name == fn::BesselI) return bessel_series(nu, x, true);
    // non-integer order: Y = (J_nu cos(nu pi) - J_-nu) / sin(nu pi),
    // K = pi/2 (I_-nu - I_nu) / sin(nu pi)
    const std::size_t saved = w_;
    w_ = saved + 32;
    F pi(w_);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    F nup(w_);
    mpfr_set(nup.get(), nu.get(), MPFR_RNDN);
    F arg = nup * pi;
    F sn(w_), cs(w_);
    mpfr_sin_cos(sn.get(), cs.get(), arg.get(), MPFR_RNDN);
    F mnu = -nup;
    F v(w_);
    if (name == fn::BesselY) {
        v = (bessel_series(nup, x, false) * cs - bessel_series(mnu, x, false)) / sn;
    } else {
        v = (bessel_series(mnu, x, true) - bessel_series(nup, x, true)) / sn * pi;
        mpfr_div_2ui(v.get(), v.get(), 1, MPFR_RNDN);
    }
    w_ = saved;
    mpfr_set(r.get(), v.get(), MPFR_RNDN);
    return r;
}

// sum (-1)^k (x/2)^(2k+nu) / (k! Gamma(k+nu+1)) (no sign for I).
F Evaluator::bessel_series(const F& nu, const F& x, bool modified) {
    if (x.is_zero()) {
        if (nu.is_zero()) return from_long(1, w_);
        if (nu.sign() > 0) return from_long(0, w_);
        if (is_integer_value(nu)) return from_long(0, w_);
        F r(w_);
        mpfr_set_inf(r.get(), 1);
        return r;
    }
    if (x.sign() < 0 && !is_integer_value(nu)) return nan_value(w_);
    if (mpfr_cmpabs_ui(x.get(), 4 * kMaxSeriesArgument) > 0) no_convergence();
    return guarded_series([&](std::size_t p, long& max_term) {
        F h(p), h2(p), t(p), g(p), sum(0L, p), nup(p);
        mpfr_set(nup.get(), nu.get(), MPFR_RNDN);
        mpfr_set(h.get(), x.get(), MPFR_RNDN);
        mpfr_div_2ui(h.get(), h.get(), 1, MPFR_RNDN);
        mpfr_sqr(h2.get(), h.get(), MPFR_RNDN);
        const double h2d = mpfr_get_d(h2.get(), MPFR_RNDU);
        const double nud = mpfr_get_d(nup.get(), MPFR_RNDN);
        // t_0 = (x/2)^nu / Gamma(nu + 1); 1/Gamma vanishes at its poles
        F nu1 = nup + F(1L, p);
        long k0 = 0;
        if (is_integer_value(nu1) && nu1.sign() <= 0) {
            // integer negative order: the terms up to k = -nu - 1 vanish
            k0 = -mpfr_get_si(nu1.get(), MPFR_RNDN) + 1;
        }
        F kk(k0, p);
        F e = nup + kk + kk;
        mpfr_pow(t.get(), h.get(), e.get(), MPFR_RNDN);
        F arg = nu1 + kk;
        mpfr_gamma(g.get(), arg.get(), MPFR_RNDN);
        t /= g;
        F kf(kk + F(1L, p));
        mpfr_gamma(g.get(), kf.get(), MPFR_RNDN);
        t /= g;
        if (!modified && (k0 % 2) != 0) t = -t;
        max_term = exponent_of(t);
        for (long k = k0;; ++k) {
            count_term(k);
            sum += t;
            max_term = std::max(max_term, exponent_of(t));
            const double denom = static_cast<double>(k + 1) * (static_cast<double>(k) + nud + 1.0);
            F q = F(k + 1, p) * (F(k, p) + nu1);
            t = t * h2 / q;
            if (!modified) t = -t;
            if (denom > 0 && h2d / denom < 0.5 &&
                (t.is_zero() || exponent_of(t) < exponent_of(sum) - static_cast<long>(p) - 4))
                break;
        }
        return sum;
    });
}

// Gauss's hypergeometric function for real parameters.
F Evaluator::hyp2f1(const F& a, const F& b, const F& c, const F& z) {
    if (!a.is_finite() || !b.is_finite() || !c.is_finite() || !z.is_finite()) return nan_value(w_);
    auto nonpos_int = [](const F& v) { return is_integer_value(v) && v.sign() <= 0; };
    std::optional<long> term_n;  // degree of a terminating series
    if (nonpos_int(a)) term_n = -mpfr_get_si(a.get(), MPFR_RNDN);
    if (nonpos_int(b)) {
        long nb = -mpfr_get_si(b.get(), MPFR_RNDN);
        if (!term_n || nb < *term_n) term_n = nb;
    }
    if (nonpos_int(c)) {
        long nc = -mpfr_get_si(c.get(), MPFR_RNDN);
        if (!term_n || *term_n > nc) return nan_value(w_);  // pole of the series
    }
    if (term_n) {
        if (*term_n > kMaxSeriesTerms) no_convergence();
        return guarded_series([&](std::size_t p, long& max_term) {
            F t(1L, p), sum(0L, p);
            max_term = 0;
            for (long k = 0; k <= *term_n; ++k) {
                count_term(k);
                sum += t;
                max_term = std::max(max_term, exponent_of(t));
                F num = (a + F(k, p)) * (b + F(k, p)) * z;
                F den = (c + F(k, p)) * F(k + 1, p);
                t = t * num / den;
            }
            return sum;
        });
    }
    const int cmp1 = mpfr_cmp_ui(z.get(), 1);
    if (cmp1 == 0) {
        // Gauss's theorem, valid where the series converges: c - a - b > 0
        const std::size_t saved = w_;
        w_ = saved + 32;
        F cab = c - a - b;
        if (cab.sign() <= 0) {
            w_ = saved;
            return nan_value(w_);
        }
        F ca = c - a, cb = c - b;
        F v = apply(mpfr_gamma, c) * apply(mpfr_gamma, cab) / (apply(mpfr_gamma, ca) * apply(mpfr_gamma, cb));
        w_ = saved;
        F r(w_);
        mpfr_set(r.get(), v.get(), MPFR_RNDN);
        return r;
    }
    if (cmp1 > 0) return nan_value(w_);  // beyond the branch point: not real
    if (mpfr_cmp_d(z.get(), -0.5) < 0) {
        // Pfaff: (1-z)^(-a) 2F1(a, c-b; c; z/(z-1)), argument in (1/3, 1)
        const std::size_t saved = w_;
        w_ = saved + 32;
        F one(1L, w_);
        F omz = one - z;
        F wz = z / (z - one);
        F cb = c - b;
        F ma = -a;
        F pw(w_);
        mpfr_pow(pw.get(), omz.get(), ma.get(), MPFR_RNDN);
        F v = pw * hyp2f1_series(a, cb, c, wz);
        w_ = saved;
        F r(w_);
        mpfr_set(r.get(), v.get(), MPFR_RNDN);
        return r;
    }
    return hyp2f1_series(a, b, c, z);
}

// The Gauss series for |z| < 1, summed until the remainder bound
// |t_(k+1)| / (1 - R) with R >= every later term ratio lies below the
// working precision.
F Evaluator::hyp2f1_series(const F& a, const F& b, const F& c, const F& z) {
    const double zd = to_double_upper(z);
    const double ad = mpfr_get_d(a.get(), MPFR_RNDN), bd = mpfr_get_d(b.get(), MPFR_RNDN);
    const double cd = mpfr_get_d(c.get(), MPFR_RNDN);
    const double amc = std::fabs(ad - cd) * (1 + 1e-12) + 1e-300, bm1 = std::fabs(bd - 1) * (1 + 1e-12);
    // Terms shrink like |z|^k: a budget check before any work is done.
    if (zd > 0) {
        const double need = (static_cast<double>(w_) + 64) * 0.6931471805599453 / -std::log(zd) +
                            std::fabs(ad) + std::fabs(bd) + std::fabs(cd);
        if (!(need < static_cast<double>(kMaxSeriesTerms))) no_convergence();
    }
    return guarded_series([&](std::size_t p, long& max_term) {
        F t(1L, p), sum(0L, p), ap(p), bp(p), cp(p), zp(p);
        mpfr_set(ap.get(), a.get(), MPFR_RNDN);
        mpfr_set(bp.get(), b.get(), MPFR_RNDN);
        mpfr_set(cp.get(), c.get(), MPFR_RNDN);
        mpfr_set(zp.get(), z.get(), MPFR_RNDN);
        max_term = 0;
        for (long k = 0;; ++k) {
            count_term(k);
            sum += t;
            max_term = std::max(max_term, exponent_of(t));
            F num = (ap + F(k, p)) * (bp + F(k, p)) * zp;
            F den = (cp + F(k, p)) * F(k + 1, p);
            t = t * num / den;
            const double j = static_cast<double>(k + 1);
            if (j + cd <= 0) continue;
            const double R = zd * (1 + amc / (j + cd)) * (1 + bm1 / (j + 1)) * (1 + 1e-12);
            if (R >= 1) continue;
            if (t.is_zero()) break;
            // tail <= |t| / (1 - R)
            const double slack = std::log2(1.0 / (1.0 - R)) + 1;
            if (static_cast<double>(exponent_of(t)) + slack <
                static_cast<double>(exponent_of(sum)) - static_cast<double>(p) - 4)
                break;
        }
        return sum;
    });
}

F Evaluator::legendre(const F& nv, const F& x) {
    std::optional<long> n = long_value(nv);
    if (n && *n < 0) *n = -(*n + 1);  // P_{-n-1} = P_n
    if (!n || *n > kMaxPolynomialDegree) unsupported();
    return three_term(*n, from_long(1, w_), x, [&](long k, const F& pk, const F& pk1) {
        // (k+1) P_{k+1} = (2k+1) x P_k - k P_{k-1}
        F v = (F(2 * k + 1, w_) * x * pk - F(k, w_) * pk1) / F(k + 1, w_);
        return v;
    });
}

template <class Step>
F Evaluator::three_term(long n, F p0, F p1, Step step) {
    if (n == 0) return p0;
    for (long k = 1; k < n; ++k) {
        count_term(k);
        F next = step(k, p1, p0);
        p0 = std::move(p1);
        p1 = std::move(next);
    }
    return p1;
}

// The families that stand for polynomials in the symbol x.
F Evaluator::orthogonal(const std::string& name, const F& nv, const F& param) {
    std::optional<long> n = long_value(nv);
    if (!n || *n < 0 || *n > kMaxPolynomialDegree) unsupported();
    const std::size_t saved = w_;
    w_ = saved + 32;
    F x = lookup("x");
    F one(1L, w_), two(2L, w_);
    F lam(w_);
    mpfr_set(lam.get(), param.get(), MPFR_RNDN);
    F v(w_);
    if (name == fn::ChebyshevT || name == fn::ChebyshevU) {
        F p1 = name == fn::ChebyshevT ? x : two * x;
        v = three_term(*n, one, p1, [&](long, const F& pk, const F& pk1) { return two * x * pk - pk1; });
    } else if (name == fn::HermiteH) {
        v = three_term(*n, one, two * x,
                       [&](long k, const F& pk, const F& pk1) { return two * x * pk - F(2 * k, w_) * pk1; });
    } else if (name == fn::LaguerreL) {
        v = three_term(*n, one, one + lam - x, [&](long k, const F& pk, const F& pk1) {
            return ((F(2 * k + 1, w_) + lam - x) * pk - (F(k, w_) + lam) * pk1) / F(k + 1, w_);
        });
    } else {  // GegenbauerC
        v = three_term(*n, one, two * lam * x, [&](long k, const F& pk, const F& pk1) {
            return (two * (F(k, w_) + lam) * x * pk - (F(k, w_) + two * lam - one) * pk1) / F(k + 1, w_);
        });
    }
    w_ = saved;
    F r(w_);
    mpfr_set(r.get(), v.get(), MPFR_RNDN);
    return r;
}

// P_n^(alpha, beta)(x) = sum_s C(n+alpha, n-s) C(n+beta, s) ((x-1)/2)^s ((x+1)/2)^(n-s)
F Evaluator::jacobi(const F& nv, const F& al, const F& be) {
    std::optional<long> n = long_value(nv);
    if (!n || *n < 0 || *n > kMaxJacobiDegree) unsupported();
    const std::size_t saved = w_;
    w_ = saved + 64;
    F x = lookup("x");
    F one(1L, w_);
    F xm = (x - one), xp = (x + one);
    mpfr_div_2ui(xm.get(), xm.get(), 1, MPFR_RNDN);
    mpfr_div_2ui(xp.get(), xp.get(), 1, MPFR_RNDN);
    // generalized binomial C(m + q, j) = prod_{i=1..j} (q + m - j + i) / i
    auto binom = [&](const F& top, long j) {
        F r(1L, w_);
        for (long i = 1; i <= j; ++i) r = r * (top - F(j - i, w_)) / F(i, w_);
        return r;
    };
    F na = F(*n, w_) + al, nb = F(*n, w_) + be;
    F sum(0L, w_);
    for (long s = 0; s <= *n; ++s) {
        F t = binom(na, *n - s) * binom(nb, s);
        F a(w_), b(w_);
        mpfr_pow_ui(a.get(), xm.get(), static_cast<unsigned long>(s), MPFR_RNDN);
        mpfr_pow_ui(b.get(), xp.get(), static_cast<unsigned long>(*n - s), MPFR_RNDN);
        sum += t * a * b;
    }
    w_ = saved;
    F r(w_);
    mpfr_set(r.get(), sum.get(), MPFR_RNDN);
    return r;
}

}  // namespace tovalix::numeric_eval_detail
