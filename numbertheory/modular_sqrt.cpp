// Tonelli-Shanks square roots modulo a prime.
#include "numbertheory/modular_sqrt.h"

#include "base/word_mod.h"

namespace tovalix {

std::optional<mpz_class> sqrt_mod_prime(const mpz_class& a, const mpz_class& p) {
    // C++ % keeps the sign of a, so a negative remainder is shifted into [0, p); for example a =
    // -3, p = 7 gives x = 4.
    mpz_class x = a % p;
    if (x < 0) x += p;
    if (x == 0) return mpz_class(0);
    if (p == 2) return x;
    // Zero was answered above, so a Legendre symbol of -1 is the only case with no root.
    if (mpz_legendre(x.get_mpz_t(), p.get_mpz_t()) != 1) return std::nullopt;
    mpz_class r;
    // Bit 1 of an odd p is set exactly when p = 3 mod 4.
    if (mpz_tstbit(p.get_mpz_t(), 1) != 0) {
        // p = 3 mod 4: x^((p+1)/4) squares to x times the Legendre symbol.
        const mpz_class e = (p + 1) / 4;
        mpz_powm(r.get_mpz_t(), x.get_mpz_t(), e.get_mpz_t(), p.get_mpz_t());
    } else {
        // p - 1 = q 2^s with q odd; z a non-residue generates the 2-Sylow part.
        mpz_class q = p - 1;
        // s counts the trailing zero bits of p - 1; for p = 17, p - 1 = 16 gives s = 4 and q = 1.
        const unsigned long s = mpz_scan1(q.get_mpz_t(), 0);
        mpz_fdiv_q_2exp(q.get_mpz_t(), q.get_mpz_t(), s);
        mpz_class z = 2;
        while (mpz_legendre(z.get_mpz_t(), p.get_mpz_t()) != -1) ++z;
        mpz_class c, t, b, tt;
        mpz_powm(c.get_mpz_t(), z.get_mpz_t(), q.get_mpz_t(), p.get_mpz_t());
        const mpz_class half = (q + 1) / 2;
        // The loop keeps r^2 = x t (mod p): here r^2 = x^(q+1) = x * x^q.
        mpz_powm(r.get_mpz_t(), x.get_mpz_t(), half.get_mpz_t(), p.get_mpz_t());
        mpz_powm(t.get_mpz_t(), x.get_mpz_t(), q.get_mpz_t(), p.get_mpz_t());
        unsigned long m = s;
        while (t != 1) {
            // The least i with t^(2^i) = 1; i < m because t is a square.
            unsigned long i = 0;
            tt = t;
            while (tt != 1) {
                tt = tt * tt % p;
                ++i;
            }
            b = c;
            // b = c^(2^(m-i-1)), so b^2 has order 2^i, which cancels the order of t and lowers m
            // to i.
            for (unsigned long j = 0; j + 1 < m - i; ++j) b = b * b % p;
            r = r * b % p;
            c = b * b % p;
            t = t * c % p;
            m = i;
        }
    }
    // Both r and p - r square to x; the smaller one is returned.
    const mpz_class other = p - r;
    return other < r ? other : r;
}

uint32_t pow_mod_u32(uint64_t b, uint64_t e, uint32_t m) { return static_cast<uint32_t>(powmod_u64(b, e, m)); }

uint32_t sqrt_mod_prime_u32(uint32_t a, uint32_t p) {
    if (p % 4 == 3) return pow_mod_u32(a, (p + 1) / 4, p);
    uint32_t q = p - 1, s = 0;
    while ((q & 1) == 0) {
        q >>= 1;
        ++s;
    }
    uint32_t z = 2;
    while (pow_mod_u32(z, (p - 1) / 2, p) != p - 1) ++z;
    // Every value stays below p < 2^32, so each product of two of them fits in 64 bits.
    uint64_t c = pow_mod_u32(z, q, p), r = pow_mod_u32(a, (q + 1) / 2, p), t = pow_mod_u32(a, q, p);
    uint32_t m = s;
    while (t != 1) {
        uint32_t i = 0;
        uint64_t tt = t;
        while (tt != 1) {
            tt = tt * tt % p;
            ++i;
        }
        uint64_t b = c;
        for (uint32_t j = 0; j + 1 < m - i; ++j) b = b * b % p;
        r = r * b % p;
        c = b * b % p;
        t = t * c % p;
        m = i;
    }
    return static_cast<uint32_t>(r);
}

}  // namespace tovalix
