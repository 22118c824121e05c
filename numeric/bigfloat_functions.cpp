// Special functions on BigFloat, for code that needs their values without building an expression.
#include "numeric/bigfloat_functions.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

// Binary splitting of sum_{k=lo}^{hi-1} prod_{j=lo}^{k} num / (a + j q) as
// T / Q: with the products held as exact integers the sum costs a few
// multiplications of balanced size instead of one full-precision division
// per term, which made the term-by-term sum quadratic in the digits.
struct GammaSplit {
    mpz_class p, q, t;
};

void gamma_split(unsigned long lo, unsigned long hi, unsigned long num, unsigned long a, unsigned long q,
                 GammaSplit& out) {
    if (hi - lo == 1) {
        out.p = num;
        out.q = mpz_class(q) * lo + a;  // a + lo q exceeds a word only when q does
        out.t = out.p;
        return;
    }
    if (hi - lo >= 4096) check_wall_clock_limit();
    const unsigned long mid = lo + (hi - lo) / 2;
    GammaSplit right;
    gamma_split(lo, mid, num, a, q, out);
    gamma_split(mid, hi, num, a, q, right);
    // T = T_left Q_right + P_left T_right; P and Q multiply.
    out.t *= right.q;
    right.t *= out.p;
    out.t += right.t;
    out.p *= right.p;
    out.q *= right.q;
}

// Gamma(a/q) for 0 < a < q by Gamma(x) = gamma(x, N) + Gamma(x, N), where
// gamma(x, N) = N^x e^-N sum_k N^k / (x (x+1) ... (x+k)) and the omitted
// upper part Gamma(x, N) <= N^(x-1) e^-N. With Gamma(x) >= 1 on (0, 1),
// N = (p + 8) log 2 leaves a relative tail below 2^-(p+8). The terms are all
// positive, so the sum loses no bits to cancellation, and it is summed
// exactly by binary splitting; only the final quotient and the scale round.
BigFloat gamma_of_proper_fraction(unsigned long a, unsigned long q, std::size_t p) {
    const auto n_cut = static_cast<unsigned long>(std::ceil((static_cast<double>(p) + 8) * 0.6931471805599453)) + 2;
    const auto work = static_cast<mpfr_prec_t>(p + 48 + static_cast<std::size_t>(std::log2(16.0 * n_cut)));
    const unsigned long nq = n_cut * q;
    // Number of terms: the ratio of consecutive terms N q / (a + k q) is below
    // 1/2 past k = 2N, so the rest is below the last term; stop once that is
    // 2^-(work + 8) of the largest term, which is below the sum.
    double log_term = 0, log_max = 0;
    unsigned long terms = 1;
    const double log_nq = std::log2(static_cast<double>(nq));
    for (unsigned long k = 1;; ++k) {
        log_term += log_nq - std::log2(static_cast<double>(a) + static_cast<double>(k) * static_cast<double>(q));
        log_max = std::max(log_max, log_term);
        if (k > 2 * n_cut && log_term < log_max - static_cast<double>(work) - 8) {
            terms = k + 1;
            break;
        }
    }
    GammaSplit split;
    gamma_split(1, terms, nq, a, q, split);
    // sum = (1/x) (1 + T/Q) = q (Q + T) / (a Q)
    mpz_class numer = split.q + split.t;
    numer *= q;
    mpz_class denom = split.q * a;
    BigFloat sum(work), d(work);
    mpfr_set_z(sum.get(), numer.get_mpz_t(), MPFR_RNDN);
    mpfr_set_z(d.get(), denom.get_mpz_t(), MPFR_RNDN);
    mpfr_div(sum.get(), sum.get(), d.get(), MPFR_RNDN);
    BigFloat scale(work);
    mpfr_log_ui(scale.get(), n_cut, MPFR_RNDN);
    mpfr_mul_ui(scale.get(), scale.get(), a, MPFR_RNDN);
    mpfr_div_ui(scale.get(), scale.get(), q, MPFR_RNDN);
    mpfr_sub_ui(scale.get(), scale.get(), n_cut, MPFR_RNDN);
    mpfr_exp(scale.get(), scale.get(), MPFR_RNDN);  // N^x e^-N
    mpfr_mul(sum.get(), sum.get(), scale.get(), MPFR_RNDN);
    return sum;
}

// Gamma(a/q) for the denominators 2, 3 and 4 from pi and an arithmetic-
// geometric mean, in O(M(p) log p) instead of the series' O(M(p) log^2 p):
//   Gamma(1/2) = sqrt(pi),
//   Gamma(1/4)^2 = (2 pi)^(3/2) / AGM(1, sqrt 2),
//   Gamma(1/3)^3 = 2^(4/3) pi^2 / (3^(1/4) AGM(1, (sqrt 6 + sqrt 2) / 4))
// (the complete elliptic integrals at the singular values k = 1/sqrt 2 and
// k = sin(pi/12)), and Gamma(1 - x) = pi / (sin(pi x) Gamma(x)) for 3/4 and
// 2/3. The few roundings stay far below the `work` guard bits.
BigFloat gamma_of_small_denominator(unsigned long a, unsigned long q, std::size_t p) {
    const auto work = static_cast<mpfr_prec_t>(p + 64);
    BigFloat pi(work), r(work), t(work);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    if (q == 2) {
        mpfr_sqrt(r.get(), pi.get(), MPFR_RNDN);
        return r;
    }
    if (q == 4) {
        mpfr_sqrt_ui(t.get(), 2, MPFR_RNDN);
        mpfr_set_ui(r.get(), 1, MPFR_RNDN);
        mpfr_agm(t.get(), r.get(), t.get(), MPFR_RNDN);
        mpfr_mul_2ui(r.get(), pi.get(), 1, MPFR_RNDN);
        mpfr_sqrt(r.get(), r.get(), MPFR_RNDN);
        mpfr_pow_ui(r.get(), r.get(), 3, MPFR_RNDN);  // (2 pi)^(3/2)
        mpfr_div(r.get(), r.get(), t.get(), MPFR_RNDN);
        mpfr_sqrt(r.get(), r.get(), MPFR_RNDN);
        if (a == 3) {
            // Gamma(3/4) = pi sqrt 2 / Gamma(1/4)
            mpfr_sqrt_ui(t.get(), 2, MPFR_RNDN);
            mpfr_mul(t.get(), t.get(), pi.get(), MPFR_RNDN);
            mpfr_div(r.get(), t.get(), r.get(), MPFR_RNDN);
        }
        return r;
    }
    // q == 3
    BigFloat u(work);
    mpfr_sqrt_ui(t.get(), 6, MPFR_RNDN);
    mpfr_sqrt_ui(u.get(), 2, MPFR_RNDN);
    mpfr_add(t.get(), t.get(), u.get(), MPFR_RNDN);
    mpfr_div_2ui(t.get(), t.get(), 2, MPFR_RNDN);
    mpfr_set_ui(u.get(), 1, MPFR_RNDN);
    mpfr_agm(t.get(), u.get(), t.get(), MPFR_RNDN);
    mpfr_sqrt_ui(u.get(), 3, MPFR_RNDN);
    mpfr_sqrt(u.get(), u.get(), MPFR_RNDN);  // 3^(1/4)
    mpfr_mul(t.get(), t.get(), u.get(), MPFR_RNDN);
    mpfr_sqr(r.get(), pi.get(), MPFR_RNDN);
    mpfr_div(r.get(), r.get(), t.get(), MPFR_RNDN);
    mpfr_set_ui(u.get(), 4, MPFR_RNDN);
    mpfr_cbrt(u.get(), u.get(), MPFR_RNDN);  // 2^(2/3)
    mpfr_sqr(u.get(), u.get(), MPFR_RNDN);   // 2^(4/3)
    mpfr_mul(r.get(), r.get(), u.get(), MPFR_RNDN);
    mpfr_cbrt(r.get(), r.get(), MPFR_RNDN);
    if (a == 2) {
        // Gamma(2/3) = 2 pi / (sqrt 3 Gamma(1/3))
        mpfr_sqrt_ui(t.get(), 3, MPFR_RNDN);
        mpfr_mul(r.get(), r.get(), t.get(), MPFR_RNDN);
        mpfr_mul_2ui(t.get(), pi.get(), 1, MPFR_RNDN);
        mpfr_div(r.get(), t.get(), r.get(), MPFR_RNDN);
    }
    return r;
}

// sum_{k=a+1}^{b} 1 / ((a+1)(a+2)...k) = p / q with q = (a+1)...b, by binary splitting.
void e_split(unsigned long a, unsigned long b, mpz_class& p, mpz_class& q) {
    if (b - a == 1) {
        p = 1;
        q = b;
        return;
    }
    const unsigned long m = a + (b - a) / 2;
    mpz_class p2, q2;
    e_split(a, m, p, q);
    e_split(m, b, p2, q2);
    p *= q2;
    p += p2;
    q *= q2;
}

// The denominator of B_n for even n >= 2 (von Staudt-Clausen): the product
// of the primes p with p - 1 dividing n.
mpz_class bernoulli_denominator(unsigned long n) {
    mpz_class d = 1;
    for (unsigned long k = 1; k * k <= n; ++k) {
        if (n % k != 0) continue;
        unsigned long divs[2] = {k, n / k};
        for (int j = 0; j < (k == n / k ? 1 : 2); ++j) {
            mpz_class p = divs[j] + 1;
            if (mpz_probab_prime_p(p.get_mpz_t(), 30) != 0) d *= p;
        }
    }
    return d;
}

Rational compute_bernoulli(unsigned long n) {
    if (n == 0) return Rational(1);
    if (n == 1) return Rational(-1, 2);
    if (n % 2 == 1) return Rational(0);
    // |B_n| = 2 n! zeta(n) / (2 pi)^n; with the denominator D known exactly,
    // the numerator is the integer nearest to |B_n| D, computed with enough
    // bits that the rounding is certain (log2 |B_n| <= n log2 n + 1).
    mpz_class d = bernoulli_denominator(n);
    const double bits = std::log2(static_cast<double>(n)) * static_cast<double>(n) +
                        static_cast<double>(mpz_sizeinbase(d.get_mpz_t(), 2)) + 72;
    const auto p = static_cast<std::size_t>(bits);
    BigFloat t(p), u(p);
    mpfr_fac_ui(t.get(), n, MPFR_RNDN);
    mpfr_mul_2ui(t.get(), t.get(), 1, MPFR_RNDN);
    mpfr_zeta_ui(u.get(), n, MPFR_RNDN);
    mpfr_mul(t.get(), t.get(), u.get(), MPFR_RNDN);
    mpfr_const_pi(u.get(), MPFR_RNDN);
    mpfr_mul_2ui(u.get(), u.get(), 1, MPFR_RNDN);
    mpfr_pow_ui(u.get(), u.get(), n, MPFR_RNDN);
    mpfr_div(t.get(), t.get(), u.get(), MPFR_RNDN);
    mpfr_mul_z(t.get(), t.get(), d.get_mpz_t(), MPFR_RNDN);
    mpfr_round(t.get(), t.get());
    mpz_class num;
    mpfr_get_z(num.get_mpz_t(), t.get(), MPFR_RNDN);
    if (n % 4 == 0) num = -num;  // sign (-1)^(n/2 + 1)
    return Rational(std::move(num), std::move(d));
}

void count_term(long k) {
    if (k > kMaxSeriesTerms) no_convergence();
    if ((k & 1023) == 0) check_wall_clock_limit();
}

BigFloat nan_of(std::size_t p) {
    BigFloat r(p);
    mpfr_set_nan(r.get());
    return r;
}

// AGM iteration: K(m) = pi / (2 AGM(1, sqrt(1-m))); E(m) = K(m) (1 - sum 2^(n-1) c_n^2).
BigFloat elliptic(const BigFloat& m, bool second, std::size_t precision) {
    if (!m.is_finite() || mpfr_cmp_ui(m.get(), 1) > 0) return nan_of(precision);
    if (mpfr_cmp_ui(m.get(), 1) == 0) {
        if (second) return BigFloat(1L, precision);
        BigFloat r(precision);
        mpfr_set_inf(r.get(), 1);
        return r;
    }
    std::size_t p = precision + 32;
    BigFloat a(1L, p), b(p), c(p), sum(p), pw(p);
    BigFloat one_minus = BigFloat(1L, p) - BigFloat(m);
    mpfr_sqrt(b.get(), one_minus.get(), MPFR_RNDN);
    mpfr_sqrt(c.get(), m.get(), MPFR_RNDN);
    mpfr_set_d(pw.get(), 0.5, MPFR_RNDN);  // 2^(n-1) at n = 0
    sum = pw * c * c;
    long last_exponent = std::numeric_limits<long>::max();
    for (long n = 1;; ++n) {
        count_term(n);
        BigFloat an = (a + b);
        mpfr_div_2ui(an.get(), an.get(), 1, MPFR_RNDN);
        BigFloat cn = (a - b);
        mpfr_div_2ui(cn.get(), cn.get(), 1, MPFR_RNDN);
        BigFloat bn(p);
        BigFloat ab = a * b;
        mpfr_sqrt(bn.get(), ab.get(), MPFR_RNDN);
        a = std::move(an);
        b = std::move(bn);
        mpfr_mul_2ui(pw.get(), pw.get(), 1, MPFR_RNDN);
        sum += pw * cn * cn;
        if (cn.is_zero() || exponent_of(cn) < -static_cast<long>(p)) break;
        // c_n shrinks quadratically until rounding leaves a and b a unit
        // apart; it stops shrinking there, and its square is negligible.
        if (exponent_of(cn) >= last_exponent) break;
        last_exponent = exponent_of(cn);
    }
    BigFloat pi(p);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    BigFloat k = pi / (a + a);
    BigFloat r(precision);
    if (second) {
        BigFloat v = k * (BigFloat(1L, p) - sum);
        mpfr_set(r.get(), v.get(), MPFR_RNDN);
    } else {
        mpfr_set(r.get(), k.get(), MPFR_RNDN);
    }
    return r;
}

}  // namespace

void no_convergence() { throw Error(ErrorCode::kConvergenceFailure, "numeric series did not converge"); }

long exponent_of(const BigFloat& x) {
    if (x.is_zero() || !x.is_finite()) return std::numeric_limits<long>::min() / 4;
    return static_cast<long>(mpfr_get_exp(x.get()));
}

int exp_value(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t rnd) {
    // (mpfr_cmp_ui reads a NaN as equal to anything.)
    if (!mpfr_number_p(x) || mpfr_cmp_ui(x, 1) != 0 || mpfr_get_prec(r) < 256) return mpfr_exp(r, x, rnd);
    // e = sum 1/k!, summed exactly by binary splitting up to the first k
    // with log2 k! beyond the working precision (the tail is below 2/k!).
    const mpfr_prec_t p = mpfr_get_prec(r);
    const mpfr_prec_t work = p + 32;
    double log2_factorial = 0;
    unsigned long terms = 1;
    while (log2_factorial < static_cast<double>(work) + 4) log2_factorial += std::log2(static_cast<double>(++terms));
    mpz_class num, den;
    e_split(0, terms, num, den);
    num += den;  // the k = 0 term
    BigFloat v(static_cast<std::size_t>(work)), d(static_cast<std::size_t>(work));
    mpfr_set_z(v.get(), num.get_mpz_t(), MPFR_RNDN);
    mpfr_set_z(d.get(), den.get_mpz_t(), MPFR_RNDN);
    mpfr_div(v.get(), v.get(), d.get(), MPFR_RNDN);
    // Three roundings and the tail: a few units in the last of `work` bits.
    if (!mpfr_can_round(v.get(), work - 4, MPFR_RNDN, MPFR_RNDZ, p + (rnd == MPFR_RNDN))) return mpfr_exp(r, x, rnd);
    return mpfr_set(r, v.get(), rnd);
}

BigFloat constant_value(NamedConstant c, std::size_t precision) {
    BigFloat r(precision);
    switch (c) {
        case NamedConstant::pi:
            mpfr_const_pi(r.get(), MPFR_RNDN);
            break;
        case NamedConstant::e: {
            BigFloat one(1L, 2);
            exp_value(r.get(), one.get(), MPFR_RNDN);
            break;
        }
        case NamedConstant::euler_gamma:
            mpfr_const_euler(r.get(), MPFR_RNDN);
            break;
        case NamedConstant::catalan:
            mpfr_const_catalan(r.get(), MPFR_RNDN);
            break;
    }
    return r;
}

Rational bernoulli(unsigned long n) {
    static std::mutex lock;
    static std::map<unsigned long, Rational> cache;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (auto it = cache.find(n); it != cache.end()) return it->second;
    }
    Rational b = compute_bernoulli(n);
    std::lock_guard<std::mutex> hold(lock);
    return cache.emplace(n, std::move(b)).first->second;
}

BigFloat complete_elliptic_k(const BigFloat& m, std::size_t precision) { return elliptic(m, false, precision); }
BigFloat complete_elliptic_e(const BigFloat& m, std::size_t precision) { return elliptic(m, true, precision); }

// Hurwitz zeta(s, a) for real s != 1 and a > 0, by Euler-Maclaurin
// summation, which continues the series analytically to s < 1: the
// remainder of the enveloping series is below the first omitted term, and
// the shift N grows until the terms fall far enough. For s < 1 the head sum
// and X^(1-s)/(s-1) grow like N^(1-s) and cancel, so that many more bits are
// carried, and convergence is judged against the largest part.
BigFloat hurwitz_zeta(const BigFloat& s_in, const BigFloat& a_in, std::size_t precision) {
    if (mpfr_cmp_ui(s_in.get(), 1) == 0) throw Error(ErrorCode::kDomainError, "the Hurwitz zeta function has a pole at s = 1");
    const double sd = mpfr_get_d(s_in.get(), MPFR_RNDN);
    const double ad = mpfr_get_d(a_in.get(), MPFR_RNDN);
    long shift = std::max(1L, static_cast<long>(std::ceil(static_cast<double>(precision + 32) + std::fabs(sd) - ad)));
    for (int attempt = 0; attempt < 8; ++attempt, shift *= 2) {
        if (shift > kMaxSeriesTerms) no_convergence();
        const std::size_t cancelled =
            sd < 1 ? static_cast<std::size_t>(std::ceil((1 - sd) * std::log2(ad + static_cast<double>(shift) + 1))) : 0;
        const std::size_t p = precision + 32 + cancelled;
        BigFloat s(p), a(p);
        mpfr_set(s.get(), s_in.get(), MPFR_RNDN);
        mpfr_set(a.get(), a_in.get(), MPFR_RNDN);
        BigFloat sum(0L, p), t(p), base(p), ms = -s;
        for (long j = 0; j < shift; ++j) {
            count_term(j);
            base = a + BigFloat(j, p);
            mpfr_pow(t.get(), base.get(), ms.get(), MPFR_RNDN);
            sum += t;
        }
        BigFloat big = a + BigFloat(shift, p);  // X = a + N
        BigFloat xs(p), inv_x2(p);
        mpfr_pow(xs.get(), big.get(), ms.get(), MPFR_RNDN);  // X^-s
        BigFloat s1 = s - BigFloat(1L, p);
        const BigFloat tail = xs * big / s1;  // X^(1-s)/(s-1)
        const long largest = std::max(exponent_of(sum), exponent_of(tail));
        sum += tail;
        BigFloat half = xs;
        mpfr_div_2ui(half.get(), half.get(), 1, MPFR_RNDN);
        sum += half;
        mpfr_sqr(inv_x2.get(), big.get(), MPFR_RNDN);
        mpfr_ui_div(inv_x2.get(), 1, inv_x2.get(), MPFR_RNDN);
        // term_k = B_2k / (2k)! * s (s+1) ... (s+2k-2) * X^(-s-2k+1)
        BigFloat rising = s;                 // (s)_(2k-1)
        BigFloat xp = xs / big;              // X^(-s-1)
        BigFloat fact(2L, p);                // (2k)!
        bool converged = false;
        BigFloat prev_mag(p);
        mpfr_set_inf(prev_mag.get(), 1);
        for (long k = 1; k < 100000; ++k) {
            count_term(k);
            BigFloat b(tovalix::bernoulli(static_cast<unsigned long>(2 * k)), p);
            BigFloat term = b / fact * rising * xp;
            BigFloat mag = abs(term);
            if (mag > prev_mag) break;  // the asymptotic terms started to grow
            sum += term;
            if (mag.is_zero() || exponent_of(mag) < std::max(exponent_of(sum), largest - static_cast<long>(p - precision)) -
                                                        static_cast<long>(p) + 8) {
                converged = true;
                break;
            }
            prev_mag = mag;
            BigFloat s2k = s + BigFloat(2 * k - 1, p);
            rising *= s2k;
            BigFloat s2k1 = s + BigFloat(2 * k, p);
            rising *= s2k1;
            xp *= inv_x2;
            mpfr_mul_ui(fact.get(), fact.get(), static_cast<unsigned long>((2 * k + 1) * (2 * k + 2)), MPFR_RNDN);
        }
        if (converged) {
            BigFloat r(precision);
            mpfr_set(r.get(), sum.get(), MPFR_RNDN);
            return r;
        }
    }
    no_convergence();
}

BigFloat zeta(unsigned long s, std::size_t precision) {
    BigFloat r(precision);
    if (s == 1) {
        mpfr_set_nan(r.get());
    } else {
        mpfr_zeta_ui(r.get(), s, MPFR_RNDN);
    }
    return r;
}

namespace {

// zeta(s) for real s >= 1/2, s != 1, by Borwein's alternating series:
// zeta(s) = -1/(d_n (1 - 2^(1-s))) sum_{k<n} (-1)^k (d_k - d_n) (k+1)^-s,
// d_k = n sum_{i<=k} (n+i-1)! 4^i / ((n-i)! (2i)!), with the truncation error
// below 3 (3 + sqrt 8)^-n / (Gamma(s) |1 - 2^(1-s)|). At high precision this
// is many times faster than MPFR's general zeta, whose Euler-Maclaurin sum
// spends most of its time dividing. The sum is taken in one pass as
// S1 - d_n S2 with S1 = sum (-1)^k d_k (k+1)^-s and S2 = sum (-1)^k (k+1)^-s,
// both of size about d_n, so no d_k is stored: at s = 1/2 the memory is a
// few numbers of the working precision, whatever the precision. The digits
// are settled by mpfr_can_round against the bound of truncation and
// rounding, with more bits when they are not (rare), so the result is
// correctly rounded like MPFR's. Empty when the argument is outside the
// range, or (s != 1/2, whose powers are kept in a table) the precision is
// beyond the table's budget.
std::optional<BigFloat> zeta_borwein(const BigFloat& s, std::size_t precision) {
    if (!mpfr_number_p(s.get()) || mpfr_cmp_d(s.get(), 0.5) < 0 || mpfr_cmp_ui(s.get(), 1) == 0) return std::nullopt;
    const double sd = mpfr_get_d(s.get(), MPFR_RNDN);
    const bool half = mpfr_cmp_d(s.get(), 0.5) == 0;
    for (std::size_t extra = 64; extra <= 1024; extra *= 4) {
        // |1 - 2^(1-s)| is about |s - 1| log 2 near the pole: its bits are lost.
        const double near_pole = -std::log2(std::fabs(1 - std::exp2(1 - sd)));
        const std::size_t lost = static_cast<std::size_t>(std::max(0.0, std::ceil(near_pole))) + 8;
        // The rounding errors of the n terms grow like n^2 (below).
        const std::size_t guard = static_cast<std::size_t>(2 * std::log2(static_cast<double>(precision) + 64)) + 8;
        const std::size_t w = precision + extra + lost + guard;
        const long n = static_cast<long>(std::ceil(static_cast<double>(w + 4) / std::log2(3 + std::sqrt(8.0)))) + 2;
        if (!half && static_cast<double>(n) * static_cast<double>(w) > 8e8) return std::nullopt;  // ~100 MB of powers
        // (k+1)^-s for k < n, multiplicatively from the primes unless s = 1/2.
        std::vector<BigFloat> power;
        std::vector<long> least_factor;
        if (!half) {
            power.reserve(static_cast<std::size_t>(n) + 1);
            least_factor.assign(static_cast<std::size_t>(n) + 1, 0);
            for (long k = 2; k <= n; ++k)
                if (least_factor[k] == 0)
                    for (long m = k; m <= n; m += k)
                        if (least_factor[m] == 0) least_factor[m] = k;
            power.emplace_back(0L, w);
            power.emplace_back(1L, w);
            BigFloat minus_s(w);
            mpfr_neg(minus_s.get(), s.get(), MPFR_RNDN);
            for (long k = 2; k <= n; ++k) {
                check_wall_clock_limit(w);
                BigFloat v(w);
                const long p = least_factor[k];
                if (p == k) mpfr_ui_pow(v.get(), static_cast<unsigned long>(k), minus_s.get(), MPFR_RNDN);
                else mpfr_mul(v.get(), power[p].get(), power[k / p].get(), MPFR_RNDN);
                power.push_back(std::move(v));
            }
        }
        // d_k in floating point: term_i / term_(i-1) = 4 (n+i-1)(n-i+1) / ((2i-1) 2i).
        BigFloat term(1L, w), d(1L, w), s1(0L, w), s2(0L, w), a(w), da(w);
        for (long k = 0; k < n; ++k) {
            if (k > 0) {
                const long i = k;
                mpfr_mul_ui(term.get(), term.get(), static_cast<unsigned long>(4 * (n + i - 1)), MPFR_RNDN);
                mpfr_mul_ui(term.get(), term.get(), static_cast<unsigned long>(n - i + 1), MPFR_RNDN);
                mpfr_div_ui(term.get(), term.get(), static_cast<unsigned long>(2 * i - 1), MPFR_RNDN);
                mpfr_div_ui(term.get(), term.get(), static_cast<unsigned long>(2 * i), MPFR_RNDN);
                mpfr_add(d.get(), d.get(), term.get(), MPFR_RNDN);
            }
            if ((k & 255) == 0) check_wall_clock_limit(w);
            if (half) {
                mpfr_set_ui(a.get(), static_cast<unsigned long>(k + 1), MPFR_RNDN);
                mpfr_rec_sqrt(a.get(), a.get(), MPFR_RNDN);
            } else {
                mpfr_set(a.get(), power[static_cast<std::size_t>(k + 1)].get(), MPFR_RNDN);
            }
            mpfr_mul(da.get(), d.get(), a.get(), MPFR_RNDN);
            if (k % 2) {
                mpfr_sub(s1.get(), s1.get(), da.get(), MPFR_RNDN);
                mpfr_sub(s2.get(), s2.get(), a.get(), MPFR_RNDN);
            } else {
                mpfr_add(s1.get(), s1.get(), da.get(), MPFR_RNDN);
                mpfr_add(s2.get(), s2.get(), a.get(), MPFR_RNDN);
            }
        }
        // d_n, the last partial sum.
        {
            const long i = n;
            mpfr_mul_ui(term.get(), term.get(), static_cast<unsigned long>(4 * (n + i - 1)), MPFR_RNDN);
            mpfr_mul_ui(term.get(), term.get(), static_cast<unsigned long>(n - i + 1), MPFR_RNDN);
            mpfr_div_ui(term.get(), term.get(), static_cast<unsigned long>(2 * i - 1), MPFR_RNDN);
            mpfr_div_ui(term.get(), term.get(), static_cast<unsigned long>(2 * i), MPFR_RNDN);
            mpfr_add(d.get(), d.get(), term.get(), MPFR_RNDN);
        }
        const BigFloat& dn = d;
        // sum_{k<n} (-1)^k (d_k - d_n) a_k = S1 - d_n S2
        BigFloat sum(w);
        mpfr_mul(sum.get(), dn.get(), s2.get(), MPFR_RNDN);
        mpfr_sub(sum.get(), s1.get(), sum.get(), MPFR_RNDN);
        BigFloat factor(w), one_minus_s(w);
        mpfr_ui_sub(one_minus_s.get(), 1, s.get(), MPFR_RNDN);
        mpfr_ui_pow(factor.get(), 2, one_minus_s.get(), MPFR_RNDN);
        mpfr_ui_sub(factor.get(), 1, factor.get(), MPFR_RNDN);  // 1 - 2^(1-s)
        mpfr_mul(factor.get(), factor.get(), dn.get(), MPFR_RNDN);
        mpfr_div(sum.get(), sum.get(), factor.get(), MPFR_RNDN);
        mpfr_neg(sum.get(), sum.get(), MPFR_RNDN);
        // |zeta(s)| >= 1/2 for s > 0, so absolute errors of the sum relative
        // to d_n turn into relative errors after losing the near-pole bits.
        // d_k carries the roundings of the 5k operations before it (relative
        // error below 5n 2^-w), each of the n products and 2n additions adds
        // a rounding of a number below n d_n: in all below 16 n^2 2^-w d_n,
        // besides the truncation.
        const double nn = static_cast<double>(n);
        const long err = static_cast<long>(w) - static_cast<long>(lost) -
                         static_cast<long>(std::ceil(std::log2(16.0 * nn * nn + 16))) - 2;
        if (err > static_cast<long>(precision) &&
            mpfr_can_round(sum.get(), err, MPFR_RNDN, MPFR_RNDZ, static_cast<mpfr_prec_t>(precision + 1))) {
            BigFloat r(precision);
            mpfr_set(r.get(), sum.get(), MPFR_RNDN);
            return r;
        }
    }
    return std::nullopt;
}

}  // namespace

BigFloat zeta(const BigFloat& s, std::size_t precision) {
    if (mpfr_integer_p(s.get()) && mpfr_fits_ulong_p(s.get(), MPFR_RNDN) && mpfr_cmp_ui(s.get(), 1) >= 0) {
        return zeta(mpfr_get_ui(s.get(), MPFR_RNDN), precision);
    }
    // Low precision stays with MPFR, whose set-up is cheaper there.
    if (precision >= 512)
        if (std::optional<BigFloat> r = zeta_borwein(s, precision)) return *std::move(r);
    BigFloat r(precision);
    mpfr_zeta(r.get(), s.get(), MPFR_RNDN);
    return r;
}

BigFloat gamma(const Rational& x, std::size_t precision) {
    // Limits of the series: denominators whose multiples stay in a word,
    // integer parts whose shift product stays small, and the precisions the
    // series has been checked against MPFR's method at (the arithmetic-
    // geometric means of denominators 2 to 4 hold at every precision).
    constexpr unsigned long kMaxDenominator = 1UL << 24;
    constexpr long kMaxShift = 10000;
    constexpr std::size_t kMaxSeriesPrecision = std::size_t{1} << 16;
    const mpz_class& num = x.numerator();
    const mpz_class& den = x.denominator();
    const bool series =
        !x.is_integer() && den <= kMaxDenominator && (precision <= kMaxSeriesPrecision || den <= 4);
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    if (!series || whole > kMaxShift || whole < -kMaxShift) {
        BigFloat v(x, 0);
        BigFloat r(precision);
        mpfr_gamma(r.get(), v.get(), MPFR_RNDN);
        return r;
    }
    const unsigned long q = den.get_ui();
    const long n = whole.get_si();
    const mpz_class rest = num - whole * den;  // 0 < rest < q
    const unsigned long a = rest.get_ui();
    BigFloat g = q <= 4 ? gamma_of_small_denominator(a, q, precision) : gamma_of_proper_fraction(a, q, precision);
    // Gamma(f + n) = Gamma(f) prod_{j=0}^{n-1} (f + j) for n >= 0, and
    // Gamma(f) / prod_{j=n}^{-1} (f + j) below; f + j = (a + j q) / q.
    mpz_class prod = 1, qpow;
    if (n >= 0) {
        for (long j = 0; j < n; ++j) prod *= mpz_class(a) + mpz_class(q) * j;
    } else {
        for (long j = n; j < 0; ++j) prod *= mpz_class(a) + mpz_class(q) * j;
    }
    mpz_ui_pow_ui(qpow.get_mpz_t(), q, static_cast<unsigned long>(n >= 0 ? n : -n));
    if (n >= 0) {
        mpfr_mul_z(g.get(), g.get(), prod.get_mpz_t(), MPFR_RNDN);
        mpfr_div_z(g.get(), g.get(), qpow.get_mpz_t(), MPFR_RNDN);
    } else {
        mpfr_mul_z(g.get(), g.get(), qpow.get_mpz_t(), MPFR_RNDN);
        mpfr_div_z(g.get(), g.get(), prod.get_mpz_t(), MPFR_RNDN);
    }
    BigFloat r(precision);
    mpfr_set(r.get(), g.get(), MPFR_RNDN);
    return r;
}

}  // namespace tovalix
