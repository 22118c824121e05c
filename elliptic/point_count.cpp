// Point counts over F_p: a table of squares for small p, baby-step giant-step
// on the curve and its quadratic twist for large p (Cohen, A Course in
// Computational Algebraic Number Theory, 7.4.3; Mestre's twist argument).
#include "elliptic/point_count.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "base/error.h"
#include "elliptic/curve_mod_p.h"
#include "numbertheory/integer_factor_rho.h"
#include "numbertheory/modular_sqrt.h"
#include "numbertheory/primality.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

using modp::u64;
using modp::residue_of;

// The distinct primes of a word: small ones by division, the rest split by
// Pollard-Brent (factor_integer's set-up costs more than the whole count here).
void word_prime_factors(u64 n, std::vector<u64>& primes) {
    for (u64 q = 2; q < 64 && q * q <= n; ++q)
        if (n % q == 0) {
            primes.push_back(q);
            while (n % q == 0) n /= q;
        }
    std::vector<u64> stack;
    if (n > 1) stack.push_back(n);
    while (!stack.empty()) {
        const u64 m = stack.back();
        stack.pop_back();
        if (m == 1) continue;
        if (is_prime_u64_deterministic(m)) {
            if (std::find(primes.begin(), primes.end(), m) == primes.end()) primes.push_back(m);
            continue;
        }
        const u64 d = pollard_brent_split_u64(m);
        stack.push_back(d);
        stack.push_back(m / d);
    }
}

// The exact order of P, given a multiple m of it.
u64 order_from_multiple(const ShortCurveModP& c, const PointModP& P, u64 m) {
    u64 ord = m;
    std::vector<u64> primes;
    word_prime_factors(m, primes);
    for (const u64 q : primes) {
        while (ord % q == 0 && multiply_mod_p(c, ord / q, P).inf) ord /= q;
    }
    return ord;
}

// Some multiple M of the order of P with lo <= M <= hi, by baby steps j P
// (0 <= j < m) and giant steps (lo + i m) P; 0 when there is none.
u64 multiple_in_interval(const ShortCurveModP& c, const PointModP& P, u64 lo, u64 hi) {
    const u64 width = hi - lo + 1;
    u64 m = static_cast<u64>(std::sqrt(static_cast<double>(width))) + 1;
    std::unordered_map<u64, u64> baby;  // x of j P -> j, 1 <= j < m
    baby.reserve(2 * m);
    PointModP J = P;
    for (u64 j = 1; j < m; ++j) {
        if (J.inf) return lo % j == 0 ? lo : lo + (j - lo % j);  // P has order j
        baby.emplace(J.x, j);
        J = add_mod_p(c, J, P);
    }
    const PointModP G = multiply_mod_p(c, m, P);
    PointModP R = multiply_mod_p(c, lo, P);
    for (u64 i = 0; i * m <= width; ++i) {
        const u64 base = lo + i * m;
        if (R.inf && base <= hi) return base;
        if (!R.inf) {
            const auto it = baby.find(R.x);
            if (it != baby.end()) {
                // R = ±jP, so (base ± j) P = O for one of the signs.
                const u64 j = it->second;
                for (const u64 M : {base + j, base - j})
                    if (M >= lo && M <= hi && multiply_mod_p(c, M, P).inf) return M;
            }
        }
        R = add_mod_p(c, R, G);
    }
    return 0;
}

// A point of y^2 = x^3 + A x + B with abscissa from `next_x` onwards.
PointModP point_from(const ShortCurveModP& c, u64& next_x) {
    for (;; ++next_x) {
        const u64 x = next_x % c.p;
        const u64 f = addmod_u64(addmod_u64(mulmod_u64(mulmod_u64(x, x, c.p), x, c.p), mulmod_u64(c.A, x, c.p), c.p), c.B, c.p);
        if (f == 0) {
            ++next_x;
            return PointModP{x, 0, false};
        }
        if (powmod_u64(f, (c.p - 1) / 2, c.p) != 1) continue;
        const auto root = sqrt_mod_prime(mpz_class(static_cast<unsigned long>(f)), mpz_class(static_cast<unsigned long>(c.p)));
        ++next_x;
        return PointModP{x, root->get_ui(), false};
    }
}

u64 isqrt_u64(u64 n) {
    u64 r = static_cast<u64>(std::sqrt(static_cast<double>(n)));
    while (r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

}  // namespace

mpz_class point_count_naive(const WeierstrassCurve& e, std::uint64_t p) {
    const mpz_class P = static_cast<unsigned long>(p);
    if (p == 2) {
        long count = 1;
        for (long x = 0; x < 2; ++x)
            for (long y = 0; y < 2; ++y) {
                const Rational f = Rational(y * y) + e.a1 * Rational(x * y) + e.a3 * Rational(y) -
                                   Rational(x * x * x) - e.a2 * Rational(x * x) - e.a4 * Rational(x) - e.a6;
                if (mpz_even_p(f.numerator().get_mpz_t())) ++count;
            }
        return count;
    }
    // (2y + a1 x + a3)^2 = 4x^3 + b2 x^2 + 2 b4 x + b6: the count is p + 1 + sum of Legendre symbols.
    const u64 b2 = residue_of(weierstrass_b2(e).numerator(), p), b4 = residue_of(weierstrass_b4(e).numerator(), p),
              b6 = residue_of(weierstrass_b6(e).numerator(), p);
    std::vector<signed char> chi(p, -1);
    chi[0] = 0;
    for (u64 y = 1; y <= p / 2; ++y) chi[y * y % p] = 1;
    long sum = 0;
    for (u64 x = 0; x < p; ++x) {
        const u64 f = (((4 * x + b2) % p * x + 2 * b4) % p * x + b6) % p;
        sum += chi[f];
    }
    return P + 1 + sum;
}

mpz_class point_count_bsgs(const WeierstrassCurve& e, std::uint64_t p) {
    // The short model y^2 = x^3 - 27 c4 x - 54 c6 is isomorphic over F_p for p >= 5.
    ShortCurveModP curve{p, residue_of(-27 * weierstrass_c4(e).numerator(), p),
                         residue_of(-54 * weierstrass_c6(e).numerator(), p)};
    u64 d = 2;
    while (powmod_u64(d % p, (p - 1) / 2, p) != p - 1) ++d;
    const u64 d2 = mulmod_u64(d, d, p);
    ShortCurveModP twist{p, mulmod_u64(curve.A, d2, p), mulmod_u64(curve.B, mulmod_u64(d2, d, p), p)};
    const u64 w = 2 * isqrt_u64(p) + 1;  // |a_p| <= 2 sqrt(p) < w
    const u64 lo = p + 1 - w, hi = p + 1 + w;
    u64 L = 1, LT = 1, next_x = 0, next_xt = 0;
    for (int round = 0; round < 64; ++round) {
        const bool on_twist = round % 2 == 1;
        const ShortCurveModP& c = on_twist ? twist : curve;
        const PointModP P = point_from(c, on_twist ? next_xt : next_x);
        const u64 M = multiple_in_interval(c, P, lo, hi);
        if (M == 0) throw Error(ErrorCode::kConvergenceFailure, "point count: no group order in the Hasse interval mod " +
                                                                    std::to_string(p));
        const u64 ord = order_from_multiple(c, P, M);
        if (on_twist) LT = std::lcm(LT, ord);
        else L = std::lcm(L, ord);
        // N = #E in [lo, hi] with L | N and LT | 2p + 2 - N.
        const u64 first = (lo + L - 1) / L * L;
        if (first > hi) continue;
        if ((hi - first) / L > 4096) continue;
        u64 found = 0, count = 0;
        for (u64 N = first; N <= hi; N += L)
            if ((2 * p + 2 - N) % LT == 0) {
                found = N;
                ++count;
            }
        if (count == 1) return mpz_class(static_cast<unsigned long>(found));
    }
    throw Error(ErrorCode::kConvergenceFailure, "point count: group order mod " + std::to_string(p) + " not determined");
}

namespace {

const LocalReduction* bad_prime_data(const GlobalReduction& g, const mpz_class& p) {
    for (const auto& local : g.bad_primes)
        if (local.p == p) return &local;
    return nullptr;
}

void require_point_count_prime(const mpz_class& p) {
    if (!is_probable_prime(p))
        throw Error(ErrorCode::kInvalidArgument, "p = " + p.get_str() + " is not a prime");
    if (p >= mpz_class(static_cast<unsigned long>(kMaxPointCountPrime)))
        throw Error(ErrorCode::kUnsupported, "point count: p = " + p.get_str() + " is beyond 2^62");
}

}  // namespace

mpz_class elliptic_ap(const GlobalReduction& g, const mpz_class& p) {
    require_point_count_prime(p);
    if (const LocalReduction* bad = bad_prime_data(g, p)) {
        switch (bad->type) {
        case ReductionType::split_multiplicative: return 1;
        case ReductionType::nonsplit_multiplicative: return -1;
        case ReductionType::additive: return 0;
        case ReductionType::good: break;
        }
    }
    const u64 q = p.get_ui();
    const mpz_class count =
        q < kNaivePointCountBound || q < 5 ? point_count_naive(g.minimal.curve, q) : point_count_bsgs(g.minimal.curve, q);
    return p + 1 - count;
}

mpz_class elliptic_point_count(const GlobalReduction& g, const mpz_class& p) { return p + 1 - elliptic_ap(g, p); }

std::vector<std::int64_t> elliptic_an_coefficients(const GlobalReduction& g, std::uint64_t n) {
    if (n > 100000000) throw Error(ErrorCode::kResourceLimit, "a_n: n = " + std::to_string(n) + " beyond 10^8");
    std::vector<std::int64_t> a(n + 1, 0);
    if (n == 0) return a;
    a[1] = 1;
    std::vector<std::uint32_t> spf(n + 1, 0);
    for (std::uint64_t i = 2; i <= n; ++i) {
        if (spf[i] != 0) continue;
        for (std::uint64_t j = i; j <= n; j += i)
            if (spf[j] == 0) spf[j] = static_cast<std::uint32_t>(i);
    }
    for (std::uint64_t m = 2; m <= n; ++m) {
        const std::uint64_t p = spf[m];
        if (p == m) {
            a[m] = elliptic_ap(g, mpz_class(static_cast<unsigned long>(p))).get_si();
            continue;
        }
        std::uint64_t pk = p, r = m / p;
        while (r % p == 0) {
            pk *= p;
            r /= p;
        }
        if (r > 1) {
            a[m] = a[pk] * a[r];
            continue;
        }
        // m = p^k, k >= 2.
        const bool bad = bad_prime_data(g, mpz_class(static_cast<unsigned long>(p))) != nullptr;
        a[m] = bad ? a[p] * a[m / p] : a[p] * a[m / p] - static_cast<std::int64_t>(p) * a[m / p / p];
    }
    return a;
}

}  // namespace tovalix
