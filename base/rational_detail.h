// Machine-word helpers shared by the Rational sources (gcd, word-size tests).
#pragma once

#include <gmp.h>

#include <cstdint>

namespace tovalix::rational_detail {

// gcd of two 64-bit words; gcd(0, b) = b. GMP's single-limb gcd is the
// fastest portable one available (hand-tuned per CPU).
inline uint64_t gcd64(uint64_t a, uint64_t b) noexcept {
    static_assert(sizeof(mp_limb_t) == sizeof(uint64_t), "64-bit limbs expected");
    if (a == 0) return b;
    if (b == 0) return a;
    mp_limb_t x = a;
    return mpn_gcd_1(&x, 1, b);
}

// z has at most one limb (|z| < 2^64).
inline bool one_limb(mpz_srcptr z) noexcept { return z->_mp_size >= -1 && z->_mp_size <= 1; }

// z fits a signed 64-bit integer with magnitude below 2^63 (so that -v is representable too).
inline bool small64(mpz_srcptr z, int64_t& out) noexcept {
    int s = z->_mp_size;
    if (s == 0) {
        out = 0;
        return true;
    }
    if (s != 1 && s != -1) return false;
    uint64_t limb = z->_mp_d[0];
    if (limb >> 63) return false;
    out = s > 0 ? static_cast<int64_t>(limb) : -static_cast<int64_t>(limb);
    return true;
}

}  // namespace tovalix::rational_detail
