// Products and powers of huge integers, foreseen against the deadline.
#include "base/big_product.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

// Products below this many limbs in the larger operand take at most a
// millisecond or so: a weighted poll covers them.
constexpr std::size_t kForeseenFromLimbs = std::size_t{1} << 14;
// Products from this size on (a millisecond or more) are timed, so that the
// forecast follows the machine's speed of the moment: a shared machine may
// be slower than at the first measurement, and a run of squarings foresees
// each from the ones before it.
constexpr std::size_t kTimedFromLimbs = kForeseenFromLimbs;

// n log2 n for the larger operand of n limbs, times the number of such
// blocks the smaller operand makes up (a product of n by m < n limbs costs
// about n / m products of m by m).
double product_units(std::size_t limbs_a, std::size_t limbs_b) {
    const double big = static_cast<double>(std::max(limbs_a, limbs_b));
    const double small = std::max<double>(1, static_cast<double>(std::min(limbs_a, limbs_b)));
    return (big / small) * small * std::log2(small + 2);
}

// Nanoseconds per unit above; 0 until measured.
std::atomic<double> g_ns_per_unit{0};

double ns_per_unit() {
    double v = g_ns_per_unit.load(std::memory_order_relaxed);
    if (v > 0) return v;
    // One square of 2^16 limbs, a millisecond or two, measured once.
    constexpr std::size_t kLimbs = std::size_t{1} << 16;
    mpz_class a, r;
    mpz_setbit(a.get_mpz_t(), kLimbs * GMP_NUMB_BITS - 1);
    mpz_sub_ui(a.get_mpz_t(), a.get_mpz_t(), 12345);
    const int64_t start = wall_clock_now_ns();
    mpz_mul(r.get_mpz_t(), a.get_mpz_t(), a.get_mpz_t());
    const int64_t spent = std::max<int64_t>(1, wall_clock_now_ns() - start);
    v = static_cast<double>(spent) / product_units(kLimbs, kLimbs);
    g_ns_per_unit.store(v, std::memory_order_relaxed);
    return v;
}

// Lets a timed product correct the forecast: a slower machine raises it at
// once, a faster one lowers it by halves.
void record_product(std::size_t limbs_a, std::size_t limbs_b, int64_t spent) {
    const double measured = static_cast<double>(spent) / product_units(limbs_a, limbs_b);
    const double old = g_ns_per_unit.load(std::memory_order_relaxed);
    g_ns_per_unit.store(old <= 0 || measured > old ? measured : (old + measured) / 2, std::memory_order_relaxed);
}

template <class Op>
void timed_product(std::size_t limbs_a, std::size_t limbs_b, Op op) {
    check_product_room(limbs_a, limbs_b);
    // Only products of two long operands are timed: a long operand times a
    // short one runs in linear time, far below the forecast per unit, and
    // would lower it for the long products to come.
    if (std::min(limbs_a, limbs_b) < kTimedFromLimbs) {
        op();
        return;
    }
    const int64_t start = wall_clock_now_ns();
    op();
    record_product(limbs_a, limbs_b, wall_clock_now_ns() - start);
}

}  // namespace

int64_t foreseen_product_ns(std::size_t limbs_a, std::size_t limbs_b) {
    const double ns = ns_per_unit() * product_units(limbs_a, limbs_b);
    return ns > 4e18 ? int64_t{4000000000000000000} : static_cast<int64_t>(ns);
}

void check_product_room(std::size_t limbs_a, std::size_t limbs_b) {
    if (wall_clock_limit_seconds() == 0 || std::max(limbs_a, limbs_b) < kForeseenFromLimbs) {
        check_wall_clock_limit(static_cast<uint64_t>(product_units(limbs_a, limbs_b)));
        return;
    }
    const int64_t ns = foreseen_product_ns(limbs_a, limbs_b);
    check_wall_clock_room(ns > INT64_MAX / 2 ? INT64_MAX : 2 * ns);
}

void multiply_foreseen(mpz_class& r, const mpz_class& a, const mpz_class& b) {
    timed_product(mpz_size(a.get_mpz_t()), mpz_size(b.get_mpz_t()),
                  [&] { mpz_mul(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t()); });
}

void addmul_foreseen(mpz_class& r, const mpz_class& a, const mpz_class& b) {
    timed_product(mpz_size(a.get_mpz_t()), mpz_size(b.get_mpz_t()),
                  [&] { mpz_addmul(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t()); });
}

mpz_class power_foreseen(const mpz_class& base, uint64_t e) {
    mpz_class r;
    if (e == 0) return mpz_class(1);
    if (sgn(base) == 0) return mpz_class(0);
    // base = odd * 2^t: the power of two is a shift of t e bits.
    const mp_bitcnt_t t = mpz_scan1(base.get_mpz_t(), 0);
    mpz_class odd;
    mpz_tdiv_q_2exp(odd.get_mpz_t(), base.get_mpz_t(), t);
    long exp = 0;
    const double mant = mpz_get_d_2exp(&exp, odd.get_mpz_t());
    const double bits = (std::log2(std::abs(mant)) + static_cast<double>(exp)) * static_cast<double>(e);
    const bool small = !(bits > static_cast<double>(kForeseenFromLimbs) * GMP_NUMB_BITS);
    if (wall_clock_limit_seconds() == 0 || small || mpz_cmpabs_ui(odd.get_mpz_t(), 1) == 0) {
        check_wall_clock_limit_now();
        mpz_pow_ui(r.get_mpz_t(), odd.get_mpz_t(), static_cast<unsigned long>(e));
    } else {
        // Squarings from the top bit down, each foreseen from the sizes of
        // its operand; the multiplications by the base are short.
        r = odd;
        for (int bit = std::bit_width(e) - 2; bit >= 0; --bit) {
            const std::size_t limbs = mpz_size(r.get_mpz_t());
            timed_product(limbs, limbs, [&] { mpz_mul(r.get_mpz_t(), r.get_mpz_t(), r.get_mpz_t()); });
            if (((e >> bit) & 1) != 0) {
                check_wall_clock_limit(mpz_size(r.get_mpz_t()) * mpz_size(odd.get_mpz_t()));
                mpz_mul(r.get_mpz_t(), r.get_mpz_t(), odd.get_mpz_t());
            }
        }
    }
    if (t != 0) {
        const unsigned __int128 shift = static_cast<unsigned __int128>(t) * e;
        if (shift > static_cast<unsigned __int128>(~mp_bitcnt_t{0}))
            throw Error(ErrorCode::kResourceLimit, "a power of a number would have more than 2^64 bits");
        check_wall_clock_limit_now();
        mpz_mul_2exp(r.get_mpz_t(), r.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    }
    return r;
}

Rational fraction_foreseen(mpz_class num, mpz_class den) {
    const std::size_t ln = mpz_size(num.get_mpz_t()), ld = mpz_size(den.get_mpz_t());
    if (wall_clock_limit_seconds() != 0 && std::max(ln, ld) >= kForeseenFromLimbs && ld > 0) {
        // The remainder by den costs some three products of den's size per
        // den's length of num; the gcd some log2 of them.
        const double ns = 3.0 * static_cast<double>(foreseen_product_ns(ln, ld)) +
                          4.0 * std::log2(static_cast<double>(ld) + 2) * static_cast<double>(foreseen_product_ns(ld, ld));
        check_wall_clock_room(ns > 4e18 ? INT64_MAX : static_cast<int64_t>(2 * ns));
    }
    return Rational(std::move(num), std::move(den));
}

}  // namespace tovalix
