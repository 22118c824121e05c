// Modular symbols: traces of T_p against PARI/GP's trace forms
// (tests/modular/peer), the eta product of level 11, and the cuspidal
// dimension against the dimension formula.
#include "modular/modular_symbols.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/error.h"
#include "modular/modular_curve.h"
#include "modular/q_expansions.h"

namespace tovalix {
namespace {

TEST(ModularSymbols, TracesEqualPeerTable) {
    std::ifstream in(std::string(TOVALIX_PEER_TABLES) + "/hecke_traces.txt");
    ASSERT_TRUE(in) << "peer table hecke_traces.txt not found";
    std::uint64_t n, k, p;
    std::string trace;
    int rows = 0;
    while (in >> n >> k >> p >> trace) {
        if (n > 400) continue;  // the level 5077 is the benchmark's
        SCOPED_TRACE("N = " + std::to_string(n) + ", k = " + std::to_string(k) + ", p = " + std::to_string(p));
        const ModularSymbolsResult r = modular_symbols_hecke(n, p, k);
        EXPECT_EQ(r.trace, mpz_class(trace));
        ++rows;
    }
    EXPECT_GE(rows, 600);
}

TEST(ModularSymbols, LevelElevenTracesAreTheEtaProductCoefficients) {
    // S_2(Γ0(11)) is spanned by η(z)²η(11z)²: T_p's trace is its coefficient a_p, U_11 included.
    const auto eta = eta_product_coefficients(11, 51);
    for (std::uint64_t p : {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u, 37u, 41u, 43u, 47u}) {
        SCOPED_TRACE(p);
        const ModularSymbolsResult r = modular_symbols_hecke(11, p, 2);
        EXPECT_EQ(r.dimension, 1u);
        EXPECT_EQ(r.trace, eta[p]);
    }
}

TEST(ModularSymbols, CuspidalDimensionEqualsTheFormula) {
    // Each run checks its cuspidal rank against the formula and throws when they differ.
    for (std::uint64_t k : {2u, 4u, 6u})
        for (std::uint64_t n = 1; n <= 100; ++n) {
            SCOPED_TRACE("N = " + std::to_string(n) + ", k = " + std::to_string(k));
            const ModularSymbolsResult r = modular_symbols_hecke(n, 2, k);
            EXPECT_EQ(mpz_class(static_cast<unsigned long>(r.dimension)), cusp_forms_dimension_gamma0(k, n));
        }
}

TEST(ModularSymbols, LevelOneWeightTwelveIsDelta) {
    EXPECT_EQ(modular_symbols_hecke(1, 2, 12).trace, -24);
    EXPECT_EQ(modular_symbols_hecke(1, 3, 12).trace, 252);
    // U_p where p divides N: the half-trace of the reduced list was no integer at N = 14.
    EXPECT_EQ(modular_symbols_weight2_t2(14).trace, -1);
    EXPECT_EQ(modular_symbols_hecke(11, 11, 2).trace, 1);
    EXPECT_EQ(modular_symbols_weight2(11, 1).trace, -2);  // index 1 is taken as 2
}

TEST(ModularSymbols, RefusesBadArguments) {
    EXPECT_THROW(modular_symbols_hecke(11, 0, 2), Error);  // once a division by zero
    EXPECT_THROW(modular_symbols_hecke(11, 1, 2), Error);
    EXPECT_THROW(modular_symbols_hecke(0, 2, 2), Error);
    EXPECT_THROW(modular_symbols_hecke(11, 2, 3), Error);
    EXPECT_THROW(modular_symbols_hecke(kMaxModularSymbolsLevel + 1, 2, 2), Error);
}

}  // namespace
}  // namespace tovalix
