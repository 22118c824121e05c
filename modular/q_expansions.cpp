// q-expansions of level-one modular forms and eta products.
#include "modular/q_expansions.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/scratch_mpz.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/dirichlet_characters.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {
namespace {

// Only a count strictly above `most` is refused, so a request of exactly `most` coefficients
// passes; the error is kResourceLimit, not an argument error.
void require_length(std::uint64_t count, std::uint64_t most, const char* what) {
    if (count > most)
        throw Error(ErrorCode::kResourceLimit, std::string(what) + ": " + std::to_string(count) +
                                                   " coefficients asked for, more than the limit of " +
                                                   std::to_string(most));
}

// N + 1 without wrapping, checked against the length limit.
std::uint64_t length_through(std::uint64_t n, const char* what) {
    // Capping n at kMaxQExpansionLength - 1 keeps n + 1 within the length limit, and also rejects
    // n = 2^64 - 1, whose successor would wrap to 0.
    require_length(n, kMaxQExpansionLength - 1, what);
    return n + 1;
}

// Entry 0 is set to 1 whatever the σ table holds there, giving the constant term; the other
// entries are scaled. For E4 with n = 2, σ3(1) = 1 and σ3(2) = 9 give 1, 240, 2160.
QExpansion scaled_sigma_series(unsigned k, std::uint64_t n, long scale, const char* what) {
    const std::uint64_t count = length_through(n, what);
    QExpansion out = divisor_sigma_table(k, count);
    out[0] = 1;
    for (std::uint64_t i = 1; i < count; ++i) out[i] *= scale;
    return out;
}

// (exponent, coefficient) of the nonzero terms of η³/q^(1/8) = Σ (-1)^k (2k+1) q^(k(k+1)/2) below `length`.
std::vector<std::pair<std::uint64_t, std::int64_t>> jacobi_eta_cube(std::uint64_t length) {
    std::vector<std::pair<std::uint64_t, std::int64_t>> terms;
    // The loop stops at the first triangular exponent not below length. For length 7 the terms are
    // (0, 1), (1, -3), (3, 5), (6, -7).
    for (std::uint64_t k = 0; k * (k + 1) / 2 < length; ++k)
        terms.emplace_back(k * (k + 1) / 2, (k % 2 == 0 ? 1 : -1) * static_cast<std::int64_t>(2 * k + 1));
    return terms;
}

// τ(1 … N) modulo 2^128 as (η³)^8 truncated at q^(N-1): seven products of a
// dense series by the sparse η³. Reduction modulo 2^128 is a ring map, so the
// products may wrap freely; only the final values need to lie below 2^127.
std::vector<mpz_class> tau_series_computed(std::uint64_t n) {
    // An empty request returns before the memory check and before any allocation.
    if (n == 0) return {};
    // The per-entry estimate covers the two 128-bit work arrays, the final mpz vector and some
    // slack.
    require_memory(memory_product(n, 2 * sizeof(unsigned __int128) + sizeof(mpz_class) + 16), "the tau series");
    const auto cube = jacobi_eta_cube(n);
    std::vector<unsigned __int128> f(n, 0), g(n, 0);
    // Negative coefficients go through __int128 so that they become two's-complement residues
    // modulo 2^128, matching the wrapping arithmetic of the products.
    for (const auto& [e, v] : cube) f[e] = static_cast<unsigned __int128>(static_cast<__int128>(v));
    // f starts as η³, and each of the seven steps multiplies it by η³ once more, giving (η³)^8.
    // Entry i then holds τ(i + 1).
    for (int step = 0; step < 7; ++step) {
        std::fill(g.begin(), g.end(), 0);
        for (const auto& [e, v] : cube) {
            // The deadline check is charged with the length of the inner loop it precedes.
            check_wall_clock_limit(n - e);
            const auto w = static_cast<unsigned __int128>(static_cast<__int128>(v));
            unsigned __int128* out = g.data() + e;
            const std::uint64_t top = n - e;
            // A sparse-by-dense product: each term c·q^e adds c times f, shifted up by e, and
            // anything past n is dropped.
            for (std::uint64_t i = 0; i < top; ++i) out[i] += w * f[i];
        }
        f.swap(g);
    }
    std::vector<mpz_class> tau(n);
    // Reading the residue as signed is valid because every τ(i) up to kMaxTauIndex lies below
    // 2^127 in absolute value.
    for (std::uint64_t i = 0; i < n; ++i) tau[i] = mpz_from_int128(static_cast<__int128>(f[i]));
    return tau;
}

// The longest τ list made so far, shared by every thread: readers copy out
// of it under the lock, a longer request replaces it.
struct TauCache {
    std::mutex lock;
    std::shared_ptr<const std::vector<mpz_class>> values;
};

TauCache& tau_cache() {
    static TauCache cache;
    return cache;
}

// The pointer returned may hold more than n entries, so callers take only the prefix they need.
std::shared_ptr<const std::vector<mpz_class>> tau_list_through(std::uint64_t n) {
    TauCache& cache = tau_cache();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        if (cache.values && cache.values->size() >= n) return cache.values;
    }
    // Computed outside the lock: another thread may do the same work, and the
    // longer list wins.
    auto made = std::make_shared<const std::vector<mpz_class>>(tau_series_computed(n));
    std::lock_guard<std::mutex> guard(cache.lock);
    // The cache is replaced only by a strictly longer list. The fresh list is returned even when a
    // longer one was kept, since it has the n entries asked for.
    if (!cache.values || cache.values->size() < made->size()) cache.values = made;
    return made;
}

}  // namespace

QExpansion eisenstein_e4_coefficients(std::uint64_t n) { return scaled_sigma_series(3, n, 240, "EisensteinE4"); }

QExpansion eisenstein_e6_coefficients(std::uint64_t n) { return scaled_sigma_series(5, n, -504, "EisensteinE6"); }

std::vector<mpz_class> ramanujan_tau_series(std::uint64_t n) {
    require_length(n, kMaxTauIndex, "ramanujan_tau_series");
    if (n == 0) return {};
    const auto list = tau_list_through(n);
    // Copies just the first n values out of a shared list that may be longer.
    return std::vector<mpz_class>(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(n));
}

std::vector<mpz_class> ramanujan_tau_series_uncached(std::uint64_t n) {
    require_length(n, kMaxTauIndex, "ramanujan_tau_series");
    return tau_series_computed(n);
}

std::vector<mpz_class> modular_discriminant_coefficients(std::uint64_t n) { return ramanujan_tau_series(n); }

std::int64_t ramanujan_tau_int64(std::uint32_t n) {
    // The bound is checked before the list lookup, and get_si is used only where the value fits a
    // word.
    if (n > 786) throw Error(ErrorCode::kResourceLimit, "ramanujan_tau_int64 serves n <= 786, not " + std::to_string(n));
    return ramanujan_tau(n).get_si();
}

mpz_class ramanujan_tau(std::uint64_t n) {
    if (n == 0) return 0;
    // List entries start at τ(1), hence the index n - 1.
    if (n <= kMaxTauIndex) return (*tau_list_through(n))[n - 1];
    mpz_class nn;
    // Imports one native-endian 64-bit word, so n becomes an mpz without depending on the width of
    // unsigned long.
    mpz_import(nn.get_mpz_t(), 1, -1, sizeof n, 0, 0, &n);
    const IntegerFactorList factors = factor_integer(nn);
    if (factors.back().first > kMaxTauIndex)
        throw Error(ErrorCode::kResourceLimit, "ramanujan_tau: the prime factor " + factors.back().first.get_str() +
                                                   " of n is beyond the largest tau(p) computed, " +
                                                   std::to_string(kMaxTauIndex));
    // The list is fetched up to factors.back()'s prime, and τ(p) is then read for every prime
    // factor p.
    const auto list = tau_list_through(factors.back().first.get_ui());
    mpz_class tau = 1;
    for (const auto& [p, e] : factors) {
        const mpz_class tp = (*list)[p.get_ui() - 1];
        mpz_class p11;
        mpz_pow_ui(p11.get_mpz_t(), p.get_mpz_t(), 11);
        mpz_class before = 1, now = tp;
        // Here now = τ(p^i) and before = τ(p^(i-1)), so after e - 1 steps now is τ(p^e). For p =
        // 2, e = 2: (-24)² - 2048·1 = -1472 = τ(4).
        for (int i = 1; i < e; ++i) {
            mpz_class next = tp * now - p11 * before;
            before.swap(now);
            now.swap(next);
        }
        // Prime powers of distinct primes are coprime, so their τ values multiply.
        tau *= now;
    }
    return tau;
}

std::vector<mpz_class> eisenstein_series_with_character(std::uint32_t k, std::uint64_t q, std::uint64_t index,
                                                        std::uint64_t count) {
    if (k == 0) throw Error(ErrorCode::kInvalidArgument, "the weight k must be at least 1");
    require_length(count, kMaxQExpansionLength, "eisenstein_series_with_character");
    const DirichletCharacter chi = dirichlet_character(q, index);
    if (!chi.is_real())
        throw Error(ErrorCode::kInvalidArgument, "character " + std::to_string(index) + " modulo " + std::to_string(q) +
                                                     " takes non-real values; its Eisenstein coefficients are not integers");
    if (count == 0) return {};
    const std::uint64_t top = count - 1;
    // top_bits is the bit length of the largest index; for example, top = 9 gives 4. k·top_bits
    // then serves as the size estimate for each coefficient.
    const unsigned top_bits = top == 0 ? 1 : 64 - static_cast<unsigned>(__builtin_clzll(top));
    if (static_cast<std::uint64_t>(k) * top_bits > kMaxDivisorSigmaBits)
        throw Error(ErrorCode::kResourceLimit, "eisenstein_series_with_character: the coefficients would have more than " +
                                                   std::to_string(kMaxDivisorSigmaBits) + " bits");
    // Per entry, the estimate is an mpz header plus k·top_bits bits, rounded up to whole 64-bit
    // words.
    require_memory(memory_product(count, sizeof(mpz_class) + (static_cast<std::size_t>(k) * top_bits + 63) / 64 * 8),
                   "the Eisenstein coefficients");
    std::vector<mpz_class> out(count);
    mpz_class term;
    // A divisor sieve: χ(d)·d^(k-1) is added to every multiple m of d. Entry 0 is never touched
    // and stays 0, and any d with χ(d) = 0 adds nothing.
    for (std::uint64_t d = 1; d <= top; ++d) {
        const int v = chi.real_value(d);
        if (v == 0) continue;
        mpz_ui_pow_ui(term.get_mpz_t(), d, k - 1);
        if (v < 0) term = -term;
        // The deadline check is weighted by the number of multiples the inner loop visits.
        check_wall_clock_limit(top / d);
        for (std::uint64_t m = d; m <= top; m += d) out[m] += term;
    }
    return out;
}

std::vector<std::int64_t> eta_product_coefficients(std::uint64_t m, std::uint64_t count) {
    if (m == 0) throw Error(ErrorCode::kInvalidArgument, "eta_product_coefficients: the level M must be at least 1");
    require_length(count, kMaxQExpansionLength, "eta_product_coefficients");
    if (count == 0) return {};
    // r = ∏(1 - q^n)² up to q^(count-2), from the square of Euler's pentagonal series.
    const std::uint64_t length = count;
    std::vector<std::pair<std::uint64_t, std::int64_t>> pentagonal;
    for (std::uint64_t j = 0;; ++j) {
        const std::uint64_t a = j * (3 * j - 1) / 2;
        const std::uint64_t b = j * (3 * j + 1) / 2;
        const std::int64_t sign = j % 2 == 0 ? 1 : -1;
        // At j = 0 both pentagonal exponents are 0, so the term is added once here rather than
        // twice.
        if (j == 0) {
            pentagonal.emplace_back(0, 1);
            continue;
        }
        // Since b > a for j ≥ 1, once a reaches length so does b, and the series is complete. The
        // exponents run 0, 1, 2, 5, 7, 12, 15, …
        if (a >= length) break;
        pentagonal.emplace_back(a, sign);
        if (b < length) pentagonal.emplace_back(b, sign);
    }
    // Squaring the sparse pentagonal series gives ∏(1 - q^n)² through q^(length-1).
    std::vector<std::int64_t> r(length, 0);
    for (const auto& [e1, v1] : pentagonal)
        for (const auto& [e2, v2] : pentagonal)
            if (e1 + e2 < length) r[e1 + e2] += v1 * v2;
    // Entry n: the coefficient of q^(n-1) in r(q)·r(q^M), summed in 128 bits.
    std::vector<std::int64_t> out(count, 0);
    // out[0] stays 0 because of the factor q. r(q^M) has r[t] at q^(tM), which gives the
    // convolution below. For M = 11: out[1] = 1 and out[2] = r[1] = -2.
    for (std::uint64_t n = 1; n < count; ++n) {
        check_wall_clock_limit(n / m + 1);
        __int128 sum = 0;
        for (std::uint64_t t = 0; t * m <= n - 1; ++t) sum += static_cast<__int128>(r[n - 1 - t * m]) * r[t];
        if (sum > INT64_MAX || sum < INT64_MIN)
            throw Error(ErrorCode::kResourceLimit, "eta_product_coefficients: a coefficient exceeds 64 bits");
        out[n] = static_cast<std::int64_t>(sum);
    }
    return out;
}

std::pair<std::uint64_t, std::uint64_t> modular_forms_dimensions_level_one(std::uint32_t k) {
    // k = 0 gives the constants. Below, k % 12 == 2 is reached only for k ≥ 14, so t - 1 never
    // underflows. k = 12 gives (2, 1) and k = 14 gives (1, 0).
    if (k % 2 == 1 || k == 2) return {0, 0};
    if (k == 0) return {1, 0};
    const std::uint64_t t = k / 12;
    if (k % 12 == 2) return {t, t - 1};
    return {t + 1, t};
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> eisenstein_monomial_exponents(std::uint32_t k) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    // b = (k - 4a)/6 whenever that is a whole number. k = 12 gives (0, 2) and (3, 0); k = 24 gives
    // (0, 4), (3, 2) and (6, 0).
    for (std::uint64_t a = 0; 4 * a <= k; ++a)
        if ((k - 4 * a) % 6 == 0) out.emplace_back(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>((k - 4 * a) / 6));
    return out;
}

QExpansion q_expansion_product(const QExpansion& a, const QExpansion& b, std::uint64_t n) {
    const std::uint64_t count = length_through(n, "q_expansion_product");
    QExpansion out(count);
    // Both factors are read only up to count. Zero terms of a are skipped, and each row adds
    // a[e]·b[i] into out[e + i] while e + i < count.
    const std::uint64_t top_a = std::min<std::uint64_t>(a.size(), count);
    for (std::uint64_t e = 0; e < top_a; ++e) {
        if (a[e] == 0) continue;
        const std::uint64_t top_b = std::min<std::uint64_t>(b.size(), count - e);
        check_wall_clock_limit(top_b);
        for (std::uint64_t i = 0; i < top_b; ++i) mpz_addmul(out[e + i].get_mpz_t(), a[e].get_mpz_t(), b[i].get_mpz_t());
    }
    return out;
}

QExpansion q_expansion_power(const QExpansion& f, std::uint64_t e, std::uint64_t n) {
    const std::uint64_t count = length_through(n, "q_expansion_power");
    QExpansion result(count);
    result[0] = 1;
    // f is truncated and then padded with zeros to count, so a shorter f counts as zero beyond its
    // end. For e = 5 (binary 101), the result takes f, then f^4; the final squaring is skipped.
    QExpansion base(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(f.size(), count)));
    base.resize(count);
    while (e > 0) {
        if (e & 1) result = q_expansion_product(result, base, n);
        e >>= 1;
        if (e > 0) base = q_expansion_product(base, base, n);
    }
    return result;
}

QExpansion eisenstein_monomial_combination(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& exponents,
                                           const std::vector<mpz_class>& coefficients, std::uint64_t n) {
    const QExpansion e4 = eisenstein_e4_coefficients(n);
    const QExpansion e6 = eisenstein_e6_coefficients(n);
    // n has already been checked by the E4 call, so n + 1 cannot wrap. The loop runs over the
    // shorter of the two lists.
    QExpansion out(n + 1);
    for (std::size_t j = 0; j < exponents.size() && j < coefficients.size(); ++j) {
        if (coefficients[j] == 0) continue;
        const QExpansion r =
            q_expansion_product(q_expansion_power(e4, exponents[j].first, n), q_expansion_power(e6, exponents[j].second, n), n);
        for (std::uint64_t i = 0; i <= n; ++i) out[i] += coefficients[j] * r[i];
    }
    return out;
}

QExpansion hecke_operator_q_expansion(const QExpansion& f, std::uint32_t k, std::uint32_t m) {
    if (f.empty() || m == 0) return {};
    const std::uint64_t length = f.size();
    // top is chosen so that the d = 1 term f[n·m] stays inside f.
    const std::uint64_t top = (length - 1) / m;
    // Weight 0 uses d^0 = 1 instead of wrapping to d^(2^32-1).
    const unsigned long w = k >= 1 ? k - 1 : 0;
    QExpansion out(top + 1);
    mpz_class power;
    for (std::uint64_t n = 0; n <= top; ++n) {
        const std::uint64_t g = std::gcd(n, static_cast<std::uint64_t>(m));
        // Trial division over every d ≤ gcd(n, m). For n = 0, gcd(0, m) = m, so with m = 2 entry 0
        // becomes (1 + 2^(k-1))·f[0].
        for (std::uint64_t d = 1; d <= g; ++d) {
            if (g % d != 0) continue;
            const std::uint64_t index = n * m / (d * d);
            if (index >= length) continue;
            mpz_ui_pow_ui(power.get_mpz_t(), d, w);
            mpz_addmul(out[n].get_mpz_t(), power.get_mpz_t(), f[index].get_mpz_t());
        }
    }
    return out;
}

}  // namespace tovalix
