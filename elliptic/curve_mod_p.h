// Word-size arithmetic on y^2 = x^3 + A x + B over a prime field F_p
// (p < 2^62): residues, and the affine group law with the point at infinity.
#pragma once

#include <gmpxx.h>

#include <cstdint>

#include "base/word_mod.h"

namespace tovalix {

namespace modp {

using u64 = std::uint64_t;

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
        if (addmod_u64(P.y, Q.y, p) == 0) return PointModP{};
        const u64 num = addmod_u64(mulmod_u64(3, mulmod_u64(P.x, P.x, p), p), c.A, p);
        lambda = mulmod_u64(num, invmod_u64(addmod_u64(P.y, P.y, p), p), p);
    } else {
        lambda = mulmod_u64(submod_u64(Q.y, P.y, p), invmod_u64(submod_u64(Q.x, P.x, p), p), p);
    }
    PointModP R;
    R.inf = false;
    R.x = submod_u64(submod_u64(mulmod_u64(lambda, lambda, p), P.x, p), Q.x, p);
    R.y = submod_u64(mulmod_u64(lambda, submod_u64(P.x, R.x, p), p), P.y, p);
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
