// The partition function: a fixed table for small n, Rademacher's series above it.
#include "numbertheory/partitions.h"

#include <mpfr.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {
namespace {

// Below this n the table answers; it is built once, in full, on first use
// (Euler's recurrence to 2000 takes well under a millisecond), so no call
// ever grows it and threads share it without a lock.
constexpr std::uint64_t kPartitionTableSize = 2000;

const std::vector<mpz_class>& partition_table() {
    static const std::vector<mpz_class> table = [] {
        std::vector<mpz_class> p(kPartitionTableSize);
        p[0] = 1;
        for (std::uint64_t i = 1; i < kPartitionTableSize; ++i) {
            mpz_class s;
            // p(i) = Σ_{j >= 1} (-1)^(j+1) (p(i - j(3j-1)/2) + p(i - j(3j+1)/2)).
            for (std::uint64_t j = 1;; ++j) {
                const std::uint64_t a = j * (3 * j - 1) / 2;
                if (a > i) break;
                const std::uint64_t b = a + j;
                if (j % 2 == 1) {
                    s += p[i - a];
                    if (b <= i) s += p[i - b];
                } else {
                    s -= p[i - a];
                    if (b <= i) s -= p[i - b];
                }
            }
            p[i].swap(s);
        }
        return p;
    }();
    return table;
}

// An mpfr_t that clears itself.
struct Real {
    mpfr_t v;
    explicit Real(mpfr_prec_t prec) { mpfr_init2(v, prec); }
    ~Real() { mpfr_clear(v); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
};

// Lehmer's bound on the remainder of Rademacher's series after N terms
// (n > 1): 44π²/(225√3)·N^(-1/2) + π√2/75·(N/(n-1))^(1/2)·sinh(π/N·√(2n/3)).
long double rademacher_remainder_bound(std::uint64_t n, std::uint64_t terms) {
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double big_n = static_cast<long double>(terms);
    const long double nn = static_cast<long double>(n);
    return 44 * pi * pi / (225 * std::sqrt(3.0L)) / std::sqrt(big_n) +
           pi * std::sqrt(2.0L) / 75 * std::sqrt(big_n / (nn - 1)) * std::sinh(pi / big_n * std::sqrt(2 * nn / 3));
}

// A_k(n) = √(k/3)·Σ (-1)^l cos(π(6l+1)/(6k)) over 0 <= l < 2k with
// (3l² + l)/2 ≡ -n (mod k) (Selberg's form of the Kloosterman-type sum), into
// `out` at its precision.
void rademacher_a(mpfr_t out, std::uint64_t k, std::uint64_t n) {
    const mpfr_prec_t prec = mpfr_get_prec(out);
    mpfr_set_zero(out, 1);
    if (k == 1) {
        mpfr_set_ui(out, 1, MPFR_RNDN);
        return;
    }
    const std::uint64_t target = (k - n % k) % k;
    Real angle(prec), c(prec);
    for (std::uint64_t l = 0; l < 2 * k; ++l) {
        const unsigned __int128 pentagonal = (static_cast<unsigned __int128>(3) * l * l + l) / 2;
        if (static_cast<std::uint64_t>(pentagonal % k) != target) continue;
        mpfr_const_pi(angle.v, MPFR_RNDN);
        mpfr_mul_ui(angle.v, angle.v, 6 * l + 1, MPFR_RNDN);
        mpfr_div_ui(angle.v, angle.v, 6 * k, MPFR_RNDN);
        mpfr_cos(c.v, angle.v, MPFR_RNDN);
        if (l % 2 == 0)
            mpfr_add(out, out, c.v, MPFR_RNDN);
        else
            mpfr_sub(out, out, c.v, MPFR_RNDN);
    }
    Real root(prec);
    mpfr_set_ui(root.v, k, MPFR_RNDN);
    mpfr_div_ui(root.v, root.v, 3, MPFR_RNDN);
    mpfr_sqrt(root.v, root.v, MPFR_RNDN);
    mpfr_mul(out, out, root.v, MPFR_RNDN);
}

}  // namespace

mpz_class partition_number_rademacher(std::uint64_t n) {
    if (n < 2) return 1;
    // Terms: the least N whose remainder bound is below 1/5.
    std::uint64_t terms = 1;
    while (rademacher_remainder_bound(n, terms) >= 0.2L) ++terms;
    const long double nn = static_cast<long double>(n);
    const long double lambda_d = std::sqrt(nn - 1.0L / 24);
    const long double c_d = 3.141592653589793238462643383279502884L * std::sqrt(2.0L / 3);
    // Term k is at most 2k^(3/2)·cosh(C·λ/k) in size; working at its size in
    // bits plus log2 N + 40 keeps each term's rounding error below 2^-40/N.
    const unsigned log_terms = 64 - static_cast<unsigned>(__builtin_clzll(terms));
    auto term_precision = [&](std::uint64_t k) {
        const long double kk = static_cast<long double>(k);
        const long double size = 1.5L * std::log2(kk) + 2 + c_d * lambda_d / kk / std::log(2.0L);
        return static_cast<mpfr_prec_t>(std::ceil(std::max(size, 0.0L))) + log_terms + 40;
    };
    const mpfr_prec_t top = term_precision(1) + 16;
    Real sum(top);
    mpfr_set_zero(sum.v, 1);
    for (std::uint64_t k = 1; k <= terms; ++k) {
        check_wall_clock_limit(k);
        const mpfr_prec_t prec = term_precision(k);
        Real a(prec), lambda(prec), c(prec), x(prec), ch(prec), sh(prec), t(prec), u(prec);
        rademacher_a(a.v, k, n);
        if (mpfr_zero_p(a.v)) continue;
        // λ = √(n - 1/24), C = π√(2/3), x = Cλ/k.
        mpfr_set_ui(lambda.v, 24 * n - 1, MPFR_RNDN);
        mpfr_div_ui(lambda.v, lambda.v, 24, MPFR_RNDN);
        mpfr_sqrt(lambda.v, lambda.v, MPFR_RNDN);
        mpfr_set_ui(c.v, 2, MPFR_RNDN);
        mpfr_div_ui(c.v, c.v, 3, MPFR_RNDN);
        mpfr_sqrt(c.v, c.v, MPFR_RNDN);
        mpfr_const_pi(t.v, MPFR_RNDN);
        mpfr_mul(c.v, c.v, t.v, MPFR_RNDN);
        mpfr_mul(x.v, c.v, lambda.v, MPFR_RNDN);
        mpfr_div_ui(x.v, x.v, k, MPFR_RNDN);
        mpfr_sinh_cosh(sh.v, ch.v, x.v, MPFR_RNDN);
        // d/dn [sinh(Cλ/k)/λ] = ((C/k)·cosh x - sinh x/λ)/(2λ²).
        mpfr_div_ui(t.v, c.v, k, MPFR_RNDN);
        mpfr_mul(t.v, t.v, ch.v, MPFR_RNDN);
        mpfr_div(u.v, sh.v, lambda.v, MPFR_RNDN);
        mpfr_sub(t.v, t.v, u.v, MPFR_RNDN);
        mpfr_sqr(u.v, lambda.v, MPFR_RNDN);
        mpfr_mul_ui(u.v, u.v, 2, MPFR_RNDN);
        mpfr_div(t.v, t.v, u.v, MPFR_RNDN);
        // times A_k(n)·√k/(π√2).
        mpfr_mul(t.v, t.v, a.v, MPFR_RNDN);
        mpfr_set_ui(u.v, k, MPFR_RNDN);
        mpfr_sqrt(u.v, u.v, MPFR_RNDN);
        mpfr_mul(t.v, t.v, u.v, MPFR_RNDN);
        mpfr_const_pi(u.v, MPFR_RNDN);
        mpfr_div(t.v, t.v, u.v, MPFR_RNDN);
        mpfr_sqrt_ui(u.v, 2, MPFR_RNDN);
        mpfr_div(t.v, t.v, u.v, MPFR_RNDN);
        mpfr_add(sum.v, sum.v, t.v, MPFR_RNDN);
    }
    mpz_class out;
    mpfr_get_z(out.get_mpz_t(), sum.v, MPFR_RNDN);
    // The remainder is below 1/5 and the rounding far below 1/20: a sum
    // farther than 1/4 from an integer means a fault, never an answer.
    Real gap(top);
    mpfr_sub_z(gap.v, sum.v, out.get_mpz_t(), MPFR_RNDN);
    mpfr_abs(gap.v, gap.v, MPFR_RNDN);
    if (mpfr_cmp_d(gap.v, 0.25) > 0)
        throw Error(ErrorCode::kPrecisionLoss,
                    "partition_number: Rademacher's series for p(" + std::to_string(n) + ") missed an integer");
    return out;
}

mpz_class partition_number(std::uint64_t n) {
    if (n < kPartitionTableSize) return partition_table()[n];
    if (n > kMaxPartitionIndex)
        throw Error(ErrorCode::kResourceLimit, "partition_number: n = " + std::to_string(n) +
                                                   " is beyond the largest index computed, " +
                                                   std::to_string(kMaxPartitionIndex));
    return partition_number_rademacher(n);
}

}  // namespace tovalix
