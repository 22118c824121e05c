// Word-size arithmetic on y^2 = x^3 + A x + B over a prime field F_p
// (p < 2^62): residues, and the affine group law with the point at infinity.
#pragma once

#include <gmpxx.h>

#include <cstdint>

namespace tovalix {

namespace modp {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

inline u64 mulmod(u64 a, u64 b, u64 p) { return static_cast<u64>(static_cast<u128>(a) * b % p); }
inline u64 addmod(u64 a, u64 b, u64 p) { return a >= p - b ? a - (p - b) : a + b; }
inline u64 submod(u64 a, u64 b, u64 p) { return a >= b ? a - b : a + (p - b); }

inline u64 powmod(u64 b, u64 e, u64 p) {
    u64 r = 1 % p;
    while (e) {
        if (e & 1) r = mulmod(r, b, p);
        b = mulmod(b, b, p);
        e >>= 1;
    }
    return r;
}

// a^-1 mod p for a prime to p.
inline u64 invmod(u64 a, u64 p) {
    __int128 t = 0, nt = 1, r = p, nr = a;
    while (nr != 0) {
        const __int128 q = r / nr;
        const __int128 t2 = t - q * nt, r2 = r - q * nr;
        t = nt, nt = t2, r = nr, nr = r2;
    }
    if (t < 0) t += p;
    return static_cast<u64>(t);
}

// a mod p in 0..p-1.
inline u64 residue_of(const mpz_class& a, u64 p) {
    mpz_class r;
    mpz_fdiv_r_ui(r.get_mpz_t(), a.get_mpz_t(), p);
    return r.get_ui();
}

}  // namespace modp

// Affine points of y^2 = x^3 + A x + B over F_p.
struct ShortCurveModP {
    std::uint64_t p, A, B;
};
struct PointModP {
    std::uint64_t x = 0, y = 0;
    bool inf = true;
};

inline bool operator==(const PointModP& a, const PointModP& b) {
    return a.inf == b.inf && (a.inf || (a.x == b.x && a.y == b.y));
}

inline PointModP add_mod_p(const ShortCurveModP& c, const PointModP& P, const PointModP& Q) {
    using namespace modp;
    if (P.inf) return Q;
    if (Q.inf) return P;
    const u64 p = c.p;
    u64 lambda;
    if (P.x == Q.x) {
        if (addmod(P.y, Q.y, p) == 0) return PointModP{};
        const u64 num = addmod(mulmod(3, mulmod(P.x, P.x, p), p), c.A, p);
        lambda = mulmod(num, invmod(addmod(P.y, P.y, p), p), p);
    } else {
        lambda = mulmod(submod(Q.y, P.y, p), invmod(submod(Q.x, P.x, p), p), p);
    }
    PointModP R;
    R.inf = false;
    R.x = submod(submod(mulmod(lambda, lambda, p), P.x, p), Q.x, p);
    R.y = submod(mulmod(lambda, submod(P.x, R.x, p), p), P.y, p);
    return R;
}

inline PointModP multiply_mod_p(const ShortCurveModP& c, std::uint64_t k, const PointModP& P) {
    PointModP r, b = P;
    while (k) {
        if (k & 1) r = add_mod_p(c, r, b);
        b = add_mod_p(c, b, b);
        k >>= 1;
    }
    return r;
}

}  // namespace tovalix
