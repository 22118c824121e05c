// Word-size modular arithmetic: residues in [0, m) of one 64-bit word, their
// product through a 128-bit intermediate, powers and inverses. The one home of
// these operations for primality, rho, discrete logarithms, point counting,
// characters, modular symbols, the quadratic sieve and the prime fields.
//
// The named exceptions are kernels for repeated work modulo one prime, where a
// reciprocal computed once replaces the 128-bit division of mulmod_u64 in
// every product; they take their inverses from invmod_u64 all the same:
//   - poly/modular_int.h, ModularRing: GF(p) for p < 2^63 by a precomputed
//     reciprocal (Moeller-Granlund), the context of every polynomial kernel
//     modulo p;
//   - poly/poly_gcd.cpp, Montgomery: the remainder sequence sums three
//     products and reduces once, with the factor 2^-64 absorbed as a unit;
//   - matrix/modular_elimination.h, HalfWordField: primes below 2^28, whose
//     products are summed unreduced and reduced by floor(2^64 / p);
//   - matrix/charpoly.cpp, mul_shoup: a fixed multiplier with its Shoup
//     quotient estimate.
// Dot products summed exactly in two or three words before one reduction
// (gfp_poly, hensel_multivariate, multivariate_gcd, split_mod_p, the F4 rows)
// are a different kernel again, and moduli below 2^32 may multiply in one
// word (Tonelli-Shanks in modular_sqrt, the sieve positions of SIQS).
#pragma once

#include <cstdint>

namespace tovalix {

// (a * b) mod m for any a, b and m >= 1, formed in 128 bits.
inline uint64_t mulmod_u64(uint64_t a, uint64_t b, uint64_t m) noexcept {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b % m);
}

// (a + b) mod m and (a - b) mod m for residues 0 <= a, b < m, without overflow.
inline uint64_t addmod_u64(uint64_t a, uint64_t b, uint64_t m) noexcept { return a >= m - b ? a - (m - b) : a + b; }
inline uint64_t submod_u64(uint64_t a, uint64_t b, uint64_t m) noexcept { return a >= b ? a - b : a + (m - b); }

// a^e mod m by binary powering, for any a and m >= 1 (0^0 = 1 mod m).
inline uint64_t powmod_u64(uint64_t a, uint64_t e, uint64_t m) noexcept {
    uint64_t r = 1 % m;
    a %= m;
    if (m <= UINT32_MAX) {
        // Products of two residues fit one word: no 128-bit division.
        while (e) {
            if (e & 1) r = r * a % m;
            a = a * a % m;
            e >>= 1;
        }
        return r;
    }
    while (e) {
        if (e & 1) r = mulmod_u64(r, a, m);
        a = mulmod_u64(a, a, m);
        e >>= 1;
    }
    return r;
}

// The inverse of a modulo m >= 1 in [0, m) by the extended Euclidean
// algorithm (0 modulo 1), or 0 when gcd(a, m) != 1 (a = 0 included). m may be
// any word:
// the cofactors stay below m in absolute value, so 128-bit signed arithmetic
// cannot overflow.
inline uint64_t invmod_u64(uint64_t a, uint64_t m) noexcept {
    __int128 t = 0, new_t = 1;
    uint64_t r = m, new_r = a % m;
    while (new_r != 0) {
        const uint64_t q = r / new_r;
        const __int128 nt = t - static_cast<__int128>(q) * new_t;
        t = new_t;
        new_t = nt;
        const uint64_t nr = r - q * new_r;
        r = new_r;
        new_r = nr;
    }
    if (r != 1) return 0;
    return static_cast<uint64_t>(t < 0 ? t + m : t);
}

}  // namespace tovalix
