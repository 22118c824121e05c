/*
 * Multiplies dense polynomials modulo a big m, inverts them as power series and divides by monic
 * ones, with every result in [0, m) and trimmed. Short products run the schoolbook loop and longer
 * ones Kronecker packing. The series inverse is built only from those products. Monic division
 * reverses both polynomials, multiplies by that inverse and recovers the remainder as a - q*h in
 * the low degrees.
 */
#include "poly/int_coeffs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/kronecker.h"

namespace tovalix {

namespace {

// Below this many coefficients in the shorter operand the schoolbook product
// wins: packing and unpacking cost a pass over both operands each.
constexpr std::size_t kIntKroneckerFrom = 6;

// Sums every raw product into its slot and reduces once at the end; mpz_fdiv_r takes the floor
// remainder, so each result lands in [0, m). Both operands must be nonempty for the size to be
// valid.
IntCoeffs mul_mod_schoolbook(const IntCoeffs& a, const IntCoeffs& b, const mpz_class& m) {
    IntCoeffs r(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (sgn(a[i]) == 0) continue;
        check_wall_clock_limit(b.size());
        for (std::size_t j = 0; j < b.size(); ++j) mpz_addmul(r[i + j].get_mpz_t(), a[i].get_mpz_t(), b[j].get_mpz_t());
    }
    for (auto& c : r) mpz_fdiv_r(c.get_mpz_t(), c.get_mpz_t(), m.get_mpz_t());
    trim_int_coeffs(r);
    return r;
}

}  // namespace

IntCoeffs int_coeffs_mul_mod(const IntCoeffs& a, const IntCoeffs& b, const mpz_class& m) {
    // An empty vector is the zero polynomial; returning here also keeps the size a.size() +
    // b.size() - 1 from wrapping.
    if (a.empty() || b.empty()) return {};
    const std::size_t shorter = std::min(a.size(), b.size());
    if (shorter < kIntKroneckerFrom) return mul_mod_schoolbook(a, b, m);
    // Entries lie in [0, m), so they fit the bit length of m; for a 64-bit m and shorter = 6 the
    // slot needs 2*64 + 1 + 3 = 132 bits, three 64-bit limbs.
    const std::size_t limbs = kronecker_slot_limbs(mpz_sizeinbase(m.get_mpz_t(), 2), shorter);
    IntCoeffs r(a.size() + b.size() - 1);
    kronecker_multiply(
        a, b, limbs,
        [](const mpz_class& c) {
            return std::pair<const mp_limb_t*, std::size_t>(mpz_limbs_read(c.get_mpz_t()), mpz_size(c.get_mpz_t()));
        },
        [&](std::size_t i, const mp_limb_t* slot, std::size_t count) {
            // Only slots with a nonzero limb are emitted, so the remaining entries of r stay zero.
            mp_limb_t* c = mpz_limbs_write(r[i].get_mpz_t(), static_cast<mp_size_t>(count));
            std::memcpy(c, slot, count * sizeof(mp_limb_t));
            mpz_limbs_finish(r[i].get_mpz_t(), static_cast<mp_size_t>(count));
            // The slot is nonnegative, so truncating division reduces it into [0, m) like a floor
            // remainder.
            if (cmp(r[i], m) >= 0) mpz_tdiv_r(r[i].get_mpz_t(), r[i].get_mpz_t(), m.get_mpz_t());
        });
    trim_int_coeffs(r);
    return r;
}

// Returns {1} when n <= 1 because the loop never runs; the precision goes 1, 2, 4, ..., so n = 5
// takes the steps 2, 4, 5.
IntCoeffs int_coeffs_inverse_series_mod(const IntCoeffs& a, std::size_t n, const mpz_class& m) {
    if (a.empty() || a[0] != 1) {
        throw Error(ErrorCode::kInvalidArgument, "int_coeffs_inverse_series_mod: constant term is not 1");
    }
    IntCoeffs inv{mpz_class(1)};
    std::size_t k = 1;
    while (k < n) {
        check_wall_clock_limit(k);
        const std::size_t next = std::min(2 * k, n);
        // inv := inv * (2 - a inv) modulo x^next.
        IntCoeffs low(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), next)));
        trim_int_coeffs(low);
        IntCoeffs e = int_coeffs_mul_mod(low, inv, m);
        if (e.size() > next) e.resize(next);
        for (auto& c : e) {
            if (sgn(c) != 0) c = m - c;
        }
        // The constant term of a*inv is 1, negated to m - 1, so adding 2 gives m + 1, which the
        // next line reduces back to 1.
        if (e.empty()) e.resize(1);
        e[0] += 2;
        if (cmp(e[0], m) >= 0) e[0] -= m;
        trim_int_coeffs(e);
        inv = int_coeffs_mul_mod(inv, e, m);
        if (inv.size() > next) inv.resize(next);
        trim_int_coeffs(inv);
        k = next;
    }
    return inv;
}

void int_coeffs_divrem_monic_mod(const IntCoeffs& a, const IntCoeffs& h, const mpz_class& m, IntCoeffs* q,
                                 IntCoeffs* r) {
    if (h.empty() || h.back() != 1) {
        throw Error(ErrorCode::kInvalidArgument, "int_coeffs_divrem_monic_mod: the divisor is not monic");
    }
    // A dividend of lower degree is its own remainder and the quotient is zero.
    if (a.size() < h.size()) {
        if (q) q->clear();
        if (r) *r = a;
        return;
    }
    const std::size_t dh = h.size() - 1;
    const std::size_t len = a.size() - dh;  // the quotient's length
    // h is monic, so its reversal has constant term 1, as the series inverse requires, and only
    // `len` terms of it matter.
    IntCoeffs hrev(h.rbegin(), h.rend());
    if (hrev.size() > len) hrev.resize(len);
    trim_int_coeffs(hrev);
    const IntCoeffs inv = int_coeffs_inverse_series_mod(hrev, len, m);
    IntCoeffs arev(a.rbegin(), a.rbegin() + static_cast<std::ptrdiff_t>(len));
    trim_int_coeffs(arev);
    IntCoeffs qrev = int_coeffs_mul_mod(arev, inv, m);
    qrev.resize(len);
    IntCoeffs qq(qrev.rbegin(), qrev.rend());
    trim_int_coeffs(qq);
    if (r) {
        // The remainder has degree below dh, so only those low coefficients of a - q*h are formed;
        // both terms lie in [0, m), so adding m once corrects a negative difference.
        IntCoeffs low(dh);
        if (!qq.empty()) {
            const IntCoeffs qh = int_coeffs_mul_mod(qq, h, m);
            for (std::size_t i = 0; i < dh; ++i) {
                low[i] = a[i];
                if (i < qh.size()) low[i] -= qh[i];
                if (sgn(low[i]) < 0) low[i] += m;
            }
        } else {
            for (std::size_t i = 0; i < dh; ++i) low[i] = a[i];
        }
        trim_int_coeffs(low);
        *r = std::move(low);
    }
    if (q) *q = std::move(qq);
}

// mpz_get_d_2exp gives a mantissa in [0.5, 1) and an exponent: for z = 12 that is 0.75 and 4, so
// the result is log2(0.75) + 4, about 3.585.
double log2_abs(const mpz_class& z) {
    if (sgn(z) == 0) return -1e300;
    long e = 0;
    const double m = mpz_get_d_2exp(&e, z.get_mpz_t());
    return std::log2(std::fabs(m)) + static_cast<double>(e);
}

}  // namespace tovalix
