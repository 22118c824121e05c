// Lenstra's elliptic-curve method on Montgomery curves B y^2 = x^3 + A x^2 + x in
// x:z coordinates (P. L. Montgomery, Math. Comp. 48 (1987) 243-264), Suyama's
// curves of group order divisible by 12, and the baby-step giant-step second
// stage over the primes in (b1, 100 b1].
#include "numbertheory/integer_factor_ecm.h"

#include <vector>

#include "base/deadline.h"

namespace tovalix {

namespace {

// The giant step of stage 2; baby steps are the odd j < kWheel/2 prime to it.
constexpr uint64_t kWheel = 2310;
constexpr uint64_t kStage2Factor = 100;

struct Point {
    mpz_class x, z;
};

class Curve {
public:
    Curve(const mpz_class& n, const mpz_class& a24) : n_(n), a24_(a24) {}

    void mulmod(mpz_class& r, const mpz_class& a, const mpz_class& b) {
        mpz_mul(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        mpz_mod(r.get_mpz_t(), r.get_mpz_t(), n_.get_mpz_t());
    }

    void dbl(Point& r, const Point& p) {
        mpz_add(s_.get_mpz_t(), p.x.get_mpz_t(), p.z.get_mpz_t());
        mulmod(t1_, s_, s_);
        mpz_sub(s_.get_mpz_t(), p.x.get_mpz_t(), p.z.get_mpz_t());
        mulmod(t2_, s_, s_);
        mulmod(r.x, t1_, t2_);
        mpz_sub(s_.get_mpz_t(), t1_.get_mpz_t(), t2_.get_mpz_t());
        mulmod(t1_, a24_, s_);
        mpz_add(t1_.get_mpz_t(), t1_.get_mpz_t(), t2_.get_mpz_t());
        mulmod(r.z, s_, t1_);
    }

    // r = p + q given d = p - q (r may alias p or q, not d).
    void add(Point& r, const Point& p, const Point& q, const Point& d) {
        mpz_sub(s_.get_mpz_t(), p.x.get_mpz_t(), p.z.get_mpz_t());
        mpz_add(t1_.get_mpz_t(), q.x.get_mpz_t(), q.z.get_mpz_t());
        mulmod(u_, s_, t1_);
        mpz_add(s_.get_mpz_t(), p.x.get_mpz_t(), p.z.get_mpz_t());
        mpz_sub(t1_.get_mpz_t(), q.x.get_mpz_t(), q.z.get_mpz_t());
        mulmod(v_, s_, t1_);
        mpz_add(s_.get_mpz_t(), u_.get_mpz_t(), v_.get_mpz_t());
        mulmod(t1_, s_, s_);
        mpz_sub(s_.get_mpz_t(), u_.get_mpz_t(), v_.get_mpz_t());
        mulmod(t2_, s_, s_);
        mulmod(r.x, d.z, t1_);
        mulmod(r.z, d.x, t2_);
    }

    // Montgomery's ladder: r = k p (k >= 1).
    void multiply(Point& r, const Point& p, uint64_t k) {
        if (k == 1) {
            r = p;
            return;
        }
        Point lo = p, hi;
        dbl(hi, p);
        for (int bit = 62 - __builtin_clzll(k); bit >= 0; --bit) {
            if ((k >> bit) & 1) {
                add(lo, hi, lo, p);
                dbl(hi, hi);
            } else {
                add(hi, hi, lo, p);
                dbl(lo, lo);
            }
        }
        r = lo;
    }

private:
    const mpz_class& n_;
    const mpz_class& a24_;
    mpz_class s_, t1_, t2_, u_, v_;
};

std::vector<bool> sieve_to(uint64_t limit) {
    std::vector<bool> composite(limit + 1, false);
    composite[0] = true;
    if (limit >= 1) composite[1] = true;
    for (uint64_t p = 2; p * p <= limit; ++p) {
        if (composite[p]) continue;
        for (uint64_t q = p * p; q <= limit; q += p) composite[q] = true;
    }
    return composite;
}

uint64_t gcd_u64(uint64_t a, uint64_t b) {
    while (b) {
        const uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// A nontrivial gcd of v with n, else 0.
mpz_class proper_gcd(const mpz_class& v, const mpz_class& n) {
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), v.get_mpz_t(), n.get_mpz_t());
    if (g != 1 && g != n) return g;
    return 0;
}

}  // namespace

mpz_class ecm_split(const mpz_class& n, uint64_t b1, unsigned curves, RandomSource& random) {
    const uint64_t b2 = b1 * kStage2Factor;
    // The driver runs one curve per call: keep the sieve of the last bound.
    thread_local std::vector<bool> composite;
    if (composite.size() != b2 + 2 * kWheel + 1) composite = sieve_to(b2 + 2 * kWheel);
    std::vector<uint64_t> baby;
    for (uint64_t j = 1; j < kWheel / 2; j += 2) {
        if (gcd_u64(j, kWheel) == 1) baby.push_back(j);
    }
    mpz_class u, v, t, w, a24, inv, g, acc;
    // The polls are weighed by the modular products they stand for, each of
    // n's limbs squared operations: a number of thousands of digits reads the
    // clock every few products, a small one every thousand primes.
    const uint64_t limbs = mpz_size(n.get_mpz_t());
    const uint64_t product_work = limbs * limbs;
    for (unsigned curve = 0; curve < curves; ++curve) {
        check_wall_clock_limit_now();
        // Suyama: sigma >= 6, u = sigma^2 - 5, v = 4 sigma, P = (u^3 : v^3),
        // (A + 2) / 4 = (v - u)^3 (3u + v) / (16 u^3 v).
        const unsigned long sigma = 6 + static_cast<unsigned long>(random.uniform(0, (1ull << 31)));
        u = sigma;
        u = (u * u - 5) % n;
        v = (4 * mpz_class(sigma)) % n;
        Point p;
        p.x = (u * u * u) % n;
        p.z = (v * v * v) % n;
        w = v - u;
        t = (w * w * w) % n;
        t = (t * (3 * u + v)) % n;
        w = (16 * p.x * v) % n;
        if (mpz_invert(inv.get_mpz_t(), w.get_mpz_t(), n.get_mpz_t()) == 0) {
            if (mpz_class f = proper_gcd(w, n); f != 0) return f;
            continue;
        }
        a24 = (t * inv) % n;
        Curve c(n, a24);

        // Stage 1: multiply by every prime power up to b1.
        for (uint64_t q = 2; q <= b1; ++q) {
            if (composite[q]) continue;
            uint64_t pk = q;
            while (pk <= b1 / q) pk *= q;
            // The ladder takes 11 products a bit of pk.
            check_wall_clock_limit(product_work * 11 * (64 - static_cast<uint64_t>(__builtin_clzll(pk))));
            c.multiply(p, p, pk);
        }
        mpz_gcd(g.get_mpz_t(), p.z.get_mpz_t(), n.get_mpz_t());
        if (g != 1) {
            if (g != n) return g;
            continue;
        }

        // Stage 2: a prime q = m*W +- j with Q = q P = O modulo a prime factor
        // makes x(mW P) z(jP) - x(jP) z(mW P) vanish there.
        std::vector<Point> babies(baby.size());
        Point p2;
        c.dbl(p2, p);
        babies[0] = p;  // j = 1
        {
            Point prev = p, cur;
            c.add(cur, p2, p, p);  // 3P
            std::size_t idx = 1;
            for (uint64_t j = 3; j < kWheel / 2; j += 2) {
                if (idx < baby.size() && baby[idx] == j) babies[idx++] = cur;
                check_wall_clock_limit(product_work * 6);
                Point next;
                c.add(next, cur, p2, prev);
                prev = cur;
                cur = next;
            }
        }
        // Normalise the baby steps to z = 1 with one inversion.
        std::vector<mpz_class> prefix(babies.size());
        acc = 1;
        for (std::size_t i = 0; i < babies.size(); ++i) {
            prefix[i] = acc;
            check_wall_clock_limit(product_work);
            c.mulmod(acc, acc, babies[i].z);
        }
        if (mpz_invert(inv.get_mpz_t(), acc.get_mpz_t(), n.get_mpz_t()) == 0) {
            if (mpz_class f = proper_gcd(acc, n); f != 0) return f;
            continue;
        }
        for (std::size_t i = babies.size(); i-- > 0;) {
            check_wall_clock_limit(product_work * 3);
            c.mulmod(t, inv, prefix[i]);
            c.mulmod(inv, inv, babies[i].z);
            c.mulmod(babies[i].x, babies[i].x, t);
        }
        Point step, giant, before;
        c.multiply(step, p, kWheel);
        uint64_t m = b1 / kWheel + 1;
        c.multiply(giant, step, m);
        c.multiply(before, step, m - 1 == 0 ? 1 : m - 1);
        if (m == 1) before = Point{mpz_class(0), mpz_class(0)};
        acc = 1;
        for (; (m - 1) * kWheel <= b2; ++m) {
            const uint64_t base = m * kWheel;
            for (std::size_t i = 0; i < baby.size(); ++i) {
                const uint64_t j = baby[i];
                if (composite[base - j] && composite[base + j]) continue;
                c.mulmod(t, babies[i].x, giant.z);
                mpz_sub(w.get_mpz_t(), giant.x.get_mpz_t(), t.get_mpz_t());
                c.mulmod(acc, acc, w);
            }
            Point next;
            if (m == 1) {
                c.dbl(next, step);
            } else {
                c.add(next, giant, step, before);
            }
            before = giant;
            giant = next;
            check_wall_clock_limit(product_work * (2 * baby.size() + 11));
        }
        mpz_gcd(g.get_mpz_t(), acc.get_mpz_t(), n.get_mpz_t());
        if (g != 1 && g != n) return g;
    }
    return 0;
}

}  // namespace tovalix
