// The self-initialising quadratic sieve (S. Contini, "Factoring integers with
// the self-initializing quadratic sieve", 1997): polynomials (a x + b)^2 - k n
// with a a product of factor-base primes and 2^(s-1) values of b per a, a
// byte sieve of logarithms, one large prime per relation, and Gaussian
// elimination over GF(2) for the dependencies.
#include "numbertheory/integer_factor_siqs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "base/deadline.h"
#include "base/random.h"
#include "base/word_mod.h"
#include "numbertheory/modular_sqrt.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

struct Params {
    unsigned digits;
    std::size_t base_size;   // primes in the factor base
    uint32_t half_interval;  // M: x runs over [-M, M)
};

// Factor-base sizes and sieve intervals by size of k n, after the usual tables
// of SIQS implementations; the 40-digit row was tuned by measurement.
constexpr Params kParams[] = {
    {20, 60, 4096},     {25, 100, 8192},    {30, 160, 8192},    {35, 260, 16384},
    {40, 500, 24576},   {45, 700, 32768},   {50, 1000, 32768},  {55, 1400, 65536},
    {60, 2000, 65536},  {65, 3000, 65536},  {70, 4500, 98304},  {75, 6000, 131072},
    {80, 8000, 131072},
};

// Primes below this are not sieved (their logarithms are small and their
// strides short); the threshold is lowered to make up for them.
constexpr uint32_t kSmallPrimeCutoff = 40;
// Cofactors up to this multiple of the largest factor-base prime are kept as
// large primes.
constexpr uint64_t kLargePrimeMultiplier = 128;

// a^-1 mod the odd prime p (0 when p divides a).
uint32_t inverse_mod(uint64_t a, uint32_t p) { return static_cast<uint32_t>(invmod_u64(a, p)); }

// Knuth-Schroeppel: the multiplier k that makes small primes most likely to
// divide the values (a larger expected contribution of logarithms per value).
unsigned choose_multiplier(const mpz_class& n, const std::vector<uint32_t>& primes) {
    static const unsigned candidates[] = {1, 3, 5, 7, 11, 13, 15, 17, 19, 21, 23, 29, 31, 33, 35, 37, 39, 41, 43};
    unsigned best = 1;
    double best_score = -1e300;
    for (const unsigned k : candidates) {
        const mpz_class kn = n * k;
        double score = -0.5 * std::log(static_cast<double>(k));
        const unsigned mod8 = static_cast<unsigned>(mpz_fdiv_ui(kn.get_mpz_t(), 8));
        if (mod8 == 1) {
            score += 2 * std::log(2.0);
        } else if (mod8 == 5) {
            score += std::log(2.0);
        } else if (mod8 == 3 || mod8 == 7) {
            score += 0.5 * std::log(2.0);
        }
        for (std::size_t i = 1; i < primes.size() && primes[i] < 300; ++i) {
            const uint32_t p = primes[i];
            const uint32_t r = static_cast<uint32_t>(mpz_fdiv_ui(kn.get_mpz_t(), p));
            if (r == 0) {
                score += std::log(static_cast<double>(p)) / p;
            } else if (pow_mod_u32(r, (p - 1) / 2, p) == 1) {
                score += 2 * std::log(static_cast<double>(p)) / (p - 1);
            }
        }
        if (score > best_score) {
            best_score = score;
            best = k;
        }
    }
    return best;
}

struct Relation {
    mpz_class y;                    // a x + b
    std::vector<uint32_t> factors;  // factor-base indices with repetition; index 0 is -1
    std::vector<uint64_t> large;    // square roots of the squared large primes of a pair
};

}  // namespace

mpz_class siqs_split(const mpz_class& n) {
    const unsigned digits = static_cast<unsigned>(mpz_sizeinbase(n.get_mpz_t(), 10));
    const unsigned k = choose_multiplier(n, primes_up_to(300));
    const mpz_class kn = n * k;
    const unsigned kdigits = static_cast<unsigned>(mpz_sizeinbase(kn.get_mpz_t(), 10));
    Params par = kParams[0];
    for (const Params& p : kParams) {
        if (p.digits <= kdigits) par = p;
    }
    if (kdigits > par.digits) {
        // Between two rows: take the next one up.
        for (const Params& p : kParams) {
            if (p.digits >= kdigits) {
                par = p;
                break;
            }
        }
    }
    (void)digits;

    // About half the primes qualify, and the 2B-th prime is below 40 B + 10^4
    // for every B of the table.
    const std::vector<uint32_t> primes = primes_up_to(static_cast<uint32_t>(40 * par.base_size + 10000));
    // Factor base: index 0 stands for -1; then 2; then the odd primes with
    // (kn / p) = 1 and those dividing k.
    std::vector<uint32_t> fb{1, 2};
    std::vector<uint32_t> root{0, 1};
    for (std::size_t i = 1; i < primes.size() && fb.size() < par.base_size; ++i) {
        const uint32_t p = primes[i];
        const uint32_t r = static_cast<uint32_t>(mpz_fdiv_ui(kn.get_mpz_t(), p));
        if (r == 0) {
            if (k % p != 0) return mpz_class(p);  // a factor of n itself
            fb.push_back(p);
            root.push_back(0);
            continue;
        }
        if (pow_mod_u32(r, (p - 1) / 2, p) != 1) continue;
        fb.push_back(p);
        root.push_back(sqrt_mod_prime_u32(r, p));
    }
    const std::size_t nfb = fb.size();
    const uint32_t pmax = fb.back();
    std::vector<uint8_t> logp(nfb);
    for (std::size_t i = 1; i < nfb; ++i) logp[i] = static_cast<uint8_t>(std::lround(std::log2(static_cast<double>(fb[i]))));

    const uint32_t M = par.half_interval;
    const uint32_t interval = 2 * M;
    // a is about sqrt(2 k n) / M, a product of s primes from the middle of the base.
    mpz_class target;
    mpz_mul_ui(target.get_mpz_t(), kn.get_mpz_t(), 2);
    mpz_sqrt(target.get_mpz_t(), target.get_mpz_t());
    mpz_tdiv_q_ui(target.get_mpz_t(), target.get_mpz_t(), M);
    const double log_target = std::log(mpz_get_d(target.get_mpz_t()));
    // Candidates for the factors of a: primes between 2000 and 4000 when the
    // base reaches them, else the upper half of the base.
    std::size_t lo = 1, hi = nfb - 1;
    while (lo < nfb && fb[lo] < 1000) ++lo;
    if (lo + 20 > nfb) lo = std::max<std::size_t>(3, nfb / 2);
    hi = std::min(nfb - 1, lo + 200);
    const double log_mid = std::log(static_cast<double>(fb[(lo + hi) / 2]));
    unsigned s = static_cast<unsigned>(std::max(1.0, std::round(log_target / log_mid)));
    s = std::clamp(s, 1u, 15u);

    // Threshold: log2 of the typical |value| M sqrt(k n / 2), less an allowance
    // for the large prime and the unsieved small primes.
    const double log2_value = std::log2(static_cast<double>(M)) + 0.5 * std::log2(mpz_get_d(kn.get_mpz_t())) - 0.5;
    const double allowance = std::log2(static_cast<double>(pmax) * kLargePrimeMultiplier) + 4;
    const int threshold = std::clamp(static_cast<int>(log2_value - allowance), 8, 120);
    const uint8_t init = static_cast<uint8_t>(128 - threshold);
    const uint64_t large_bound = static_cast<uint64_t>(pmax) * kLargePrimeMultiplier;

    std::vector<Relation> full;
    std::map<uint64_t, Relation> partial;
    const std::size_t wanted = nfb + 24;
    std::vector<uint8_t> sieve(interval + 8);
    std::vector<uint32_t> ainv(nfb), pos1(nfb), pos2(nfb);
    std::vector<std::vector<uint32_t>> delta;  // 2 B_l a^{-1} mod p
    std::set<std::vector<std::size_t>> used_a;
    RandomSource random(static_cast<uint64_t>(mpz_fdiv_ui(n.get_mpz_t(), 1000000007u)));
    mpz_class a, b, c, v, t, q;
    std::vector<mpz_class> B;
    std::vector<std::size_t> a_idx;
    std::vector<bool> in_a(nfb, false);

    unsigned a_tries = 0;
    while (full.size() < wanted) {
        check_wall_clock_limit();
        if (++a_tries > 20000) return 0;
        // Choose a: s - 1 random primes from [lo, hi], the last one to bring
        // the product nearest the target.
        a_idx.clear();
        a = 1;
        bool ok = true;
        for (unsigned i = 0; i + 1 < s; ++i) {
            std::size_t idx = 0;
            for (int attempt = 0; attempt < 50; ++attempt) {
                idx = static_cast<std::size_t>(random.uniform(lo, hi));
                if (std::find(a_idx.begin(), a_idx.end(), idx) == a_idx.end()) break;
            }
            if (std::find(a_idx.begin(), a_idx.end(), idx) != a_idx.end() || root[idx] == 0) {
                ok = false;
                break;
            }
            a_idx.push_back(idx);
            a *= fb[idx];
        }
        if (!ok) continue;
        {
            mpz_class want;
            mpz_tdiv_q(want.get_mpz_t(), target.get_mpz_t(), a.get_mpz_t());
            const double w = mpz_get_d(want.get_mpz_t());
            std::size_t best = 0;
            double best_err = 1e300;
            for (std::size_t idx = 3; idx < nfb; ++idx) {
                if (root[idx] == 0 || std::find(a_idx.begin(), a_idx.end(), idx) != a_idx.end()) continue;
                const double err = std::fabs(std::log(static_cast<double>(fb[idx]) / w));
                if (err < best_err) {
                    best_err = err;
                    best = idx;
                }
            }
            if (best == 0) continue;
            a_idx.push_back(best);
            a *= fb[best];
        }
        std::vector<std::size_t> key = a_idx;
        std::sort(key.begin(), key.end());
        if (!used_a.insert(key).second) continue;
        std::fill(in_a.begin(), in_a.end(), false);
        for (const std::size_t idx : a_idx) in_a[idx] = true;

        // B_l = (a / q_l) * (t_l * (a / q_l)^{-1} mod q_l), so b = sum B_l has b^2 = k n mod a.
        B.assign(s, 0);
        for (unsigned l = 0; l < s; ++l) {
            const uint32_t ql = fb[a_idx[l]];
            mpz_class aq = a / ql;
            const uint32_t aqm = static_cast<uint32_t>(mpz_fdiv_ui(aq.get_mpz_t(), ql));
            uint64_t g = static_cast<uint64_t>(root[a_idx[l]]) * inverse_mod(aqm, ql) % ql;
            if (g > ql / 2) g = ql - g;
            B[l] = aq * static_cast<unsigned long>(g);
        }
        b = 0;
        for (const auto& x : B) b += x;
        delta.assign(s, std::vector<uint32_t>(nfb, 0));
        for (std::size_t i = 2; i < nfb; ++i) {
            if (in_a[i]) continue;
            const uint32_t p = fb[i];
            ainv[i] = inverse_mod(mpz_fdiv_ui(a.get_mpz_t(), p), p);
            for (unsigned l = 0; l < s; ++l) {
                delta[l][i] = static_cast<uint32_t>(2 * (mpz_fdiv_ui(B[l].get_mpz_t(), p) * static_cast<uint64_t>(ainv[i]) % p) % p);
            }
        }
        const unsigned polys = 1u << (s - 1);
        std::vector<bool> flipped(s, false);
        for (unsigned pi = 0; pi < polys && full.size() < wanted; ++pi) {
            check_wall_clock_limit_now();
            if (pi > 0) {
                // Gray code: flip the sign of B_v, v the lowest set bit of pi.
                const unsigned vbit = static_cast<unsigned>(__builtin_ctz(pi));
                const bool minus = !flipped[vbit];
                flipped[vbit] = minus;
                if (minus) {
                    b -= 2 * B[vbit];
                } else {
                    b += 2 * B[vbit];
                }
                for (std::size_t i = 2; i < nfb; ++i) {
                    if (in_a[i]) continue;
                    const uint32_t p = fb[i];
                    const uint32_t d = delta[vbit][i];
                    // roots move by +-2 B_v / a: (t - b)/a with b -= 2B_v adds 2B_v/a.
                    if (minus) {
                        pos1[i] = pos1[i] + d >= p ? pos1[i] + d - p : pos1[i] + d;
                        pos2[i] = pos2[i] + d >= p ? pos2[i] + d - p : pos2[i] + d;
                    } else {
                        pos1[i] = pos1[i] >= d ? pos1[i] - d : pos1[i] + p - d;
                        pos2[i] = pos2[i] >= d ? pos2[i] - d : pos2[i] + p - d;
                    }
                }
            } else {
                for (std::size_t i = 2; i < nfb; ++i) {
                    if (in_a[i]) continue;
                    const uint32_t p = fb[i];
                    const uint64_t bm = mpz_fdiv_ui(b.get_mpz_t(), p);
                    const uint64_t mm = M % p;
                    pos1[i] = static_cast<uint32_t>(((root[i] + p - bm) % p * ainv[i] + mm) % p);
                    pos2[i] = static_cast<uint32_t>(((2ull * p - root[i] - bm) % p * ainv[i] + mm) % p);
                }
            }
            // c = (b^2 - k n) / a, exact.
            c = b * b - kn;
            mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), a.get_mpz_t());

            std::memset(sieve.data(), init, interval);
            for (std::size_t i = 2; i < nfb; ++i) {
                const uint32_t p = fb[i];
                if (p < kSmallPrimeCutoff || in_a[i]) continue;
                const uint8_t lg = logp[i];
                uint8_t* s8 = sieve.data();
                for (uint32_t j = pos1[i]; j < interval; j += p) s8[j] += lg;
                if (pos2[i] != pos1[i]) {
                    for (uint32_t j = pos2[i]; j < interval; j += p) s8[j] += lg;
                }
            }
            for (uint32_t w = 0; w < interval; w += 8) {
                uint64_t word;
                std::memcpy(&word, sieve.data() + w, 8);
                if ((word & 0x8080808080808080ull) == 0) continue;
                for (uint32_t j = w; j < w + 8; ++j) {
                    if ((sieve[j] & 0x80) == 0) continue;
                    // v = a x^2 + 2 b x + c with x = j - M.
                    const long x = static_cast<long>(j) - static_cast<long>(M);
                    v = a * x;
                    v += 2 * b;
                    v *= x;
                    v += c;
                    Relation rel;
                    if (sgn(v) < 0) {
                        rel.factors.push_back(0);
                        v = -v;
                    }
                    if (sgn(v) == 0) continue;
                    const mp_bitcnt_t twos = mpz_scan1(v.get_mpz_t(), 0);
                    for (mp_bitcnt_t z = 0; z < twos; ++z) rel.factors.push_back(1);
                    mpz_tdiv_q_2exp(v.get_mpz_t(), v.get_mpz_t(), twos);
                    for (std::size_t i = 2; i < nfb; ++i) {
                        const uint32_t p = fb[i];
                        const bool maybe = in_a[i] || p < kSmallPrimeCutoff || root[i] == 0 ||
                                           j % p == pos1[i] || j % p == pos2[i];
                        if (!maybe) continue;
                        while (mpz_divisible_ui_p(v.get_mpz_t(), p) != 0) {
                            mpz_divexact_ui(v.get_mpz_t(), v.get_mpz_t(), p);
                            rel.factors.push_back(static_cast<uint32_t>(i));
                        }
                    }
                    if (mpz_cmp_ui(v.get_mpz_t(), large_bound) >= 0) continue;
                    // a itself: (a x + b)^2 - k n = a v.
                    for (const std::size_t idx : a_idx) rel.factors.push_back(static_cast<uint32_t>(idx));
                    rel.y = a * x + b;
                    const uint64_t lp = mpz_get_ui(v.get_mpz_t());
                    if (lp == 1) {
                        full.push_back(std::move(rel));
                    } else {
                        auto it = partial.find(lp);
                        if (it == partial.end()) {
                            partial.emplace(lp, std::move(rel));
                        } else {
                            Relation both = it->second;
                            both.y *= rel.y;
                            both.y %= n;
                            both.factors.insert(both.factors.end(), rel.factors.begin(), rel.factors.end());
                            // lp^2 divides the product; lp goes into the square root once.
                            both.large.push_back(lp);
                            full.push_back(std::move(both));
                        }
                    }
                }
            }
        }
    }

    // Gaussian elimination over GF(2): rows are relations, with a history of
    // which relations were added into each.
    const std::size_t rows = full.size();
    const std::size_t words = (nfb + 63) / 64, hwords = (rows + 63) / 64;
    std::vector<std::vector<uint64_t>> mat(rows, std::vector<uint64_t>(words, 0)), hist(rows, std::vector<uint64_t>(hwords, 0));
    for (std::size_t r = 0; r < rows; ++r) {
        for (const uint32_t f : full[r].factors) mat[r][f / 64] ^= 1ull << (f % 64);
        hist[r][r / 64] |= 1ull << (r % 64);
    }
    std::vector<bool> pivoted(rows, false);
    for (std::size_t col = 0; col < nfb; ++col) {
        if ((col & 63) == 0) check_wall_clock_limit_now();
        const uint64_t bit = 1ull << (col % 64);
        const std::size_t wcol = col / 64;
        std::size_t piv = rows;
        for (std::size_t r = 0; r < rows; ++r) {
            if (!pivoted[r] && (mat[r][wcol] & bit)) {
                piv = r;
                break;
            }
        }
        if (piv == rows) continue;
        pivoted[piv] = true;
        for (std::size_t r = 0; r < rows; ++r) {
            if (r == piv || !(mat[r][wcol] & bit)) continue;
            for (std::size_t w = wcol; w < words; ++w) mat[r][w] ^= mat[piv][w];
            for (std::size_t w = 0; w < hwords; ++w) hist[r][w] ^= hist[piv][w];
        }
    }
    std::vector<uint64_t> exponent(nfb);
    mpz_class x, y, g;
    for (std::size_t r = 0; r < rows; ++r) {
        if (pivoted[r]) continue;
        bool zero = true;
        for (std::size_t w = 0; w < words && zero; ++w) zero = mat[r][w] == 0;
        if (!zero) continue;
        std::fill(exponent.begin(), exponent.end(), 0);
        x = 1;
        y = 1;
        for (std::size_t i = 0; i < rows; ++i) {
            if (!((hist[r][i / 64] >> (i % 64)) & 1)) continue;
            x = x * full[i].y % n;
            for (const uint32_t f : full[i].factors) ++exponent[f];
            for (const uint64_t lp : full[i].large) y = y * lp % n;
        }
        for (std::size_t i = 1; i < nfb; ++i) {
            if (exponent[i] == 0) continue;
            mpz_class pk;
            mpz_ui_pow_ui(pk.get_mpz_t(), fb[i], exponent[i] / 2);
            y = y * pk % n;
        }
        g = x - y;
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), n.get_mpz_t());
        if (g != 1 && g != n) return g;
    }
    return 0;
}

}  // namespace tovalix
