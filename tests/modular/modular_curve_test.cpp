// X0(N) and the dimension formulas against PARI/GP's mfdim (tests/modular/peer).
#include "modular/modular_curve.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/error.h"

namespace tovalix {
namespace {

TEST(ModularCurve, InvariantsOfSmallLevels) {
    struct Row {
        // Per level N: index, the counts of order-2 and order-3 elliptic points, the number of
        // cusps, and the genus.
        long n, index, e2, e3, cusps, genus;
    };
    // The rows satisfy genus = 1 + index/12 - e2/4 - e3/3 - cusps/2. For N = 11 this is 1 + 1 - 0
    // - 0 - 1 = 1, and for N = 37 it is 1 + 38/12 - 1/2 - 2/3 - 1 = 2.
    const Row rows[] = {{1, 1, 1, 1, 1, 0},   {2, 3, 1, 0, 2, 0},   {4, 6, 0, 0, 3, 0},  {9, 12, 0, 0, 4, 0},
                        {11, 12, 0, 0, 2, 1}, {37, 38, 2, 2, 2, 2}, {36, 72, 0, 0, 12, 1}, {389, 390, 2, 0, 2, 32}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        const X0GenusData g = x0_genus_invariants(r.n);
        EXPECT_EQ(g.index, r.index);
        EXPECT_EQ(g.e2, r.e2);
        EXPECT_EQ(g.e3, r.e3);
        EXPECT_EQ(g.cusps, r.cusps);
        EXPECT_EQ(g.genus, r.genus);
        EXPECT_EQ(gamma0_cusp_count(r.n), r.cusps);
    }
    // Level 0 is refused.
    EXPECT_THROW(x0_genus_invariants(0), Error);
}

TEST(ModularCurve, DimensionsEqualPeerTable) {
    std::ifstream in(std::string(TOVALIX_PEER_TABLES) + "/dimensions.txt");
    ASSERT_TRUE(in) << "peer table dimensions.txt not found";
    long n, k, m, s, s1;
    int rows = 0;
    // Each row reads N, k, dim M_k(Γ0(N)), dim S_k(Γ0(N)) and dim S_k(Γ1(N)), while the functions
    // take k before N.
    while (in >> n >> k >> m >> s >> s1) {
        SCOPED_TRACE("N = " + std::to_string(n) + ", k = " + std::to_string(k));
        const auto dims = modular_forms_dimensions(static_cast<std::uint64_t>(k), n);
        EXPECT_EQ(dims.first, m);
        EXPECT_EQ(dims.second, s);
        EXPECT_EQ(modular_forms_dimension_gamma0(static_cast<std::uint64_t>(k), n), m);
        EXPECT_EQ(cusp_forms_dimension_gamma1(static_cast<std::uint64_t>(k), n), s1);
        ++rows;
    }
    // A minimum row count makes a truncated or empty table fail instead of passing quietly.
    EXPECT_GE(rows, 500);
}

TEST(ModularCurve, QuadraticCharacterDimensionsEqualPeerTable) {
    std::ifstream in(std::string(TOVALIX_PEER_TABLES) + "/quadratic.txt");
    ASSERT_TRUE(in) << "peer table quadratic.txt not found";
    long n, k, d, s;
    int rows = 0;
    while (in >> n >> k >> d >> s) {
        SCOPED_TRACE("N = " + std::to_string(n) + ", k = " + std::to_string(k) + ", D = " + std::to_string(d));
        EXPECT_EQ(cusp_forms_dimension_quadratic_character(static_cast<std::uint64_t>(k), n, d), s);
        ++rows;
    }
    EXPECT_GE(rows, 300);
}

TEST(ModularCurve, QuadraticCharacterRefusesAConductorNotDividingTheLevel) {
    // (k, N, D) = (2, 1, 5): χ_5 is no character modulo 1; the formula would give -5/12.
    EXPECT_THROW(cusp_forms_dimension_quadratic_character(2, 1, 5), Error);
    // 3 is not a discriminant, so the character is refused.
    EXPECT_THROW(cusp_forms_dimension_quadratic_character(2, 12, 3), Error);  // 3 is no discriminant
    // χ_{-7} is odd and the weight 2 is even, so the space is zero.
    EXPECT_EQ(cusp_forms_dimension_quadratic_character(2, 7, -7), 0);         // parity
    // D = 1 is the trivial character, giving dim S_2(Γ0(11)) = 1, the genus of X0(11).
    EXPECT_EQ(cusp_forms_dimension_quadratic_character(2, 11, 1), 1);         // the trivial character
}

TEST(ModularCurve, NineteenDigitLevels) {
    // A prime level near 2^63 and a product of primes past 2^64: from the
    // factorisation, never from a walk over the divisors d <= N.
    const mpz_class p("9223372036854775783");
    const X0GenusData g = x0_genus_invariants(p);
    // For a prime p the index is p + 1 and there are two cusps.
    EXPECT_EQ(g.index, p + 1);
    EXPECT_EQ(g.cusps, 2);
    const mpz_class n = p * 11 * 11;
    const X0GenusData h = x0_genus_invariants(n);
    // The index is multiplicative: 11² contributes 121 * (1 + 1/11) = 11 * 12.
    EXPECT_EQ(h.index, (p + 1) * 11 * 12);
    // For 11², the cusps sum φ(gcd(d, 121/d)) over d = 1, 11, 121 to get 1 + 10 + 1. The prime
    // factor p doubles this.
    EXPECT_EQ(h.cusps, 2 * (1 + 10 + 1));
    // The genus formula multiplied by 12, so it holds in exact integers.
    EXPECT_EQ(12 * h.genus, 12 + h.index - 3 * h.e2 - 4 * h.e3 - 6 * h.cusps);
}

}  // namespace
}  // namespace tovalix
