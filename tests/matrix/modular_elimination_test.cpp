// Tests of the word-prime helpers of the multi-modular algorithms: Chinese
// remaindering over either prime-field type, and reduced echelon forms mod p.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/chinese_remainder.h"
#include "matrix/modular_elimination.h"
#include "numbertheory/primes.h"
#include "poly/modular_int.h"

namespace tovalix {
namespace {

// X rebuilt from its residues modulo the first primes of `field(i)` whose
// product exceeds 2|X|, read in the symmetric range.
template <class MakeField>
mpz_class rebuilt_from_residues(const mpz_class& X, MakeField field) {
    mpz_class Y = 0, M = 1;
    for (std::size_t i = 0; M <= 2 * abs(X); ++i) {
        const auto F = field(i);
        const auto r = static_cast<FieldResidue<decltype(F)>>(mpz_fdiv_ui(X.get_mpz_t(), F.modulus()));
        crt_extend(Y, M, inverse_mod_prime(M, F), r, F);
        mpz_mul_ui(M.get_mpz_t(), M.get_mpz_t(), F.modulus());
        EXPECT_TRUE(Y >= 0 && Y < M);
    }
    to_symmetric_residue(Y, M);
    return Y;
}

TEST(ModularElimination, ChineseRemainderingRebuildsIntegers) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(4001);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("seed 4001 round " + std::to_string(round));
        mpz_class X = random.get_z_bits(100 + 60 * round);
        if (round % 2) X = -X;
        EXPECT_EQ(rebuilt_from_residues(X, [](std::size_t i) { return HalfWordField(half_word_prime(i)); }), X);
        EXPECT_EQ(rebuilt_from_residues(X, [](std::size_t i) { return ModularRing::of_known_prime(word_prime(i)); }),
                  X);
    }
}

// Rows that are combinations of k random vectors: the reduced echelon form
// has k rows, the identity at its pivot columns, and every input row is the
// combination of its rows with the input's entries at the pivots.
TEST(ModularElimination, ReducedEchelonSpansTheRows) {
    const ModularRing F = ModularRing::of_known_prime(1000003);
    const unsigned seed = 4002;
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<uint64_t> residue(0, F.modulus() - 1);
    for (std::size_t k : {0u, 1u, 3u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " k " + std::to_string(k));
        const std::size_t cols = 7, count = 6;
        std::vector<std::vector<uint64_t>> basis(k, std::vector<uint64_t>(cols));
        for (auto& row : basis)
            for (uint64_t& v : row) v = residue(gen);
        std::vector<std::vector<uint64_t>> rows(count, std::vector<uint64_t>(cols, 0));
        for (auto& row : rows)
            for (const auto& b : basis) {
                const uint64_t c = residue(gen);
                for (std::size_t j = 0; j < cols; ++j) row[j] = F.add(row[j], F.mul(c, b[j]));
            }
        std::vector<std::vector<uint64_t>> echelon = rows;
        const std::vector<std::size_t> pivots = reduced_echelon_mod_p(F, echelon);
        ASSERT_EQ(pivots.size(), k);
        ASSERT_EQ(echelon.size(), k);
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t t = 0; t < k; ++t) EXPECT_EQ(echelon[i][pivots[t]], i == t ? 1u : 0u);
        for (const auto& row : rows) {
            std::vector<uint64_t> rest = row;
            for (std::size_t i = 0; i < k; ++i) {
                const uint64_t c = row[pivots[i]];
                for (std::size_t j = 0; j < cols; ++j) rest[j] = F.sub(rest[j], F.mul(c, echelon[i][j]));
            }
            EXPECT_EQ(rest, std::vector<uint64_t>(cols, 0));
        }
    }
}

}  // namespace
}  // namespace tovalix
