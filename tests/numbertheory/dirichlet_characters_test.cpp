// Dirichlet characters: the group structure of each table and the printed values.
#include "numbertheory/dirichlet_characters.h"

#include <gtest/gtest.h>

#include <numeric>

#include "base/error.h"
#include "numbertheory/arithmetic_functions.h"

namespace tovalix {
namespace {

TEST(DirichletCharacters, EveryTableIsTheCharacterGroup) {
    for (std::uint64_t q : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 16u, 25u, 32u, 49u, 60u, 63u, 64u, 105u}) {
        SCOPED_TRACE(q);
        const auto chars = dirichlet_characters(q);
        // There are phi(q) characters, one per element of the group.
        ASSERT_EQ(chars.size(), euler_phi(std::uint64_t{q}));
        for (std::size_t c = 0; c < chars.size(); ++c) {
            const DirichletCharacter& chi = chars[c];
            // Zero exactly off the units, multiplicative on them, and χ(1) = 1.
            EXPECT_EQ(chi.value(1), std::complex<double>(1.0));
            for (std::uint64_t a = 0; a < q; ++a) {
                // For q = 1, gcd(0, 1) = 1, so the only residue 0 is a unit and chi(0) must be
                // nonzero.
                EXPECT_EQ(chi.value(a) == 0.0, std::gcd(a, q) != 1) << a;
                // a * b is not reduced modulo q, so value must reduce its argument. Stepping b by
                // 3 keeps the pairs few.
                for (std::uint64_t b = 0; b < q; b += 3)
                    EXPECT_LT(std::abs(chi.value(a * b) - chi.value(a) * chi.value(b)), 1e-12) << a << " " << b;
            }
            // Orthogonality: Σ_a χ(a) = φ(q) for the principal character, else 0.
            std::complex<double> sum = 0;
            for (std::uint64_t a = 0; a < q; ++a) sum += chi.value(a);
            // Index 0 is the principal character; its sum is chars.size(), which equals phi(q).
            EXPECT_LT(std::abs(sum - (c == 0 ? static_cast<double>(chars.size()) : 0.0)), 1e-9) << c;
            // q + 1 is congruent to 1, so the value is periodic in q.
            EXPECT_EQ(chi.value(q + 1), chi.value(1));
        }
        // Distinct characters: no two tables coincide.
        for (std::size_t i = 0; i < chars.size(); ++i)
            for (std::size_t j = i + 1; j < chars.size(); ++j) EXPECT_NE(chars[i].exponents, chars[j].exponents);
    }
}

TEST(DirichletCharacters, ModuloEightInTheListOrder) {
    const auto chars = dirichlet_characters(8);
    // The rows give chi(1), chi(3), chi(5), chi(7), read through 2i + 1.
    const int expected[4][4] = {{1, 1, 1, 1}, {1, -1, 1, -1}, {1, -1, -1, 1}, {1, 1, -1, -1}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(chars[c].real_value(2 * i + 1), expected[c][i]) << c << " " << i;
}

TEST(DirichletCharacters, ValuesPrintWithoutRoundingNoise) {
    // Modulo 5 the generator 2 goes to i: "0+1.000000i", never 6.12323e-17+1.000000i.
    const DirichletCharacter chi = dirichlet_character(5, 1);
    // 3 = 2^3 mod 5 goes to i^3 = -i, and 4 = 2^2 goes to -1; 5 is not a unit and goes to 0.
    EXPECT_EQ(character_value_text(chi, 2), "0+1.000000i");
    EXPECT_EQ(character_value_text(chi, 4), "-1");
    EXPECT_EQ(character_value_text(chi, 3), "0-1.000000i");
    EXPECT_EQ(character_value_text(chi, 5), "0");
    EXPECT_EQ(character_value_text(dirichlet_character(7, 1), 3), "0.5+0.866025i");
    EXPECT_FALSE(chi.is_real());
    // A character with a non-real value is refused by real_value.
    EXPECT_THROW(chi.real_value(2), Error);
}

TEST(DirichletCharacters, RefusesIndicesAndModuliOutOfRange) {
    // Modulo 5 there are phi(5) = 4 characters, so the indices run from 0 to 3.
    EXPECT_THROW(dirichlet_character(5, 4), Error);
    EXPECT_THROW(dirichlet_character(0, 0), Error);
    EXPECT_THROW(dirichlet_characters(kMaxCharacterTableModulus + 1), Error);
}

}  // namespace
}  // namespace tovalix
