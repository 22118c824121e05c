// Jacobi's theta series at a complex argument and nome, summed to a bound on their remainder.
#include "numeric/theta_series.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {

namespace {

using C = ComplexBigFloat;

// Guard bits above the requested precision, and the cancellation a sum may
// show before it is repeated with more bits.
constexpr std::size_t kThetaGuardBits = 32;
constexpr long kThetaTolerableLoss = 24;
// A sum that would need this many extra bits is refused: the nome lies so
// close to the unit circle that the values drown in their own terms.
constexpr long kMaxThetaExtraBits = 1L << 20;

struct ThetaSum {
    ThetaValues values;
    long lost = 0;  // bits lost to cancellation in the worst nonzero value
};

constexpr long kVeryNegative = std::numeric_limits<long>::min() / 4;

void track(long& largest, const C& term) { largest = std::max(largest, complex_exponent(term)); }

long loss_of(const C& value, long largest_term) {
    const long e = complex_exponent(value);
    if (e <= kVeryNegative) return 0;  // an exact zero (θ1(0)) is no loss
    return std::max(0L, largest_term - e);
}

// One pass of the four series and θ1' at w bits. Multiples of v come from
// rotating (cos kv, sin kv) by v; for real v the rotations are stable, and
// for complex v their error stays relative to the growing values. The terms
// of index n are bounded by |q|^(n^2) e^(2n|Im v|) (θ3, θ4) and
// |q^(1/4)| |q|^(n(n+1)) e^((2n+1)|Im v|) (θ1, θ2); once the bound of the
// next terms falls below 2^-w of the largest term and the ratio of
// successive terms below 1/2, the rest of each series is below that.
ThetaSum theta_sum(const C& v_in, const ThetaNome& nome, std::size_t w) {
    const C v = at_precision(v_in, w);
    const C q = at_precision(nome.q, w);
    const C q4 = at_precision(nome.q4, w);
    const C c1 = complex_cos(v), s1 = complex_sin(v);
    const C q2 = complex_mul(q, q);
    const double growth = std::fabs(mpfr_get_d(v.im.get(), MPFR_RNDN)) / std::log(2.0);  // bits per multiple of v
    const double log2_q = std::log2(complex_abs(q).to_double());

    C ck = complex_one(w), sk = complex_zero(w);
    C pw = complex_one(w), step = q;       // q^(n^2), q^(2n+1)
    C ph = q4, step_h = q2;                // q^(1/4) q^(n(n+1)), q^(2n+2)
    C s1sum = complex_zero(w), s2sum = complex_zero(w), s3sum = complex_zero(w), s4sum = complex_zero(w);
    C dsum = complex_zero(w);
    long big1 = kVeryNegative, big2 = kVeryNegative, big34 = 0, bigd = kVeryNegative;  // θ3, θ4 contain 1

    auto rotate = [&]() {
        C cn = complex_sub(complex_mul(ck, c1), complex_mul(sk, s1));
        C sn = complex_add(complex_mul(sk, c1), complex_mul(ck, s1));
        ck = std::move(cn);
        sk = std::move(sn);
    };

    for (long n = 0;; ++n) {
        if (n > kMaxSeriesTerms) no_convergence();
        // A term costs a dozen products of w bits: at the precision of a
        // class polynomial (millions of bits) one term takes longer than
        // thousands at double precision, so the poll is weighed by w.
        check_wall_clock_limit(w);
        if (n >= 1) {  // k = 2n: cos(2nv)
            C t = complex_mul(pw, ck);
            track(big34, t);
            s3sum = complex_add(s3sum, t);
            s4sum = (n & 1) ? complex_sub(s4sum, t) : complex_add(s4sum, t);
        }
        rotate();  // k = 2n + 1
        {
            C tc = complex_mul(ph, ck);
            C ts = complex_mul(ph, sk);
            track(big2, tc);
            track(big1, ts);
            C td = complex_scale(tc, 2 * n + 1);
            track(bigd, td);
            if (n & 1) {
                s1sum = complex_sub(s1sum, ts);
                dsum = complex_sub(dsum, td);
            } else {
                s1sum = complex_add(s1sum, ts);
                dsum = complex_add(dsum, td);
            }
            s2sum = complex_add(s2sum, tc);
        }
        rotate();  // k = 2n + 2
        pw = complex_mul(pw, step);
        step = complex_mul(step, q2);
        ph = complex_mul(ph, step_h);
        step_h = complex_mul(step_h, q2);
        // Bounds (log2) of the next terms and of the ratio of later ones.
        const double m = static_cast<double>(n + 1);
        const double next34 = static_cast<double>(complex_exponent(pw)) + 2 * m * growth;
        const double next12 = static_cast<double>(complex_exponent(ph)) + (2 * m + 1) * growth + std::log2(2 * m + 2);
        const double ratio = (2 * m + 1) * log2_q + 2 * growth;
        const double floor_bits = static_cast<double>(std::max({big1, big2, big34, bigd})) - static_cast<double>(w) - 2;
        const bool zero_nome = complex_exponent(q) <= kVeryNegative;
        if (zero_nome || (ratio < -1 && next34 < floor_bits && next12 < floor_bits)) break;
    }
    ThetaSum r;
    auto twice = [](C z) {
        mpfr_mul_2ui(z.re.get(), z.re.get(), 1, MPFR_RNDN);
        mpfr_mul_2ui(z.im.get(), z.im.get(), 1, MPFR_RNDN);
        return z;
    };
    r.values.t1 = twice(std::move(s1sum));
    r.values.t2 = twice(std::move(s2sum));
    r.values.t3 = complex_add(complex_one(w), twice(std::move(s3sum)));
    r.values.t4 = complex_add(complex_one(w), twice(std::move(s4sum)));
    r.values.t1_prime = twice(std::move(dsum));
    r.lost = std::max({loss_of(r.values.t1, big1 + 1), loss_of(r.values.t2, big2 + 1), loss_of(r.values.t3, big34 + 1),
                       loss_of(r.values.t4, big34 + 1), loss_of(r.values.t1_prime, bigd + 1)});
    return r;
}

ThetaValues rounded(const ThetaValues& v, std::size_t p) {
    return {at_precision(v.t1, p), at_precision(v.t2, p), at_precision(v.t3, p), at_precision(v.t4, p),
            at_precision(v.t1_prime, p)};
}

}  // namespace

std::size_t elliptic_precision(std::size_t prec) {
    if (prec == 0) return BigFloat::kDefaultPrecision;
    return std::max<std::size_t>(prec, 2);
}

void require_finite(const BigFloat& x, const char* what) {
    if (!x.is_finite()) throw Error(ErrorCode::kDomainError, std::string(what) + ": the argument is not a finite number");
}

ThetaNome theta_nome_of_tau(const ComplexBigFloat& tau, std::size_t precision) {
    const std::size_t p = elliptic_precision(precision);
    const C t = at_precision(tau, p);
    const BigFloat pi = BigFloat::pi(p);
    const C i_pi_tau{-(t.im * pi), t.re * pi};
    C quarter = i_pi_tau;
    mpfr_div_2ui(quarter.re.get(), quarter.re.get(), 2, MPFR_RNDN);
    mpfr_div_2ui(quarter.im.get(), quarter.im.get(), 2, MPFR_RNDN);
    return {complex_exp(i_pi_tau), complex_exp(quarter)};
}

ThetaValues jacobi_theta_values(const ComplexBigFloat& v, const ThetaNomeSource& nome_at, std::size_t precision) {
    const std::size_t p = elliptic_precision(precision);
    std::size_t w = p + kThetaGuardBits;
    for (;;) {
        ThetaSum s = theta_sum(v, nome_at(w), w);
        if (s.lost <= kThetaTolerableLoss) return rounded(s.values, p);
        if (s.lost > kMaxThetaExtraBits)
            throw Error(ErrorCode::kPrecisionLoss, "theta series: the nome lies too close to the unit circle");
        const std::size_t next = p + kThetaGuardBits + static_cast<std::size_t>(s.lost) + 16;
        if (next <= w) return rounded(s.values, p);
        w = next;
    }
}

ThetaOneDerivatives jacobi_theta1_derivatives_at_zero(const ComplexBigFloat& tau, std::size_t precision) {
    // θ1^(2j+1)(0) = 2 Σ (-1)^n (-1)^j (2n+1)^(2j+1) q^((n+1/2)^2): positive
    // terms decaying like a Gaussian, summed to the bound of the next term.
    const std::size_t p = elliptic_precision(precision);
    const std::size_t w = p + kThetaGuardBits;
    const ThetaNome nome = theta_nome_of_tau(tau, w);
    const C q2 = complex_mul(nome.q, nome.q);
    const double log2_q = std::log2(complex_abs(nome.q).to_double());
    C ph = nome.q4, step = q2;
    C d1 = complex_zero(w), d3 = complex_zero(w);
    long largest = kVeryNegative;
    for (long n = 0;; ++n) {
        if (n > kMaxSeriesTerms) no_convergence();
        check_wall_clock_limit(w);
        const long odd = 2 * n + 1;
        C t1 = complex_scale(ph, odd);
        C t3 = complex_scale(complex_scale(t1, odd), odd);
        largest = std::max(largest, complex_exponent(t3));
        if (n & 1) {
            d1 = complex_sub(d1, t1);
            d3 = complex_add(d3, t3);
        } else {
            d1 = complex_add(d1, t1);
            d3 = complex_sub(d3, t3);
        }
        ph = complex_mul(ph, step);
        step = complex_mul(step, q2);
        const double m = static_cast<double>(n + 1);
        const double next = static_cast<double>(complex_exponent(ph)) + 3 * std::log2(2 * m + 1);
        const double ratio = (2 * m + 1) * log2_q + 3;
        if (ratio < -1 && next < static_cast<double>(largest) - static_cast<double>(w) - 2) break;
    }
    d1 = complex_scale(d1, 2);
    d3 = complex_scale(d3, 2);
    return {at_precision(d1, p), at_precision(d3, p)};
}

}  // namespace tovalix
