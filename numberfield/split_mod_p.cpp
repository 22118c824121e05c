/*
 * Finds the degrees of the irreducible factors of a polynomial modulo a word prime p by
 * distinct-degree factorisation, in fixed arrays sized for degree kMaxSplitDegree. Starting from h
 * = x mod g, each step raises h to the p-th power modulo g. After step d, h = x^(p^d), so gcd(g, h
 * - x) is the product of the factors of degree d, because those of lower degree were already
 * divided out. That product is removed from g and h is reduced modulo the smaller g. multiply_mod
 * lets products pile up in 128-bit sums for p below 2^56 and reduces them once.
 */
#include "numberfield/split_mod_p.h"

#include <algorithm>

namespace tovalix {

namespace {

// A polynomial of degree at most kMaxSplitDegree modulo p; deg -1 is zero.
struct FixedPoly {
    // Holds 2 kMaxSplitDegree + 1 slots, enough for the product of two residues of degree below
    // deg g ≤ 24 and for a shift by x. Slots above deg are never read and may hold garbage.
    uint64_t c[2 * kMaxSplitDegree + 1];
    long deg = -1;
    void trim() {
        while (deg >= 0 && c[deg] == 0) --deg;
    }
};

// a mod g for monic g, in place.
void reduce_by_monic(const ModularRing& F, FixedPoly& a, const FixedPoly& g) {
    // Long division from the top coefficient down. g's leading 1 is never multiplied, and a.c[t]
    // is cleared directly.
    for (long t = a.deg; t >= g.deg; --t) {
        const uint64_t q = a.c[t];
        if (q == 0) continue;
        for (long u = 0; u < g.deg; ++u) a.c[t - g.deg + u] = F.sub(a.c[t - g.deg + u], F.mul(q, g.c[u]));
        a.c[t] = 0;
    }
    // If a already had lower degree, the loop did nothing and deg stays as it was.
    a.deg = std::min(a.deg, g.deg - 1);
    a.trim();
}

// Below this modulus a coefficient gathers all its products (at most
// 4 kMaxSplitDegree of them, each below p^2) before one reduction.
constexpr uint64_t kLazyModulus = uint64_t(1) << 56;

FixedPoly multiply_mod(const ModularRing& F, const FixedPoly& a, const FixedPoly& b, const FixedPoly& g) {
    FixedPoly r;
    if (a.deg < 0 || b.deg < 0) return r;
    const uint64_t p = F.modulus();
    if (p < kLazyModulus) {
        unsigned __int128 acc[2 * kMaxSplitDegree + 1] = {};
        const long top = a.deg + b.deg;
        for (long i = 0; i <= a.deg; ++i) {
            for (long j = 0; j <= b.deg; ++j) acc[i + j] += static_cast<unsigned __int128>(a.c[i]) * b.c[j];
        }
        // Reduces the wide sums from the top. q·(p − g_u) is congruent to −q·g_u, so the
        // accumulator never goes negative. Coefficients at t ≥ deg g are left stale and are never
        // read.
        for (long t = top; t >= g.deg; --t) {
            const uint64_t q = F.reduce(acc[t]);
            if (q == 0) continue;
            for (long u = 0; u < g.deg; ++u) {
                if (g.c[u] != 0) acc[t - g.deg + u] += static_cast<unsigned __int128>(q) * (p - g.c[u]);
            }
        }
        // The result needs only the coefficients below deg g, or all of them when the product is
        // already shorter.
        r.deg = std::min(top, g.deg - 1);
        for (long k = 0; k <= r.deg; ++k) r.c[k] = F.reduce(acc[k]);
        r.trim();
        return r;
    }
    r.deg = a.deg + b.deg;
    std::fill(r.c, r.c + r.deg + 1, uint64_t(0));
    for (long i = 0; i <= a.deg; ++i) {
        if (a.c[i] == 0) continue;
        for (long j = 0; j <= b.deg; ++j) r.c[i + j] = F.add(r.c[i + j], F.mul(a.c[i], b.c[j]));
    }
    r.trim();
    reduce_by_monic(F, r, g);
    return r;
}

// x a mod g, in place.
void times_x_mod(const ModularRing& F, FixedPoly& a, const FixedPoly& g) {
    if (a.deg < 0) return;
    for (long t = a.deg + 1; t > 0; --t) a.c[t] = a.c[t - 1];
    a.c[0] = 0;
    ++a.deg;
    reduce_by_monic(F, a, g);
}

// h^p mod g; h = x (the first step of every splitting) multiplies by a shift.
FixedPoly frobenius(const ModularRing& F, const FixedPoly& h, const FixedPoly& g) {
    const uint64_t p = F.modulus();
    const bool is_x = h.deg == 1 && h.c[1] == 1 && h.c[0] == 0;
    FixedPoly r;
    r.deg = 0;
    r.c[0] = 1;
    // Square-and-multiply over the bits of p from the highest. For p = 5 (binary 101): r = 1·h,
    // then h², then h⁴·h = h⁵.
    for (int bit = 63 - __builtin_clzll(p); bit >= 0; --bit) {
        r = multiply_mod(F, r, r, g);
        if (((p >> bit) & 1) == 0) continue;
        if (is_x) {
            times_x_mod(F, r, g);
        } else {
            r = multiply_mod(F, r, h, g);
        }
    }
    return r;
}

void make_monic(const ModularRing& F, FixedPoly& a) {
    // A zero polynomial or one that is already monic is left untouched.
    if (a.deg < 0 || a.c[a.deg] == 1) return;
    const uint64_t inv = F.inv(a.c[a.deg]);
    for (long t = 0; t <= a.deg; ++t) a.c[t] = F.mul(a.c[t], inv);
}

// The monic gcd.
FixedPoly monic_gcd(const ModularRing& F, FixedPoly a, FixedPoly b) {
    // Euclid's algorithm. The divisor is made monic each round so reduce_by_monic applies, and the
    // final gcd is monic.
    while (b.deg >= 0) {
        make_monic(F, b);
        reduce_by_monic(F, a, b);
        std::swap(a, b);
    }
    make_monic(F, a);
    return a;
}

// a / b for monic b dividing a.
FixedPoly exact_quotient(const ModularRing& F, FixedPoly a, const FixedPoly& b) {
    FixedPoly q;
    q.deg = a.deg - b.deg;
    // Each quotient coefficient is the current top coefficient, since b is monic. The remainder is
    // dropped because b divides a.
    for (long t = a.deg; t >= b.deg; --t) {
        const uint64_t v = a.c[t];
        q.c[t - b.deg] = v;
        if (v == 0) continue;
        for (long u = 0; u <= b.deg; ++u) a.c[t - b.deg + u] = F.sub(a.c[t - b.deg + u], F.mul(v, b.c[u]));
    }
    q.trim();
    return q;
}

}  // namespace

bool split_degrees_mod_p(const ModularRing& F, const gfp::Coeffs& f, std::vector<int>& degrees, gfp::Coeffs* linear) {
    const long n = gfp::degree(f);
    // A zero leading coefficient would leave the true degree below n, so such input is refused,
    // not trimmed.
    if (n < 1 || n > static_cast<long>(kMaxSplitDegree) || f.back() == 0) return false;
    degrees.clear();
    FixedPoly g;
    g.deg = n;
    std::copy(f.begin(), f.end(), g.c);
    // Made monic so the reductions and gcds that follow can divide by g. The degrees of the
    // factors do not change.
    make_monic(F, g);
    FixedPoly lin;
    // The product of the linear factors defaults to the constant 1.
    lin.deg = 0;
    lin.c[0] = 1;
    FixedPoly x;
    x.deg = 1;
    x.c[0] = 0;
    x.c[1] = 1;
    FixedPoly h = x;
    reduce_by_monic(F, h, g);
    // A factor of degree above deg g / 2 cannot sit beside another one of that size, so whatever
    // remains after the loop is irreducible.
    for (long d = 1; 2 * d <= g.deg; ++d) {
        h = frobenius(F, h, g);
        FixedPoly t = h;  // h - x
        // t = h − x needs room for the x term. When h is a constant, its degree is raised to 1
        // with a zero coefficient there.
        if (t.deg < 1) {
            for (long u = t.deg + 1; u <= 1; ++u) t.c[u] = 0;
            t.deg = 1;
        }
        t.c[1] = F.sub(t.c[1], 1);
        t.trim();
        const FixedPoly u = monic_gcd(F, g, t);
        if (u.deg > 0) {
            // Because f is square-free, u is a product of distinct factors of degree d. For
            // example, deg u = 6 at d = 2 gives three quadratic factors.
            for (long k = 0; k < u.deg / d; ++k) degrees.push_back(static_cast<int>(d));
            if (d == 1) lin = u;
            g = exact_quotient(F, g, u);
            // h stays x^(p^d) modulo the new g, since the new g divides the old one.
            reduce_by_monic(F, h, g);
        }
    }
    if (g.deg > 0) {
        degrees.push_back(static_cast<int>(g.deg));
        // A linear leftover happens when every larger factor is gone, or when f itself is linear
        // and the loop never runs.
        if (g.deg == 1) lin = g;
    }
    // The linear product is written only on success, as its coefficients with the constant first.
    if (linear) linear->assign(lin.c, lin.c + lin.deg + 1);
    return true;
}

}  // namespace tovalix
