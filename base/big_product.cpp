// Products, powers, shifts and sums of huge integers, foreseen against the deadline.
#include "base/big_product.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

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

// A shift writes its new limbs in pieces of this many (2 MB, milliseconds
// even where fresh memory costs a page fault every few kilobytes), the
// deadline polled between them.
constexpr std::size_t kShiftPieceLimbs = std::size_t{1} << 18;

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

double log2_of(const mpz_class& v) {
    if (sgn(v) == 0) return -HUGE_VAL;
    long exp = 0;
    const double mant = mpz_get_d_2exp(&exp, v.get_mpz_t());
    return std::log2(std::abs(mant)) + static_cast<double>(exp);
}

std::size_t power_bit_length(const mpz_class& base, uint64_t e) {
    if (e == 0 || mpz_cmpabs_ui(base.get_mpz_t(), 1) == 0) return 1;
    if (sgn(base) == 0) return 0;
    const double bits = std::floor(static_cast<double>(e) * log2_of(base)) + 1;
    return bits >= 1.8e19 ? SIZE_MAX : static_cast<std::size_t>(bits);
}

mpz_class power_foreseen(const mpz_class& base, uint64_t e) {
    mpz_class r;
    if (e == 0) return mpz_class(1);
    if (sgn(base) == 0) return mpz_class(0);
    // base = odd * 2^t: the power of two is a shift of t e bits.
    const mp_bitcnt_t t = mpz_scan1(base.get_mpz_t(), 0);
    mpz_class odd;
    mpz_tdiv_q_2exp(odd.get_mpz_t(), base.get_mpz_t(), t);
    const double bits = log2_of(odd) * static_cast<double>(e);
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
        shift_left_foreseen(r, static_cast<uint64_t>(shift));
    }
    return r;
}

void shift_left_foreseen(mpz_class& r, uint64_t shift) {
    const uint64_t words = shift / GMP_NUMB_BITS;
    // GMP's integers hold at most INT_MAX limbs; past them it aborts.
    if (words + mpz_size(r.get_mpz_t()) + 1 > static_cast<uint64_t>(INT_MAX))
        throw Error(ErrorCode::kResourceLimit, "a shift of a number would have more than 2^37 bits");
    if (words < kShiftPieceLimbs || sgn(r) == 0) {
        check_product_room(mpz_size(r.get_mpz_t()) + words, 1);
        mpz_mul_2exp(r.get_mpz_t(), r.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
        return;
    }
    // The bits below a limb in place, then r's limbs above `words` zero limbs.
    check_product_room(mpz_size(r.get_mpz_t()), 1);
    mpz_mul_2exp(r.get_mpz_t(), r.get_mpz_t(), static_cast<mp_bitcnt_t>(shift % GMP_NUMB_BITS));
    const std::size_t n = mpz_size(r.get_mpz_t()), zeros = static_cast<std::size_t>(words);
    mpz_class out;
    mp_limb_t* p = mpz_limbs_write(out.get_mpz_t(), static_cast<mp_size_t>(zeros + n));
    for (std::size_t at = 0; at < zeros; at += kShiftPieceLimbs) {
        check_wall_clock_limit_now();
        mpn_zero(p + at, static_cast<mp_size_t>(std::min(kShiftPieceLimbs, zeros - at)));
    }
    const mp_limb_t* q = mpz_limbs_read(r.get_mpz_t());
    for (std::size_t at = 0; at < n; at += kShiftPieceLimbs) {
        check_wall_clock_limit_now();
        mpn_copyi(p + zeros + at, q + at, static_cast<mp_size_t>(std::min(kShiftPieceLimbs, n - at)));
    }
    const mp_size_t size = static_cast<mp_size_t>(zeros + n);
    mpz_limbs_finish(out.get_mpz_t(), sgn(r) < 0 ? -size : size);
    r = std::move(out);
}

void check_fraction_room(std::size_t num_limbs, std::size_t den_limbs) {
    if (wall_clock_limit_seconds() == 0 || std::max(num_limbs, den_limbs) < kForeseenFromLimbs || den_limbs == 0) {
        check_wall_clock_limit(static_cast<uint64_t>(product_units(num_limbs, den_limbs)));
        return;
    }
    // The remainder by den costs some three products of den's size per
    // den's length of num; the gcd some log2 of them.
    const double ns =
        3.0 * static_cast<double>(foreseen_product_ns(num_limbs, den_limbs)) +
        4.0 * std::log2(static_cast<double>(den_limbs) + 2) * static_cast<double>(foreseen_product_ns(den_limbs, den_limbs));
    check_wall_clock_room(ns > 4e18 ? INT64_MAX : static_cast<int64_t>(2 * ns));
}

Rational fraction_foreseen(mpz_class num, mpz_class den) {
    check_fraction_room(mpz_size(num.get_mpz_t()), mpz_size(den.get_mpz_t()));
    return Rational(std::move(num), std::move(den));
}

Rational sum_foreseen(const Rational& a, const Rational& b) {
    const std::size_t na = mpz_size(a.numerator().get_mpz_t()), da = mpz_size(a.denominator().get_mpz_t());
    const std::size_t nb = mpz_size(b.numerator().get_mpz_t()), db = mpz_size(b.denominator().get_mpz_t());
    if (a.is_integer() && b.is_integer()) check_product_room(std::max(na, nb), 1);
    else if (a.is_integer()) check_product_room(na, db);
    else if (b.is_integer()) check_product_room(nb, da);
    else check_fraction_room(std::max(na + db, nb + da), da + db);
    return a + b;
}

}  // namespace tovalix
