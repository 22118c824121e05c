// Prime factorisation of integers: trial division, then a work list of
// cofactors each split by the cheapest method likely to succeed.
#include "numbertheory/integer_factor.h"

#include <chrono>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/random.h"
#include "numbertheory/integer_factor_ecm.h"
#include "numbertheory/integer_factor_rho.h"
#include "numbertheory/integer_factor_siqs.h"
#include "numbertheory/primality.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

// Rho steps before the elliptic-curve method takes over: factors up to about
// 10^8 are found here faster than by a curve.
constexpr uint64_t kRhoBudget = 1u << 14;
// The elliptic-curve tiers: stage-1 bound and number of curves, tuned for
// factors of about 15, 20 and 25 digits.
struct EcmTier {
    uint64_t b1;
    unsigned curves;
};
constexpr EcmTier kEcmTiers[] = {{2000, 25}, {11000, 90}, {50000, 300}};
// Wall-clock seconds the elliptic-curve tiers may spend on one cofactor
// before the factorisation is declared incomplete.
constexpr double kEcmSeconds = 60.0;
// Up to this many digits the quadratic sieve runs right after rho: it splits
// such numbers in milliseconds whatever the size of their factors.
constexpr std::size_t kSiqsFirstDigits = 50;
// Larger numbers within the sieve's range meet it after this many tiers of curves.
constexpr std::size_t kSiqsAfterTier = 1;

struct MpzLess {
    bool operator()(const mpz_class& a, const mpz_class& b) const { return cmp(a, b) < 0; }
};

class Collector {
public:
    void record(const mpz_class& p, int64_t e) {
        int64_t& slot = exponents_[p];
        slot += e;
        if (slot > std::numeric_limits<int32_t>::max()) {
            throw Error(ErrorCode::kResourceLimit, "factor_integer: an exponent exceeds 2^31 - 1");
        }
    }
    IntegerFactorList list() const {
        IntegerFactorList out;
        out.reserve(exponents_.size());
        for (const auto& [p, e] : exponents_) out.emplace_back(p, static_cast<int32_t>(e));
        return out;
    }

private:
    std::map<mpz_class, int64_t, MpzLess> exponents_;
};

[[noreturn]] void incomplete(const mpz_class& c) {
    throw Error(ErrorCode::kResourceLimit,
                "factorisation incomplete: no factor of the " + std::to_string(mpz_sizeinbase(c.get_mpz_t(), 10)) +
                    "-digit composite cofactor was found by rho, the elliptic-curve method and the quadratic sieve");
}

// A nontrivial divisor of c: odd, composite, not a perfect power, with no
// prime factor below kSmallPrimeBound.
mpz_class split_composite(const mpz_class& c, RandomSource& random) {
    if (mpz_fits_ulong_p(c.get_mpz_t()) != 0) {
        return mpz_class(pollard_brent_split_u64(mpz_get_ui(c.get_mpz_t())));
    }
    if (mpz_class f = pollard_brent_split(c, kRhoBudget); f != 0) return f;
    const std::size_t digits = mpz_sizeinbase(c.get_mpz_t(), 10);
    if (digits <= kSiqsFirstDigits) {
        if (mpz_class f = siqs_split(c); f != 0) return f;
    }
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t t = 0; t < std::size(kEcmTiers); ++t) {
        // Beyond kSiqsFirstDigits a factor of up to 20 digits is sought by
        // curves first, as the sieve's cost grows with the number, not the factor.
        if (t == kSiqsAfterTier && digits > kSiqsFirstDigits && digits <= kSiqsMaxDigits) {
            if (mpz_class f = siqs_split(c); f != 0) return f;
        }
        const EcmTier& tier = kEcmTiers[t];
        for (unsigned i = 0; i < tier.curves; ++i) {
            if (mpz_class f = ecm_split(c, tier.b1, 1, random); f != 0) return f;
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
            if (spent.count() > kEcmSeconds) incomplete(c);
        }
    }
    incomplete(c);
}

// A prime k with c = r^k, filling r; 0 when c is no perfect power. As every
// prime factor of c exceeds kSmallPrimeBound, k is at most log2(c) / 12.
unsigned long perfect_power_root(const mpz_class& c, mpz_class& r) {
    if (mpz_perfect_power_p(c.get_mpz_t()) == 0) return 0;
    const std::size_t bits = mpz_sizeinbase(c.get_mpz_t(), 2);
    for (const uint32_t k : small_primes()) {
        if (k > bits) break;
        if (mpz_root(r.get_mpz_t(), c.get_mpz_t(), k) != 0) return k;
    }
    return 0;
}

}  // namespace

IntegerFactorList factor_integer(const mpz_class& n) {
    if (sgn(n) == 0) throw Error(ErrorCode::kInvalidArgument, "factor_integer: cannot factor zero");
    mpz_class m = abs(n);
    Collector found;
    if (const mp_bitcnt_t twos = mpz_scan1(m.get_mpz_t(), 0); twos > 0) {
        found.record(2, static_cast<int64_t>(twos));
        mpz_tdiv_q_2exp(m.get_mpz_t(), m.get_mpz_t(), twos);
    }
    // Trial division by the primes below kSmallPrimeBound = 2^12: the
    // splitters only see cofactors whose prime factors all exceed it.
    for (const uint32_t p : small_primes()) {
        if (p == 2) continue;
        if (mpz_cmp_ui(m.get_mpz_t(), static_cast<unsigned long>(p) * p) < 0) break;
        check_wall_clock_limit(mpz_size(m.get_mpz_t()));
        if (mpz_divisible_ui_p(m.get_mpz_t(), p) == 0) continue;
        mpz_divexact_ui(m.get_mpz_t(), m.get_mpz_t(), p);
        int64_t e = 1;
        if (mpz_divisible_ui_p(m.get_mpz_t(), p) != 0) {
            // The rest of p's power at once: mpz_remove divides by p^(2^k)
            // for growing k, where one division per unit of the exponent
            // would cost a pass over m each (3^600000 holds 600000 of them).
            const mpz_class prime(static_cast<unsigned long>(p));
            e += static_cast<int64_t>(mpz_remove(m.get_mpz_t(), m.get_mpz_t(), prime.get_mpz_t()));
        }
        found.record(p, e);
    }
    // A work list rather than recursion: the depth stays flat however many
    // factors a number has.
    std::vector<std::pair<mpz_class, int64_t>> work;
    work.emplace_back(std::move(m), 1);
    // Seeding the generator costs more than factoring a small number
    // outright, so it is made only when a composite is left to split.
    std::optional<RandomSource> random;
    mpz_class root;
    while (!work.empty()) {
        auto [c, e] = std::move(work.back());
        work.pop_back();
        if (c == 1) continue;
        check_wall_clock_limit();
        // Powers first: for a large power the root test is far cheaper than a
        // probable-prime test, and no prime is a perfect power.
        if (const unsigned long k = perfect_power_root(c, root); k != 0) {
            work.emplace_back(root, e * static_cast<int64_t>(k));
            continue;
        }
        if (is_probable_prime(c)) {
            found.record(c, e);
            continue;
        }
        if (!random) random.emplace();
        mpz_class f = split_composite(c, *random);
        mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), f.get_mpz_t());
        work.emplace_back(std::move(f), e);
        work.emplace_back(std::move(c), e);
    }
    return found.list();
}

IntegerFactorList factor_factorial(uint64_t n) {
    constexpr uint64_t kMaxFactorial = 10000000;
    if (n > kMaxFactorial) {
        throw Error(ErrorCode::kResourceLimit,
                    "factor_factorial: n = " + std::to_string(n) + " exceeds the limit " + std::to_string(kMaxFactorial));
    }
    IntegerFactorList out;
    if (n < 2) return out;
    std::vector<bool> composite(n + 1, false);
    for (uint64_t p = 2; p <= n; ++p) {
        if (composite[p]) continue;
        for (uint64_t q = p * p; q <= n; q += p) composite[q] = true;
        // Legendre: the exponent of p in n! is the sum of floor(n / p^k).
        uint64_t e = 0;
        for (uint64_t t = n / p; t > 0; t /= p) e += t;
        out.emplace_back(mpz_class(static_cast<unsigned long>(p)), static_cast<int32_t>(e));
    }
    return out;
}

}  // namespace tovalix
