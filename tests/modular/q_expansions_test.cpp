// q-expansions of level one: τ against PARI/GP (tests/modular/peer), the
// classical identities between E4, E6 and Δ, and the eta product of level 11.
#include "modular/q_expansions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "base/error.h"

namespace tovalix {
namespace {

// Reads whitespace-separated pairs of index and decimal value and keeps only the values, in file
// order. Position i therefore holds τ(i + 1) only if the file lists n = 1, 2, … in sequence. A
// missing file makes the first read fail, so the vector comes back empty.
std::vector<mpz_class> peer_tau() {
    std::ifstream in(std::string(TOVALIX_PEER_TABLES) + "/tau.txt");
    std::vector<mpz_class> tau;
    std::uint64_t n;
    std::string value;
    while (in >> n >> value) tau.push_back(mpz_class(value));
    return tau;
}

// The base is cast to unsigned long for mpz_ui_pow_ui, so only non-negative bases give the
// intended power; every call here passes one. For example, power(2, 11) = 2048.
mpz_class power(long base, unsigned long e) {
    mpz_class out;
    mpz_ui_pow_ui(out.get_mpz_t(), static_cast<unsigned long>(base), e);
    return out;
}

TEST(RamanujanTau, SeriesEqualsPeerTable) {
    const auto expected = peer_tau();
    // Fatal check: a missing or short table stops here, before it is compared with the computed
    // series.
    ASSERT_EQ(expected.size(), 10000u) << "peer table tau.txt not found";
    // The series is 1-based in meaning: element 0 is τ(1). This matches the table's file order.
    EXPECT_EQ(ramanujan_tau_series(10000), expected);
    // Δ's coefficients start at q^1 with no leading zero, so they equal τ(1..5).
    EXPECT_EQ(modular_discriminant_coefficients(5), (std::vector<mpz_class>{1, -24, 252, -1472, 4830}));
    EXPECT_TRUE(ramanujan_tau_series(0).empty());
}

TEST(RamanujanTau, HeckeRelationsAndCongruence) {
    const auto tau = ramanujan_tau_series(3000);
    // Shifts to 1-based indexing, so n must lie in 1..3000. The largest index used below is 13·229
    // = 2977.
    auto t = [&](std::uint64_t n) { return tau[n - 1]; };
    // τ(mn) = τ(m)τ(n) for coprime m, n.
    for (auto [m, n] : {std::pair{2, 3}, {4, 9}, {5, 7}, {8, 125}, {11, 27}, {16, 81}, {13, 229}})
        EXPECT_EQ(t(m * n), t(m) * t(n)) << m << " * " << n;
    // τ(p²) = τ(p)² - p^11.
    for (long p : {2, 3, 5, 7, 11, 13, 23, 43, 53})
        EXPECT_EQ(t(p * p), t(p) * t(p) - power(p, 11)) << p;
    // τ(n) ≡ σ11(n) (mod 691).
    for (std::uint64_t n = 1; n <= 3000; n += 37) {
        // σ11(n) comes from trial division by every d ≤ n. n steps 1, 38, 75, … up to 2961.
        mpz_class sigma = 0;
        for (std::uint64_t d = 1; d <= n; ++d)
            if (n % d == 0) sigma += power(static_cast<long>(d), 11);
        // mpz % keeps the sign of a negative difference, but the remainder is zero exactly when
        // 691 divides it, so the sign does not matter.
        EXPECT_EQ(mpz_class(t(n) - sigma) % 691, 0) << n;
    }
}

TEST(RamanujanTau, SingleValuesBeyondTheListByMultiplicativity) {
    // τ(2^40·3) and τ(p·q) with p, q primes near the list's end.
    const mpz_class t2 = ramanujan_tau(2), t3 = ramanujan_tau(3);
    // Runs τ(2^(i+1)) = τ(2)τ(2^i) − 2^11·τ(2^(i−1)) from τ(1) = 1 and τ(2). The first step gives
    // τ(4) = 576 − 2048 = −1472, and after i = 39 `now` holds τ(2^40).
    mpz_class before = 1, now = t2;
    for (int i = 1; i < 40; ++i) {
        mpz_class next = t2 * now - power(2, 11) * before;
        before = now;
        now = next;
    }
    // 2^40 and 3 are coprime, so τ is multiplicative across them.
    EXPECT_EQ(ramanujan_tau((std::uint64_t{1} << 40) * 3), now * t3);
    EXPECT_EQ(ramanujan_tau(299993ULL * 299999ULL), ramanujan_tau(299993) * ramanujan_tau(299999));
    EXPECT_EQ(ramanujan_tau(0), 0);
    // τ(28) = τ(4)τ(7) = (−1472)(−16744) = 24647168.
    EXPECT_EQ(ramanujan_tau_int64(28), 24647168);
    // The int64 variant accepts 786 and throws at 787, so its range limit lies exactly between
    // them.
    EXPECT_EQ(mpz_class(static_cast<long>(ramanujan_tau_int64(786))), ramanujan_tau(786));
    EXPECT_THROW(ramanujan_tau_int64(787), Error);
    // τ(12) = τ(4)τ(3) = −1472 · 252.
    EXPECT_EQ(ramanujan_tau(12), -370944);
    // A prime factor beyond the list is refused, not guessed.
    EXPECT_THROW(ramanujan_tau(1000003ULL), Error);
}

TEST(EisensteinSeries, ClassicalIdentities) {
    const std::uint64_t n = 300;
    // These expansions keep the constant term at index 0, unlike the τ series. E4 = 1 + 240σ3
    // gives 240 and 240·9 = 2160; E6 = 1 − 504σ5 gives −504·33 = −16632 at q².
    const QExpansion e4 = eisenstein_e4_coefficients(n), e6 = eisenstein_e6_coefficients(n);
    EXPECT_EQ(QExpansion(e4.begin(), e4.begin() + 4), (QExpansion{1, 240, 2160, 6720}));
    EXPECT_EQ(QExpansion(e6.begin(), e6.begin() + 3), (QExpansion{1, -504, -16632}));
    // E4³ - E6² = 1728Δ.
    const QExpansion lhs = eisenstein_monomial_combination({{3, 0}, {0, 2}}, {1, -1}, n);
    const auto tau = ramanujan_tau_series(n);
    EXPECT_EQ(lhs[0], 0);
    // lhs is indexed by power of q and tau by n − 1, hence the offset.
    for (std::uint64_t i = 1; i <= n; ++i) EXPECT_EQ(lhs[i], 1728 * tau[i - 1]) << i;
    // E4² = E8 = 1 + 480 Σ σ7(n) q^n.
    const QExpansion e8 = q_expansion_power(e4, 2, n);
    for (std::uint64_t i = 1; i <= n; ++i) {
        mpz_class sigma = 0;
        for (std::uint64_t d = 1; d <= i; ++d)
            if (i % d == 0) sigma += power(static_cast<long>(d), 7);
        // For i = 2: 480·(1 + 2^7) = 61920.
        EXPECT_EQ(e8[i], 480 * sigma) << i;
    }
}

TEST(EisensteinSeries, HeckeOperatorOnDelta) {
    // Δ is an eigenform: T_2 Δ = τ(2)Δ = -24Δ, T_3 Δ = 252Δ.
    const auto tau = ramanujan_tau_series(400);
    // The leading zero puts τ(i) at delta[i], so indices match powers of q.
    QExpansion delta{0};
    delta.insert(delta.end(), tau.begin(), tau.end());
    for (auto [m, eigenvalue] : {std::pair{2u, -24}, {3u, 252}}) {
        // Coefficient n of the image needs a_{mn}. From delta's 401 entries only indices 0..400/m
        // survive: 201 for m = 2, 134 for m = 3.
        const QExpansion image = hecke_operator_q_expansion(delta, 12, m);
        ASSERT_EQ(image.size(), 400 / m + 1);
        for (std::size_t i = 0; i < image.size(); ++i) EXPECT_EQ(image[i], eigenvalue * delta[i]) << m << ": " << i;
    }
    // m = 0 and an empty input both give an empty image.
    EXPECT_TRUE(hecke_operator_q_expansion(delta, 12, 0).empty());
    EXPECT_TRUE(hecke_operator_q_expansion({}, 12, 2).empty());
}

TEST(LevelOne, DimensionsAndBasis) {
    using Dims = std::pair<std::uint64_t, std::uint64_t>;
    // Each row maps weight k to (dim M_k, dim S_k). Odd k and k = 2 have no forms.
    const std::pair<std::uint32_t, Dims> rows[] = {{0, {1, 0}},  {2, {0, 0}},  {4, {1, 0}}, {7, {0, 0}},
                                                   {12, {2, 1}}, {14, {1, 0}}, {24, {3, 2}}, {26, {2, 1}}};
    for (const auto& [k, dims] : rows) {
        SCOPED_TRACE(k);
        EXPECT_EQ(modular_forms_dimensions_level_one(k), dims);
        // One monomial E4^a·E6^b per basis form, with 4a + 6b = k.
        EXPECT_EQ(eisenstein_monomial_exponents(k).size(), dims.first);
    }
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Pairs are ordered by the E4 exponent; each has weight 24 (0 + 24, 12 + 12, 24 + 0).
    EXPECT_EQ(eisenstein_monomial_exponents(24), (Pairs{{0, 4}, {3, 2}, {6, 0}}));
}

TEST(EtaProduct, LevelElevenEqualsItsHeckeEigenvalues) {
    // η(z)²η(11z)² is the newform of level 11: a_2 = -2, a_3 = -1, a_5 = 1, a_11 = 1.
    const auto a = eta_product_coefficients(11, 12);
    EXPECT_EQ(a, (std::vector<std::int64_t>{0, 1, -2, -1, 2, 1, 2, -2, 0, -2, -2, 1}));
    // With level 1 both factors coincide: after the leading zero come the coefficients of ∏(1 −
    // q^n)^4.
    EXPECT_EQ(eta_product_coefficients(1, 6), (std::vector<std::int64_t>{0, 1, -4, 2, 8, -5}));
    // Level 0 throws; length 0 gives an empty list.
    EXPECT_THROW(eta_product_coefficients(0, 5), Error);
    EXPECT_TRUE(eta_product_coefficients(11, 0).empty());
}

TEST(QExpansionLimits, HugeLengthsAreRefusedBeforeAllocating) {
    EXPECT_THROW(eisenstein_e4_coefficients(UINT64_MAX), Error);
    // The limit itself is refused, so accepted lengths lie strictly below kMaxQExpansionLength.
    EXPECT_THROW(eisenstein_e6_coefficients(kMaxQExpansionLength), Error);
    EXPECT_THROW(ramanujan_tau_series(kMaxTauIndex + 1), Error);
}

TEST(RamanujanTau, TwoThreadsShareTheCache) {
    std::vector<mpz_class> a, b;
    std::thread t1([&] { a = ramanujan_tau_series(2000); });
    std::thread t2([&] {
        // The last pass asks for n = 2000, so b ends as the same length as a. This runs while the
        // other thread grows the shared cache.
        for (std::uint64_t n = 100; n <= 2000; n += 100) b = ramanujan_tau_series(n);
    });
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace tovalix
