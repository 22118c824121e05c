// Machine-word helpers shared by the Rational sources (gcd, word-size tests).
#pragma once

#include <gmp.h>

#include <bit>
#include <cstdint>

namespace tovalix::rational_detail {

// Binary gcd of two 64-bit words; gcd(0, b) = b.
inline uint64_t gcd64(uint64_t a, uint64_t b) noexcept {
    if (a == 0) return b;
    if (b == 0) return a;
    int shift = std::countr_zero(a | b);
    a >>= std::countr_zero(a);
    do {
        b >>= std::countr_zero(b);
        if (a > b) {
            uint64_t t = a;
            a = b;
            b = t;
        }
        b -= a;
    } while (b != 0);
    return a << shift;
}

// Binary gcd of two 128-bit words.
inline unsigned __int128 gcd128(unsigned __int128 a, unsigned __int128 b) noexcept {
    if ((a >> 64) == 0 && (b >> 64) == 0) return gcd64(static_cast<uint64_t>(a), static_cast<uint64_t>(b));
    if (a == 0) return b;
    if (b == 0) return a;
    auto ctz = [](unsigned __int128 v) {
        uint64_t lo = static_cast<uint64_t>(v);
        return lo ? std::countr_zero(lo) : 64 + std::countr_zero(static_cast<uint64_t>(v >> 64));
    };
    int shift = ctz(a | b);
    a >>= ctz(a);
    do {
        b >>= ctz(b);
        if (a > b) {
            unsigned __int128 t = a;
            a = b;
            b = t;
        }
        b -= a;
        if ((a >> 64) == 0 && (b >> 64) == 0) {
            return static_cast<unsigned __int128>(gcd64(static_cast<uint64_t>(a), static_cast<uint64_t>(b)))
                   << shift;
        }
    } while (b != 0);
    return a << shift;
}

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
