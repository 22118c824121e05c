// q-expansions of level-one modular forms: E4, E6, Δ and Ramanujan's τ, eta
// products, and the level-one toolkit (dimensions, the E4^a·E6^b basis,
// truncated products and powers, Hecke operators on coefficient lists).
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tovalix {

// A q-expansion: entry n is the coefficient of q^n, from q^0 on.
using QExpansion = std::vector<mpz_class>;

// The longest coefficient list built (10^7 entries; the memory budget may
// refuse shorter ones): a longer request is Error 300 before any allocation.
inline constexpr std::uint64_t kMaxQExpansionLength = 10000000;
// The longest τ list: (η³)^8 costs about 7·√(2N)·N word products, some two
// seconds at this length, and Deligne's bound |τ(n)| <= d(n)·n^(11/2) keeps
// every τ(n) below 2^127 up to here, so the products can run modulo 2^128.
inline constexpr std::uint64_t kMaxTauIndex = 300000;

// E4 = 1 + 240 Σ σ3(n) q^n up to q^N (N + 1 entries). Error 300 beyond the limits.
QExpansion eisenstein_e4_coefficients(std::uint64_t n);
// E6 = 1 - 504 Σ σ5(n) q^n up to q^N (N + 1 entries). Error 300 beyond the limits.
QExpansion eisenstein_e6_coefficients(std::uint64_t n);

// τ(1), …, τ(N) (N entries; empty for N = 0), the coefficients of
// Δ = q·∏(1 - q^n)^24 = q·(η³)^8 with η³ = Σ (-1)^k (2k+1) q^(k(k+1)/2)
// (Jacobi). The longest list computed so far is kept (under a lock) for later
// calls. Error 300 for N > kMaxTauIndex.
std::vector<mpz_class> ramanujan_tau_series(std::uint64_t n);
// The same list computed afresh, without the kept one (for benchmarks).
std::vector<mpz_class> ramanujan_tau_series_uncached(std::uint64_t n);
// The coefficients of q^1 … q^N of Δ: the same list.
std::vector<mpz_class> modular_discriminant_coefficients(std::uint64_t n);

// τ(n) for n <= 786 as a 64-bit word (756·τ(n) fits a word up to there);
// Error 300 beyond.
std::int64_t ramanujan_tau_int64(std::uint32_t n);

// τ(n) (0 for n = 0): from the τ list for n <= kMaxTauIndex, otherwise by
// multiplicativity, τ(p^(e+1)) = τ(p)τ(p^e) - p^11 τ(p^(e-1)), from the
// factorisation of n. Error 300 when a prime factor exceeds kMaxTauIndex.
mpz_class ramanujan_tau(std::uint64_t n);

// The coefficients of q^0 … q^(count-1) of Σ_{m >= 1} (Σ_{d | m} χ(d)·d^(k-1)) q^m,
// χ = dirichlet_character(q, index) (numbertheory/dirichlet_characters.h);
// entry 0 is 0. Error 100 for k = 0, for an index >= φ(q) and for a character
// with non-real values (its coefficients are not integers); Error 300 beyond
// kMaxQExpansionLength or the memory budget.
std::vector<mpz_class> eisenstein_series_with_character(std::uint32_t k, std::uint64_t q, std::uint64_t index,
                                                        std::uint64_t count);

// The coefficients of q^0 … q^(count-1) of q·∏(1 - q^n)²(1 - q^(Mn))², the
// weight-2 eta product of level 11 for M = 11. Error 100 for M = 0; Error 300
// for count beyond kMaxQExpansionLength.
std::vector<std::int64_t> eta_product_coefficients(std::uint64_t m, std::uint64_t count);

// (dim M_k, dim S_k) for SL2(Z): (0, 0) for odd k and k = 2, (1, 0) for k = 0.
std::pair<std::uint64_t, std::uint64_t> modular_forms_dimensions_level_one(std::uint32_t k);

// The pairs (a, b) with 4a + 6b = k, by increasing a: E4^a·E6^b span M_k.
std::vector<std::pair<std::uint32_t, std::uint32_t>> eisenstein_monomial_exponents(std::uint32_t k);

// a·b up to q^N (N + 1 entries).
QExpansion q_expansion_product(const QExpansion& a, const QExpansion& b, std::uint64_t n);
// f^e up to q^N (N + 1 entries), by repeated squaring; f^0 = 1.
QExpansion q_expansion_power(const QExpansion& f, std::uint64_t e, std::uint64_t n);
// Σ c_j·E4^(a_j)·E6^(b_j) up to q^N; a missing coefficient counts as 0.
QExpansion eisenstein_monomial_combination(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& exponents,
                                           const std::vector<mpz_class>& coefficients, std::uint64_t n);
// T_m of a level-one form of weight k given by its coefficients f[0 … L-1]:
// entry n (0 <= n <= (L-1)/m) is Σ_{d | gcd(n, m)} d^(k-1) f[nm/d²]. Empty for
// m = 0 or an empty f; weight 0 takes d^0.
QExpansion hecke_operator_q_expansion(const QExpansion& f, std::uint32_t k, std::uint32_t m);

}  // namespace tovalix
